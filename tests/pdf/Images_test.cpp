// Images, ASCII85 and reusable drawing objects of the PDF writer: the bitmap reader against
// crafted files (good and hostile), the encoder against a decoder written here, the exact
// bytes of image and form objects, automatic placement, and whole documents checked with
// qpdf and rendered with pdftoppm.

#include "clsPaginor.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A folder of the running test's own inside $TMPDIR: CTest runs tests side by side.
fs::path TempDir() {
    // TMPDIR comes first when it is set and not empty; otherwise the system temporary folder is
    // used.
    const char* tmp = std::getenv("TMPDIR");
    const fs::path base =
        tmp != nullptr && *tmp != '\0' ? fs::path(tmp) : fs::temp_directory_path();
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder name holds the suite and test names, so tests running side by side never share
    // files. Later calls in the same test return the same folder, because create_directories
    // leaves an existing one alone.
    const fs::path dir =
        base / (std::string("Images.") + test->test_suite_name() + "." + test->name());
    fs::create_directories(dir);
    return dir;
}

std::string ReadFile(const fs::path& path) {
    // A missing file reads as an empty string, since the failed stream yields no characters.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    // Truncates, because tests write the same name several times.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string AsString(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// Little-endian, as bitmap headers store numbers; >> binds tighter than &.
void PutU16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}

// Low 16 bits first, keeping the whole value little-endian.
void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// A bitmap file as written by a painting program: file header, 40-byte information header,
// palette of 4-byte entries (blue, green, red, reserved), pixel rows bottom first with their
// padding. Every field can be spoilt for the hostile cases.
struct BmpFile {
    // Width and height are signed, as the file stores them; the hostile cases set zero and
    // negative values.
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bitsPerPixel = 24;
    // Only the field changes. The layout written is always the 40-byte header, which is what the
    // "CoreHeader" and "V5Header" cases rely on.
    std::uint32_t headerSize = 40;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::string palette;
    std::string pixels;
    std::optional<std::uint32_t> pixelOffset; // default: right after the palette

    // 54 is the 14-byte file header plus the 40-byte information header. The size field always
    // counts the real bytes, even when pixelOffset is spoilt. The image-size field is the pixel
    // string's length.
    std::string Bytes() const {
        const auto offset = pixelOffset.value_or(54 + static_cast<std::uint32_t>(palette.size()));
        std::string out = "BM";
        PutU32(out, static_cast<std::uint32_t>(54 + palette.size() + pixels.size()));
        PutU32(out, 0);
        PutU32(out, offset);
        PutU32(out, headerSize);
        PutU32(out, static_cast<std::uint32_t>(width));
        PutU32(out, static_cast<std::uint32_t>(height));
        PutU16(out, 1);
        PutU16(out, bitsPerPixel);
        PutU32(out, compression);
        PutU32(out, static_cast<std::uint32_t>(pixels.size()));
        // Resolution fields; the reader's results do not depend on them in these tests.
        PutU32(out, 2835);
        PutU32(out, 2835);
        PutU32(out, coloursUsed);
        PutU32(out, 0);
        return out + palette + pixels;
    }
};

struct Rgb {
    std::uint8_t r, g, b;
};

constexpr Rgb Red{255, 0, 0}, Green{0, 255, 0}, Blue{0, 0, 255}, White{255, 255, 255},
    Black{0, 0, 0};

// A 24-bit file of the picture given top row first, as a person sees it.
BmpFile Bmp24(const std::vector<std::vector<Rgb>>& rowsTopDown) {
    // Rows go in reversed because the file stores the bottom row first. Each pixel is written
    // blue, green, red.
    BmpFile bmp;
    bmp.width = static_cast<std::int32_t>(rowsTopDown.front().size());
    bmp.height = static_cast<std::int32_t>(rowsTopDown.size());
    for (auto row = rowsTopDown.rbegin(); row != rowsTopDown.rend(); ++row) {
        for (const Rgb& p : *row) {
            bmp.pixels += {static_cast<char>(p.b), static_cast<char>(p.g), static_cast<char>(p.r)};
        }
        // A row of w pixels has 3w bytes, and 3w needs w % 4 bytes to reach a multiple of 4. For
        // example, width 2 gives 6 + 2 = 8. 0xEE makes padding stand out if it is ever read as
        // pixels.
        bmp.pixels.append(row->size() % 4, '\xEE'); // padding to a multiple of 4 bytes
    }
    return bmp;
}

// A palette file: `colours` as 4-byte entries, filled up to 2^bits entries with grey.
BmpFile BmpIndexed(std::uint16_t bits, std::int32_t width, std::int32_t height,
                   const std::vector<Rgb>& colours, const std::string& pixelRows) {
    BmpFile bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitsPerPixel = bits;
    // 2^bits entries: 2 for 1 bit, 16 for 4 bits, 256 for 8 bits. The caller passes pixel rows
    // already packed and padded.
    for (std::size_t i = 0; i < (1u << bits); ++i) {
        const Rgb c = i < colours.size() ? colours[i] : Rgb{128, 128, 128};
        bmp.palette += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r), 0};
    }
    bmp.pixels = pixelRows;
    return bmp;
}

fs::path WriteBmp(const std::string& name, const std::string& bytes) {
    const fs::path path = TempDir() / name;
    WriteFile(path, bytes);
    return path;
}

// ---------------------------------------------------------------------------------------
// ASCII85

// The ASCII85Decode filter as a PDF reader applies it: "z" is four zero bytes, a last group
// of k + 1 characters is padded with "u" and gives k bytes, "~>" ends the data.
std::string DecodeASCII85(const std::string& text) {
    std::string out;
    // 64 bits, so a bad group above 2^32 is caught by the check at 629 rather than wrapping.
    std::uint64_t value = 0;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // The EXPECTs report malformed text as test failures and decoding carries on, so one run
        // shows every problem.
        if (c == '~') {
            EXPECT_EQ(text.substr(i), "~>");
            break;
        }
        if (c == 'z') {
            EXPECT_EQ(count, 0) << "z inside a group";
            out.append(4, '\0');
            continue;
        }
        EXPECT_TRUE(c >= '!' && c <= 'u') << "character " << static_cast<int>(c);
        // Each character is a base-85 digit offset from '!'; five of them make four big-endian
        // bytes.
        value = value * 85 + static_cast<std::uint64_t>(c - '!');
        if (++count == 5) {
            EXPECT_LT(value, 1ull << 32);
            for (int shift = 24; shift >= 0; shift -= 8) {
                out += static_cast<char>(value >> shift & 0xFF);
            }
            value = 0;
            count = 0;
        }
    }
    // A last group of k + 1 characters is filled out with 'u' (digit 84), and only its first k
    // bytes are kept. For example, "9`" decodes to the single byte "M".
    if (count > 0) {
        EXPECT_GE(count, 2) << "a last group of one character";
        for (int k = count; k < 5; ++k) {
            value = value * 85 + 84;
        }
        for (int k = 0; k < count - 1; ++k) {
            out += static_cast<char>(value >> (24 - 8 * k) & 0xFF);
        }
    }
    return out;
}

TEST(EncodeASCII85Data, GivesKnownTexts) {
    struct Case {
        std::string bytes, text;
    };
    // The encoder adds no "<~" prefix and always ends in "~>". "z" stands only for a full group of
    // four zero bytes; shorter zero tails are written as '!' digits.
    const Case cases[] = {
        {"", "~>"},
        {std::string(4, '\0'), "z~>"},
        {std::string(8, '\0'), "zz~>"},
        {std::string(1, '\0'), "!!~>"}, // a short group of zeros is no "z"
        {std::string(3, '\0'), "!!!!~>"},
        {std::string(5, '\0'), "z!!~>"},
        {"Man ", "9jqo^~>"},
        {"M", "9`~>"},
        {"Ma", "9jn~>"},
        {"Man", "9jqo~>"},
        {"\xFF\xFF\xFF\xFF", "s8W-!~>"},
        {std::string("\0\0\0\1", 4), "!!!!\"~>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clsPaginor::EncodeASCII85Data(c.bytes), c.text) << "bytes " << c.bytes.size();
    }
}

TEST(EncodeASCII85Data, DecodesBackToTheBytes) {
    // A fixed seed keeps the data the same on every run. Lengths 0 to 64 cover every remainder
    // modulo 4.
    std::mt19937 random(85);
    for (std::size_t length = 0; length <= 64; ++length) {
        for (int round = 0; round < 8; ++round) {
            std::string bytes(length, '\0');
            for (char& b : bytes) {
                // Many zeros so that whole zero groups and zero tails occur.
                b = random() % 3 == 0 ? static_cast<char>(random()) : '\0';
            }
            const std::string text = clsPaginor::EncodeASCII85Data(bytes);
            EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
            EXPECT_NE(text.substr(0, 2), "<~");
            EXPECT_EQ(DecodeASCII85(text), bytes) << "length " << length;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Bitmap reader

struct RowCase {
    // rowLength is the row padded to 4 bytes; kept is bits x width rounded up to whole bytes. For
    // example, 33 one-bit pixels keep 5 bytes of an 8-byte row.
    std::uint16_t bits;
    std::int32_t width;
    std::size_t rowLength; // bytes of one row in the file
    std::size_t kept;      // bytes of one row handed on
};

TEST(ReadBmpFile, KeepsTheUsedBytesOfEveryPaddedRow) {
    const RowCase cases[] = {
        {1, 33, 8, 5}, {1, 8, 4, 1}, {1, 32, 4, 4}, {4, 3, 4, 2},
        {4, 9, 8, 5},  {8, 5, 8, 5}, {8, 4, 4, 4},
    };
    for (const RowCase& c : cases) {
        std::string rows, expected;
        // Each row's used bytes differ (16 x row + i + 1) and its padding is 0xEE. The expected
        // pixels are only the used bytes, in file order, so the reader must drop the padding
        // without reordering rows.
        for (int row = 0; row < 3; ++row) {
            std::string used;
            for (std::size_t i = 0; i < c.kept; ++i) {
                used += static_cast<char>(16 * row + i + 1);
            }
            rows += used + std::string(c.rowLength - c.kept, '\xEE');
            expected += used;
        }
        const auto path = WriteBmp("rows.bmp", BmpIndexed(c.bits, c.width, 3, {}, rows).Bytes());
        BmpImage image;
        ASSERT_TRUE(clsPaginor::ReadBmpFile(path.string(), 0, image));
        const std::string where =
            std::to_string(c.bits) + " bits, width " + std::to_string(c.width);
        EXPECT_EQ(AsString(image.Pixels), expected) << where;
        EXPECT_EQ(image.Width, c.width) << where;
        EXPECT_EQ(image.Height, 3) << where;
        EXPECT_EQ(image.BitsPerPixel, c.bits) << where;
        // Three bytes per palette entry: the 2^bits entries become RGB triples.
        EXPECT_EQ(image.Palette.size(), 3u << c.bits) << where;
    }
}

TEST(ReadBmpFile, TurnsTwentyFourBitPixelsIntoRgbOrGrey) {
    // Stored bottom row first: blue, white; then red, green.
    const auto path = WriteBmp("rgb.bmp", Bmp24({{Red, Green}, {Blue, White}}).Bytes());

    BmpImage colour;
    ASSERT_TRUE(clsPaginor::ReadBmpFile(path.string(), 0, colour));
    const Bytes rgb = {0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0};
    Bytes padded = rgb;
    padded.resize(16, 0); // row length 8 times 2 rows, zeros after the pixels
    EXPECT_EQ(colour.Pixels, padded);
    EXPECT_TRUE(colour.Palette.empty());
    EXPECT_EQ(colour.BitsPerPixel, 24);

    BmpImage grey;
    ASSERT_TRUE(clsPaginor::ReadBmpFile(path.string(), 1, grey));
    // These greys are the RGB bytes above (blue, white, red, green) passed through the weights
    // shown in the next test.
    EXPECT_EQ(grey.Pixels, (Bytes{28, 255, 84, 150}));
}

// The cases show grey as 0.33 red + 0.59 green + 0.11 blue. For example, 10, 20, 30 gives 3.3 +
// 11.8 + 3.3 = 18.4, which rounds to 18. Exact halves round to even (5.5 to 6, 16.5 to 16). White
// sums to 262.65 and is capped at 255.
TEST(ReadBmpFile, RoundsGreyHalvesToEvenAndCapsAt255) {
    struct Case {
        Rgb colour;
        std::uint8_t grey;
    };
    const Case cases[] = {
        {{0, 0, 50}, 6},       // 5.5 -> 6
        {{0, 0, 150}, 16},     // 16.5 -> 16
        {{10, 20, 30}, 18},    // 18.4
        {{100, 0, 0}, 33},     //
        {{0, 100, 0}, 59},     //
        {{255, 255, 255}, 255} // 262.65, capped
    };
    std::vector<Rgb> row;
    Bytes expected;
    for (const Case& c : cases) {
        row.push_back(c.colour);
        expected.push_back(c.grey);
    }
    const auto path24 = WriteBmp("grey24.bmp", Bmp24({row}).Bytes());
    BmpImage image;
    ASSERT_TRUE(clsPaginor::ReadBmpFile(path24.string(), 1, image));
    EXPECT_EQ(image.Pixels, expected);

    // The same colours as palette entries of a grey 8-bit image.
    const auto path8 =
        WriteBmp("grey8.bmp", BmpIndexed(8, 4, 1, row, std::string("\0\1\2\3", 4)).Bytes());
    ASSERT_TRUE(clsPaginor::ReadBmpFile(path8.string(), 1, image));
    // In grey mode the palette keeps one byte for each of the 256 entries, not three.
    ASSERT_EQ(image.Palette.size(), 256u);
    EXPECT_EQ(Bytes(image.Palette.begin(), image.Palette.begin() + 6), expected);
}

TEST(ReadBmpFile, ReordersThePaletteToRgb) {
    const auto path = WriteBmp(
        "palette.bmp",
        BmpIndexed(8, 4, 1, {{1, 2, 3}, {250, 251, 252}}, std::string("\0\1\1\0", 4)).Bytes());
    BmpImage image;
    ASSERT_TRUE(clsPaginor::ReadBmpFile(path.string(), 0, image));
    // The file's blue, green, red, reserved entries come back as RGB triples: 256 x 3 = 768 bytes.
    // The pixel indices pass through unchanged.
    ASSERT_EQ(image.Palette.size(), 768u);
    EXPECT_EQ(Bytes(image.Palette.begin(), image.Palette.begin() + 6),
              (Bytes{1, 2, 3, 250, 251, 252}));
    EXPECT_EQ(image.Pixels, (Bytes{0, 1, 1, 0}));
}

TEST(ReadBmpFile, FindsNoBitmapInFilesWithoutTheSignature) {
    const std::pair<const char*, std::string> files[] = {
        {"empty.bmp", ""}, {"b.bmp", "B"}, {"zip.bmp", "PK\3\4 not a picture"}};
    // Without the "BM" signature, including empty files and one-byte files, the reader returns
    // false rather than throwing, and it leaves no pixels.
    for (const auto& [name, bytes] : files) {
        const auto path = WriteBmp(name, bytes);
        BmpImage image;
        EXPECT_FALSE(clsPaginor::ReadBmpFile(path.string(), 0, image)) << name;
        EXPECT_TRUE(image.Pixels.empty()) << name;
    }
    BmpImage image;
    EXPECT_FALSE(clsPaginor::ReadBmpFile((TempDir() / "missing.bmp").string(), 0, image));
    EXPECT_FALSE(fs::exists(TempDir() / "missing.bmp")); // reading creates nothing
}

// A folder passes the open but not the read, and it must surface as std::system_error whose
// message names the path.
TEST(ReadBmpFile, RejectsAFolderWithTheSystemError) {
    const fs::path folder = TempDir() / "folder.bmp";
    fs::create_directories(folder);
    BmpImage image;
    try {
        clsPaginor::ReadBmpFile(folder.string(), 0, image);
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(folder.string()), std::string::npos) << e.what();
    }
}

// bytes builds each file when the loop reaches it, and cause is a piece of the message the reader
// must include.
struct HostileCase {
    const char* name;
    std::function<std::string()> bytes;
    const char* cause; // part of the message
};

// A valid 2 x 2 24-bit file to spoil.
BmpFile Sound24() {
    // 2 x 2 at 24 bits: two 8-byte rows, 70 bytes in all. The cut and offset cases are sized
    // against that.
    return Bmp24({{Red, Green}, {Blue, White}});
}

std::vector<HostileCase> HostileCases() {
    // spoilt turns a change into a factory that applies it to a fresh Sound24, so no case sees
    // another's edits. cut keeps only the first size bytes.
    const auto spoilt = [](std::function<void(BmpFile&)> change) {
        return [change] {
            BmpFile bmp = Sound24();
            change(bmp);
            return bmp.Bytes();
        };
    };
    const auto cut = [](std::size_t size) {
        return [size] { return Sound24().Bytes().substr(0, size); };
    };
    return {
        {"ZeroWidth", spoilt([](BmpFile& b) { b.width = 0; }), "larghezza 0"},
        {"NegativeWidth", spoilt([](BmpFile& b) { b.width = -2; }), "larghezza -2"},
        {"ZeroHeight", spoilt([](BmpFile& b) { b.height = 0; }), "altezza 0"},
        {"TopDown", spoilt([](BmpFile& b) { b.height = -2; }), "altezza -2"},
        {"SixteenBits", spoilt([](BmpFile& b) { b.bitsPerPixel = 16; }), "16 bit"},
        {"ThirtyTwoBits", spoilt([](BmpFile& b) { b.bitsPerPixel = 32; }), "32 bit"},
        {"TwoBits", spoilt([](BmpFile& b) { b.bitsPerPixel = 2; }), "2 bit"},
        {"ZeroBits", spoilt([](BmpFile& b) { b.bitsPerPixel = 0; }), "0 bit"},
        {"RunLength", spoilt([](BmpFile& b) { b.compression = 1; }), "compressione 1"},
        {"BitFields", spoilt([](BmpFile& b) { b.compression = 3; }), "compressione 3"},
        {"CoreHeader", spoilt([](BmpFile& b) { b.headerSize = 12; }), "intestazione di 12"},
        {"V5Header", spoilt([](BmpFile& b) { b.headerSize = 124; }), "intestazione di 124"},
        {"FewerColoursUsed",
         [] {
             // 16 colours declared where the 8-bit depth calls for a 256-entry palette.
             BmpFile b = BmpIndexed(8, 4, 1, {}, std::string("\0\1\2\3", 4));
             b.coloursUsed = 16;
             return b.Bytes();
         },
         "tavolozza di 16"},
        {"PalettePastTheEnd",
         [] {
             // Only 100 palette bytes are present, but the pixel offset claims 1024.
             BmpFile b = BmpIndexed(8, 4, 1, {}, "");
             b.palette.resize(100);
             b.pixelOffset = 54 + 1024;
             return b.Bytes();
         },
         "tavolozza"},
        {"OffsetPastTheEnd", spoilt([](BmpFile& b) { b.pixelOffset = 200; }), "oltre la fine"},
        {"OffsetFarPastTheEnd", spoilt([](BmpFile& b) { b.pixelOffset = 0xFFFFFFFF; }),
         "oltre la fine"},
        {"OffsetInsideTheHeader", spoilt([](BmpFile& b) { b.pixelOffset = 10; }),
         "dentro l'intestazione"},
        {"TallerThanTheData", spoilt([](BmpFile& b) { b.height = 1000; }), "superano"},
        {"HugeSizes", spoilt([](BmpFile& b) {
             b.width = 0x7FFFFFFF;
             b.height = 0x7FFFFFFF;
         }),
         "superano"},
        {"HugeOneBitRows",
         [] {
             // The pixel bytes one-bit rows of this width and height would need are far beyond
             // 2^32, while the file holds 64 bytes. The reader must report the excess and not a
             // wrapped, small size.
             BmpFile b = BmpIndexed(1, 0x7FFFFFFF, 0x40000000, {}, std::string(64, '\0'));
             return b.Bytes();
         },
         "superano"},
        {"OnlyTheSignature", cut(2), "troncato"},
        {"CutInTheFileHeader", cut(9), "troncato"},
        {"CutInTheInfoHeader", cut(30), "troncato"},
        {"CutInThePixels", cut(60), "superano"},
        // Of several faults, the first field checked is told.
        {"ZeroWidthAndCompressed", spoilt([](BmpFile& b) {
             b.width = 0;
             b.compression = 1;
         }),
         "larghezza 0"},
        {"SixteenBitsAndCompressed", spoilt([](BmpFile& b) {
             b.bitsPerPixel = 16;
             b.compression = 3;
         }),
         "16 bit"},
        {"CoreHeaderCutShort",
         [] {
             // The header size is checked before the info header is read in full, so the 12 is
             // named even though the file is cut at 30 bytes.
             BmpFile b = Sound24();
             b.headerSize = 12;
             return b.Bytes().substr(0, 30);
         },
         "intestazione di 12"},
    };
}

TEST(ReadBmpFile, RejectsHeadersThatDoNotFitTheFile) {
    // Every case must throw std::runtime_error (std::system_error also qualifies) naming the file,
    // and must leave image.Pixels empty. ADD_FAILURE rather than FAIL keeps the loop going after a
    // case that does not throw.
    for (const HostileCase& c : HostileCases()) {
        const auto path = WriteBmp(std::string(c.name) + ".bmp", c.bytes());
        BmpImage image;
        try {
            clsPaginor::ReadBmpFile(path.string(), 0, image);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path.string()), std::string::npos) << c.name << ": " << message;
            if (c.cause != nullptr) {
                EXPECT_NE(message.find(c.cause), std::string::npos) << c.name << ": " << message;
            }
        }
        EXPECT_TRUE(image.Pixels.empty()) << c.name;
    }
}

// ---------------------------------------------------------------------------------------
// Image and form objects in documents

// Writes a document with `draw` between InitPDFFile and ClosePDFFile; returns its bytes.
std::string WriteDocument(const std::string& name, const std::function<void(clsPaginor&)>& draw) {
    const fs::path path = TempDir() / name;
    {
        clsPaginor pdf;
        std::string file = path.string();
        EXPECT_TRUE(pdf.InitPDFFile(file));
        draw(pdf);
        pdf.ClosePDFFile();
    }
    return ReadFile(path);
}

// Object n from "n 0 obj" through "endobj" and its line end; empty when it is missing.
std::string ObjectText(const std::string& doc, int n) {
    // Searching with the preceding CR LF stops "5 0 obj" from matching inside "15 0 obj". Object 1
    // also qualifies, since the header line ends in CR LF.
    const std::string head = "\r\n" + std::to_string(n) + " 0 obj\r\n";
    const auto start = doc.find(head);
    if (start == std::string::npos) {
        return "";
    }
    const auto end = doc.find("endobj\r\n", start);
    // +2 skips the leading CR LF; +8 keeps "endobj\r\n".
    return doc.substr(start + 2, end + 8 - (start + 2));
}

// The content of every page stream, in page order.
std::vector<std::string> PageStreams(const std::string& doc) {
    std::vector<std::string> streams;
    // Only page content streams open with "<< /Length " at a line start. Image, palette and form
    // dictionaries spell it differently, so they are not collected.
    for (auto at = doc.find("\r\n<< /Length "); at != std::string::npos;
         at = doc.find("\r\n<< /Length ", at + 1)) {
        // 11 is the length of ">>\rstream\r\n".
        const auto begin = doc.find(">>\rstream\r\n", at) + 11;
        streams.push_back(doc.substr(begin, doc.find("endstream\r\n", begin) - begin));
    }
    return streams;
}

// The creation date is the only byte that differs between two runs of the same document.
std::string WithoutDate(std::string doc) {
    const auto at = doc.find("/CreationDate (D:");
    if (at != std::string::npos) {
        // 17 is the length of "/CreationDate (D:"; its 14 digits become zeros so two documents can
        // be compared whole.
        doc.replace(at + 17, 14, 14, '0');
    }
    return doc;
}

struct ToolRun {
    int status;
    std::string output;
};

ToolRun RunTool(const std::string& command) {
    const fs::path out = TempDir() / "tool-output.txt";
    // Standard output and error both go to one file in the test folder, read back as output. A
    // tool killed by a signal reports status -1.
    const int raw = std::system((command + " > '" + out.string() + "' 2>&1").c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out)};
}

void ExpectQpdfCheckPasses(const fs::path& pdf) {
    // Passing needs all three: exit status 0, the no-errors line and no warning anywhere.
    const ToolRun run = RunTool("qpdf --check '" + pdf.string() + "'");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("No syntax or stream encoding errors"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("WARNING"), std::string::npos) << run.output;
}

TEST(ImageObjects, WriteTwentyFourBitDataByteForByte) {
    // Binary values, a first byte of LF, and bytes that Windows-1252 conversion would alter.
    const Bytes pixels = {0x0A, 0x0D, 0x00, 0xFF, 0x81, 0x9D, 0xC3, 0xA8, 0x80,
                          0x0A, 0x0D, 0x0A, 'e',  'n',  'd',  0x7F, 0x20, 0x01};
    const std::string doc = WriteDocument(
        "rgb24.pdf", [&](clsPaginor& pdf) { pdf.LoadImgFromArray("Im1", pixels, {}, 2, 3, 24); });
    // The stream begins straight after "stream\r\n" and its data is followed by a lone CR. The
    // length is an indirect object, 6, holding 2 x 3 x 3 = 18.
    EXPECT_EQ(ObjectText(doc, 5), "5 0 obj\r\n<<\r/Type /XObject\r/Subtype /Image\r/Name /Im1\r"
                                  "/Width 2\r/Height 3\r\n/BitsPerComponent 8\r"
                                  "/ColorSpace /DeviceRGB\r/Length 6 0 R\r\n>>\rstream\r\n" +
                                      AsString(pixels) + "\rendstream\r\nendobj\r\n");
    EXPECT_EQ(ObjectText(doc, 6), "6 0 obj\r\n18\r\nendobj\r\n");
    EXPECT_EQ(ObjectText(doc, 7), ""); // no palette
    EXPECT_NE(ObjectText(doc, 4).find("/Im1 5 0 R \r"), std::string::npos);
    // An image in the resources adds the image procedure sets.
    EXPECT_NE(ObjectText(doc, 4).find("/ImageB /ImageC /ImageI"), std::string::npos);
    ExpectQpdfCheckPasses(TempDir() / "rgb24.pdf");
}

TEST(ImageObjects, WritePaletteImagesWithTheirIndexedColourSpace) {
    struct Case {
        std::uint16_t bits;
        // 0 means RGB and 1 means grey, both for reading the palette and in the colour line
        // written.
        std::int32_t colourSpace;
        const char* colourLine;
        std::size_t paletteBytes;
    };
    // The highest index is the entry count minus one. Palette bytes are entries times components:
    // 256 x 3, 256 x 1, 16 x 3 and 2 x 1.
    const Case cases[] = {
        {8, 0, "/ColorSpace [/Indexed /DeviceRGB 255 7 0 R]", 768},
        {8, 1, "/ColorSpace [/Indexed /DeviceGray 255 7 0 R]", 256},
        {4, 0, "/ColorSpace [/Indexed /DeviceRGB 15 7 0 R]", 48},
        {1, 1, "/ColorSpace [/Indexed /DeviceGray 1 7 0 R]", 2},
    };
    for (const Case& c : cases) {
        const auto bmp = WriteBmp(
            "indexed.bmp", BmpIndexed(c.bits, 2, 1, {Red, Blue}, std::string(4, '\x10')).Bytes());
        BmpImage image;
        ASSERT_TRUE(clsPaginor::ReadBmpFile(bmp.string(), c.colourSpace, image));
        const std::string doc = WriteDocument("indexed.pdf", [&](clsPaginor& pdf) {
            EXPECT_TRUE(pdf.LoadImgFromBMPFile("Pal", bmp.string(), c.colourSpace));
        });
        const std::string where =
            std::to_string(c.bits) + " bits, colour space " + std::to_string(c.colourSpace);
        EXPECT_NE(ObjectText(doc, 5).find("\r/Height 1\r\n/BitsPerComponent " +
                                          std::to_string(c.bits) + "\r" + c.colourLine +
                                          "\r/Length 6 0 R\r\n>>\rstream\r\n"),
                  std::string::npos)
            << where << "\n"
            << ObjectText(doc, 5);
        ASSERT_EQ(image.Palette.size(), c.paletteBytes) << where;
        // The palette stream, object 7, holds exactly the bytes the reader produced for the same
        // file and colour space.
        EXPECT_EQ(ObjectText(doc, 7), "7 0 obj\r\n<</Length " + std::to_string(c.paletteBytes) +
                                          " >>\rstream\r\n" + AsString(image.Palette) +
                                          "\rendstream\r\nendobj\r\n")
            << where;
        ExpectQpdfCheckPasses(TempDir() / "indexed.pdf");
    }
}

TEST(ImageObjects, EncodedDataCarriesTheFilterAndDecodesToThePixels) {
    const Bytes pixels = {0, 1, 2, 3, 0, 0, 0, 0, 255, 254};
    Bytes palette(768);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        // The first 12 palette bytes are zero, so the encoded palette contains "z" groups.
        palette[i] = static_cast<std::uint8_t>(i < 12 ? 0 : i * 7);
    }
    const fs::path path = TempDir() / "ascii85.pdf";
    const std::string doc = WriteDocument("ascii85.pdf", [&](clsPaginor& pdf) {
        // The encoding setting is read when an image is loaded, so both this image and its palette
        // are encoded.
        pdf.EncodeASCII85(true);
        pdf.LoadImgFromArray("A85", pixels, palette, 5, 2, 8);
        pdf.BeginPage();
        pdf.DrawImg("A85", 10, 500, 100, 40);
        pdf.EndPage();
    });
    const std::string data = clsPaginor::EncodeASCII85Data(AsString(pixels));
    const std::string pal = clsPaginor::EncodeASCII85Data(AsString(palette));
    EXPECT_EQ(ObjectText(doc, 5),
              "5 0 obj\r\n<<\r/Type /XObject\r/Subtype /Image\r/Name /A85\r/Width 5\r/Height 2\r"
              "/Filter /ASCII85Decode\r\n/BitsPerComponent 8\r"
              "/ColorSpace [/Indexed /DeviceRGB 255 7 0 R]\r/Length 6 0 R\r\n>>\rstream\r\n" +
                  data + "\rendstream\r\nendobj\r\n");
    // The length counts the "~>" that ends the data: a reader must see the end marker.
    EXPECT_EQ(ObjectText(doc, 6), "6 0 obj\r\n" + std::to_string(data.size()) + "\r\nendobj\r\n");
    EXPECT_EQ(ObjectText(doc, 7), "7 0 obj\r\n<</Filter /ASCII85Decode\r/Length " +
                                      std::to_string(pal.size()) + " >>\rstream\r\n" + pal +
                                      "\rendstream\r\nendobj\r\n");
    ExpectQpdfCheckPasses(path);
    // qpdf --filtered-stream-data applies the ASCII85 filter, so its output must equal the
    // original bytes. std::as_const gives both pairs the same pointer type.
    for (const auto& [object, expected] :
         {std::pair{5, &pixels}, std::pair{7, &std::as_const(palette)}}) {
        const ToolRun run = RunTool("qpdf --show-object=" + std::to_string(object) +
                                    " --filtered-stream-data '" + path.string() + "'");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, AsString(*expected)) << "object " << object;
    }
}

TEST(ImageObjects, UnsupportedDepthsWriteNoColourLines) {
    struct Case {
        std::uint8_t bits;
        bool palette;
    };
    // At depths the writer has no colour line for, object 5 keeps only the width and height. The
    // data and its length are still written. The palette object appears for 2 bits but not for 16
    // or 32.
    for (const Case c : {Case{16, false}, Case{32, false}, Case{2, true}}) {
        const std::string doc = WriteDocument("depth.pdf", [&](clsPaginor& pdf) {
            pdf.LoadImgFromArray("Odd", {1, 2, 3, 4}, {9, 8}, 1, 1, c.bits);
        });
        EXPECT_EQ(ObjectText(doc, 5), "5 0 obj\r\n<<\r/Type /XObject\r/Subtype /Image\r/Name /Odd\r"
                                      "/Width 1\r/Height 1\r\n>>\rstream\r\n\1\2\3\4"
                                      "\rendstream\r\nendobj\r\n")
            << int{c.bits};
        EXPECT_EQ(ObjectText(doc, 6), "6 0 obj\r\n4\r\nendobj\r\n");
        EXPECT_EQ(ObjectText(doc, 7).empty(), !c.palette) << int{c.bits};
    }
}

// The four loads fail in four ways: false for text that is not a bitmap, false for a missing file,
// std::runtime_error for an impossible height, and std::domain_error for 0 bits per pixel. With
// the date blanked, the result must equal a document with no loads, so no object number or
// resource is used up.
TEST(ImageObjects, FailedLoadsWriteNothing) {
    const auto draw = [](clsPaginor& pdf) {
        pdf.BeginPage();
        pdf.EndPage();
    };
    const std::string plain = WithoutDate(WriteDocument("plain.pdf", draw));

    const auto notBitmap = WriteBmp("text.bmp", "plain text");
    const auto hostile = WriteBmp("hostile.bmp", [] {
        BmpFile b = Sound24();
        b.height = 0x40000000;
        return b.Bytes();
    }());
    const std::string failed = WithoutDate(WriteDocument("failed.pdf", [&](clsPaginor& pdf) {
        EXPECT_FALSE(pdf.LoadImgFromBMPFile("A", notBitmap.string()));
        EXPECT_FALSE(pdf.LoadImgFromBMPFile("B", (TempDir() / "absent.bmp").string()));
        EXPECT_THROW(pdf.LoadImgFromBMPFile("C", hostile.string()), std::runtime_error);
        EXPECT_THROW(pdf.LoadImgFromArray("D", {1}, {}, 1, 1, 0), std::domain_error);
        draw(pdf);
    }));
    EXPECT_EQ(failed, plain);
}

TEST(DrawImg, WritesTheMirroringMatrix) {
    struct Case {
        std::int32_t scaleMode;
        float x, y, width, height;
        const char* lines;
    };
    // The matrix is width, 0, 0, -height, x, y. The negative height flips the image so its top row
    // is at y, the upper edge. In inches, 2 and 3 become 144 and 216, and 1, 10 become 72, 720. In
    // centimetres, 0.5 becomes 14.173.
    const Case cases[] = {
        {0, 0, 100, 50, 40, "q\r50  0 0 -40 0 100 cm\r/Im1 Do\rQ\r\n"},
        {1, 1, 10, 2, 3, "q\r144  0 0 -216 72 720 cm\r/Im1 Do\rQ\r\n"},
        {3, 1, 2, 0.5f, 0.25f, "q\r14.173  0 0 -7.087 28.346 56.693 cm\r/Im1 Do\rQ\r\n"},
        {0, 0, 100, 50, -40, "q\r50  0 0 --40 0 100 cm\r/Im1 Do\rQ\r\n"}, // as the caller asks
    };
    for (const Case& c : cases) {
        const std::string doc = WriteDocument("drawimg.pdf", [&](clsPaginor& pdf) {
            pdf.ScaleMode(c.scaleMode);
            pdf.BeginPage();
            pdf.DrawImg("Im1", c.x, c.y, c.width, c.height);
            pdf.EndPage();
        });
        ASSERT_EQ(PageStreams(doc).size(), 1u);
        EXPECT_EQ(PageStreams(doc)[0], c.lines);
    }
}

// A form's BBox is the crop box: paper size less the margin, e.g. 300 - 10.25 = 289.75. The stream
// holds exactly what was drawn between StartObject and EndObject, here 11 bytes. Forms take object
// numbers in the order they are started.
TEST(DrawingObjects, StartObjectWritesAFormTheSizeOfTheCropBox) {
    struct Case {
        std::function<void(clsPaginor&)> setup;
        const char* box;
    };
    const Case cases[] = {
        {[](clsPaginor&) {}, "0 0 595.2 842"},
        {[](clsPaginor& pdf) {
             pdf.PaperWidth(300);
             pdf.PaperHeight(400.5f);
             pdf.Margin(10.25f);
         },
         "10.25 10.25 289.75 390.25"},
        {[](clsPaginor& pdf) {
             pdf.ScaleMode(1);
             pdf.PaperSize(2);
             pdf.Margin(1);
         },
         "72 72 540 720"},
    };
    for (const Case& c : cases) {
        const std::string doc = WriteDocument("form.pdf", [&](clsPaginor& pdf) {
            c.setup(pdf);
            pdf.StartObject("Fo1", 0);
            // The name is written as given; drawing an object not declared still produces its "Do"
            // line.
            pdf.DrawObject("Other");
            pdf.EndObject();
            pdf.StartObject("Empty");
            pdf.EndObject();
        });
        EXPECT_EQ(ObjectText(doc, 5) + ObjectText(doc, 6),
                  std::string("5 0 obj\r\n<<\r/Type /XObject\r/Subtype /Form\r/FormType 1\r"
                              "/Name /Fo1\r/BBox [") +
                      c.box +
                      "]\r/Matrix [1 0 0 1 0 0]\r/Length 6 0 R >>\rstream\r\n"
                      "/Other Do\r\nendstream\r\nendobj\r\n6 0 obj\r\n11\r\nendobj\r\n");
        EXPECT_NE(ObjectText(doc, 7).find("/Name /Empty\r"), std::string::npos);
        EXPECT_NE(ObjectText(doc, 7).find("/Length 8 0 R >>\rstream\r\nendstream\r\n"),
                  std::string::npos);
        EXPECT_EQ(ObjectText(doc, 8), "8 0 obj\r\n0\r\nendobj\r\n");
        EXPECT_NE(ObjectText(doc, 4).find("/Fo1 5 0 R \r/Empty 7 0 R \r>>"), std::string::npos)
            << ObjectText(doc, 4);
    }
}

TEST(DrawingObjects, ArePlacedOnThePagesTheirCodeNames) {
    // Pages on which a drawing object declared before the first page appears, of pages 1-4.
    struct Case {
        std::int32_t code;
        std::set<int> pages;
    };
    // The table spells out, for each code, which of pages 1 to 4 show the object. Codes 16 + 4 and
    // -1 only check that higher bits are dropped.
    const std::vector<Case> cases = {
        {0, {}},           {1, {}},           {8, {}},
        {9, {}},           {2, {2, 4}},       {3, {2, 4}},
        {10, {2, 4}},      {11, {2, 4}},      {4, {1, 3}},
        {5, {1, 3}},       {12, {3}},         {13, {3}},
        {6, {1, 2, 3, 4}}, {7, {1, 2, 3, 4}}, {15, {1, 2, 3, 4}},
        {14, {2, 3, 4}},   {16 + 4, {1, 3}},  {-1, {1, 2, 3, 4}}, // only the lowest four bits count
    };
    const auto name = [](std::int32_t code) { return "Fo" + std::to_string(code); };
    // Objects are placed at the start of each page in the order they were declared; explicit
    // DrawObject calls follow them.
    const std::string doc = WriteDocument("placement.pdf", [&](clsPaginor& pdf) {
        for (const Case& c : cases) {
            pdf.StartObject(name(c.code), c.code);
            pdf.EndObject();
        }
        for (int page = 1; page <= 4; ++page) {
            pdf.BeginPage();
            pdf.DrawObject("Fo0"); // explicit painting comes after the placed objects
            pdf.EndPage();
            if (page == 1) {
                // An object declared after page 1 is placed only on pages begun later.
                pdf.StartObject("Late", 7); // placed from the next page on
                pdf.EndObject();
            }
        }
    });
    const std::vector<std::string> streams = PageStreams(doc);
    ASSERT_EQ(streams.size(), 4u);
    for (int page = 1; page <= 4; ++page) {
        std::string expected;
        for (const Case& c : cases) {
            if (c.pages.count(page) != 0) {
                expected += "/" + name(c.code) + " Do\r\n";
            }
        }
        if (page > 1) {
            expected += "/Late Do\r\n";
        }
        expected += "/Fo0 Do\r\n";
        EXPECT_EQ(streams[page - 1], expected) << "page " << page;
    }
    ExpectQpdfCheckPasses(TempDir() / "placement.pdf");
}

// ---------------------------------------------------------------------------------------
// A whole document, rendered

struct Picture {
    // rgb holds three bytes per pixel, rows top first, as a P6 file stores them.
    std::int32_t width = 0, height = 0;
    std::string rgb;

    Rgb At(std::int32_t x, std::int32_t y) const {
        const std::size_t i = 3 * (static_cast<std::size_t>(y) * width + x);
        return {static_cast<std::uint8_t>(rgb[i]), static_cast<std::uint8_t>(rgb[i + 1]),
                static_cast<std::uint8_t>(rgb[i + 2])};
    }
};

Picture ReadPpm(const fs::path& path) {
    std::istringstream in(ReadFile(path));
    std::string magic;
    int maxValue = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maxValue;
    in.get();
    EXPECT_EQ(magic, "P6");
    EXPECT_EQ(maxValue, 255);
    picture.rgb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    EXPECT_EQ(picture.rgb.size(), 3u * picture.width * picture.height);
    return picture;
}

bool Near(Rgb a, Rgb b) {
    // A margin of 8 per channel allows for the renderer's colour rounding.
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

std::string Text(Rgb c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

TEST(ImagesDocument, PassesQpdfAndRendersUprightInItsColours) {
    // Every picture is 2 x 2; as a person sees it: top-left, top-right, bottom-left,
    // bottom-right.
    const std::vector<Rgb> palette = {Red, Green, Blue, White};
    // Each row is padded to 4 bytes and the bottom row comes first. For colour8 the bottom row
    // holds indices 2 and 3 (blue, white) and the top row 0 and 1 (red, green).
    const auto rows = [](std::string bottom, std::string top) {
        bottom.resize(4, '\0');
        top.resize(4, '\0');
        return bottom + top;
    };
    const auto colour24 = WriteBmp("colour24.bmp", Bmp24({{Red, Green}, {Blue, White}}).Bytes());
    const auto colour8 = WriteBmp(
        "colour8.bmp", BmpIndexed(8, 2, 2, palette, rows("\2\3", std::string("\0\1", 2))).Bytes());
    // In 4-bit rows the high nibble is the left pixel: 0x23 is blue then white, and 0x01 is red
    // then green.
    const auto colour4 =
        WriteBmp("colour4.bmp", BmpIndexed(4, 2, 2, palette, rows("\x23", "\x01")).Bytes());
    // In 1-bit rows the highest bit is the left pixel: 0x80 is white then black on top, and 0x40
    // is black then white below.
    const auto mono1 =
        WriteBmp("mono1.bmp", BmpIndexed(1, 2, 2, {Black, White}, rows("\x40", "\x80")).Bytes());

    struct Placed {
        const char* name;
        float x, y; // upper-left corner, points
        std::array<Rgb, 4> colours;
    };
    // The 24-bit colours through the grey weights: red 84, green 150, blue 28, white 255.
    const Rgb grey[] = {{84, 84, 84}, {150, 150, 150}, {28, 28, 28}, {255, 255, 255}};
    const std::vector<Placed> pageOne = {
        {"Im24", 50, 800, {Red, Green, Blue, White}},
        {"Grey", 150, 800, {grey[0], grey[1], grey[2], grey[3]}},
        {"Im8", 250, 800, {Red, Green, Blue, White}},
        {"Im4", 350, 800, {Red, Green, Blue, White}},
        {"Im1", 450, 800, {White, Black, Black, White}},
        {"Im24", 50, 600, {Red, Green, Blue, White}}, // the form placed on every page
        {"Im8", 150, 600, {Red, Green, Blue, White}}, // the form painted explicitly
    };
    const fs::path path = TempDir() / "images.pdf";
    WriteDocument("images.pdf", [&](clsPaginor& pdf) {
        pdf.Title("Immagini");
        EXPECT_TRUE(pdf.LoadImgFromBMPFile("Im24", colour24.string()));
        // ASCII85 is on only while Grey and Im8 are loaded, so raw and encoded images are mixed in
        // one document.
        pdf.EncodeASCII85(true);
        EXPECT_TRUE(pdf.LoadImgFromBMPFile("Grey", colour24.string(), 1));
        EXPECT_TRUE(pdf.LoadImgFromBMPFile("Im8", colour8.string()));
        pdf.EncodeASCII85(false);
        EXPECT_TRUE(pdf.LoadImgFromBMPFile("Im4", colour4.string()));
        EXPECT_TRUE(pdf.LoadImgFromBMPFile("Im1", mono1.string()));
        // Code 7 places Frame on every page. Extra, declared with the default code, appears only
        // where DrawObject calls it on page 1.
        pdf.StartObject("Frame", 7);
        pdf.DrawImg("Im24", 50, 600, 80, 80);
        pdf.EndObject();
        pdf.StartObject("Extra");
        pdf.DrawImg("Im8", 150, 600, 80, 80);
        pdf.EndObject();

        pdf.BeginPage();
        for (std::size_t i = 0; i < 5; ++i) {
            pdf.DrawImg(pageOne[i].name, pageOne[i].x, pageOne[i].y, 80, 80);
        }
        pdf.DrawObject("Extra");
        pdf.EndPage();
        pdf.BeginPage();
        pdf.EndPage();
    });
    ExpectQpdfCheckPasses(path);

    const fs::path prefix = TempDir() / "images";
    // At 72 dots per inch one pixel is one point. pdftoppm names its pages prefix-1.ppm,
    // prefix-2.ppm.
    const ToolRun render =
        RunTool("pdftoppm -r 72 '" + path.string() + "' '" + prefix.string() + "'");
    ASSERT_EQ(render.status, 0) << render.output;
    EXPECT_EQ(render.output, ""); // no complaint from the renderer
    for (int page = 1; page <= 2; ++page) {
        const Picture picture = ReadPpm(prefix.string() + "-" + std::to_string(page) + ".ppm");
        ASSERT_GE(picture.width, 595);
        ASSERT_GE(picture.height, 842);
        for (const Placed& p : pageOne) {
            // Page 2 shows only the Frame form at 50, 600; every other spot must stay white.
            const bool onPage = page == 1 || (p.y == 600 && p.x == 50);
            // The image is 80 points square, so its 2 x 2 pixels are 40-point quadrants. Offsets
            // 20 and 60 hit the centre of each quadrant.
            const int corners[4][2] = {{20, 20}, {60, 20}, {20, 60}, {60, 60}};
            for (int k = 0; k < 4; ++k) {
                const int px = static_cast<int>(p.x) + corners[k][0];
                // PDF y grows upward from the bottom of the 842-point page, while picture rows
                // grow downward, so 842 - y is the image's top edge in rows.
                const int py = 842 - static_cast<int>(p.y) + corners[k][1];
                const Rgb seen = picture.At(px, py);
                const Rgb expected = onPage ? p.colours[k] : White;
                EXPECT_TRUE(Near(seen, expected))
                    << "page " << page << ", " << p.name << " at " << p.x << "," << p.y
                    << ", corner " << k << ": " << Text(seen) << " instead of " << Text(expected);
            }
        }
    }
}

} // namespace
