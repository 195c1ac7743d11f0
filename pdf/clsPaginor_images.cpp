// Images and reusable drawing objects of clsPaginor: raster pictures written as image
// XObjects (from arrays or from uncompressed bitmap files, optionally ASCII85-encoded) and
// stretches of drawing recorded into form XObjects the size of the crop box, painted by name
// or placed by themselves at the start of chosen pages.

#include "PdfFormat.h"
#include "clsPaginor.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

namespace {

// A bitmap file begins with a 14-byte file header and, in the variant read here, a 40-byte
// information header (BITMAPINFOHEADER); the palette follows it directly.
constexpr std::uint64_t FileHeaderSize = 14;
constexpr std::uint64_t InfoHeaderSize = 40;
constexpr std::uint64_t HeadersSize = FileHeaderSize + InfoHeaderSize;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void ThrowBadBitmap(const std::string& fileName, const std::string& cause) {
    throw std::runtime_error(fileName + ": bitmap non valida: " + cause);
}

[[noreturn]] void ThrowReadError(const std::string& fileName, int error) {
    throw std::system_error(error != 0 ? error : EIO, std::generic_category(), fileName);
}

// Reads exactly `count` bytes; a short read is a truncated file, never a read past its end.
void ReadExact(std::FILE* f, const std::string& fileName, std::uint8_t* dest, std::size_t count) {
    errno = 0;
    if (std::fread(dest, 1, count, f) == count) {
        return;
    }
    if (std::ferror(f)) {
        ThrowReadError(fileName, errno);
    }
    ThrowBadBitmap(fileName, "file troncato");
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::int32_t ReadI32(const std::uint8_t* p) {
    return static_cast<std::int32_t>(ReadU32(p));
}

std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// Luminance of the NTSC weights as the writer has always rounded them: to the nearest
// integer, halves to even (the default floating-point rounding), at most 255.
std::uint8_t GreyLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    const double level = std::nearbyint(0.33 * red + 0.59 * green + 0.11 * blue);
    return level > 255 ? 255 : static_cast<std::uint8_t>(level);
}

// The file opened for reading; none when it does not exist (a missing file is no bitmap).
FilePtr OpenBitmapFile(const std::string& fileName) {
    errno = 0;
    FilePtr file(std::fopen(fileName.c_str(), "rb"));
    if (!file && errno != ENOENT) {
        ThrowReadError(fileName, errno);
    }
    return file;
}

// True when the file begins with the signature "BM".
bool ReadSignature(std::FILE* f, const std::string& fileName) {
    std::uint8_t signature[2] = {};
    errno = 0;
    const std::size_t signatureBytes = std::fread(signature, 1, 2, f);
    if (std::ferror(f)) {
        ThrowReadError(fileName, errno);
    }
    return signatureBytes == 2 && signature[0] == 'B' && signature[1] == 'M';
}

// The size of the file; the file is left after the signature.
std::uint64_t FileSize(std::FILE* f, const std::string& fileName) {
    errno = 0;
    if (std::fseek(f, 0, SEEK_END) != 0) {
        ThrowReadError(fileName, errno);
    }
    const long endPosition = std::ftell(f);
    if (endPosition < 0) {
        ThrowReadError(fileName, errno);
    }
    if (std::fseek(f, 2, SEEK_SET) != 0) {
        ThrowReadError(fileName, errno);
    }
    return static_cast<std::uint64_t>(endPosition);
}

// The fields of the two headers that the reader uses.
struct BmpHeader {
    std::uint32_t pixelOffset;
    std::int32_t width;
    std::int32_t height;
    std::uint16_t bitsPerPixel;
    std::uint32_t compression;
    std::uint32_t coloursUsed;
};

// The rest of the file header and the information header, after the signature.
BmpHeader ReadHeaders(std::FILE* f, const std::string& fileName, std::uint64_t fileSize) {
    std::uint8_t header[HeadersSize] = {};
    if (fileSize < FileHeaderSize + 4) {
        ThrowBadBitmap(fileName, "file troncato nell'intestazione");
    }
    ReadExact(f, fileName, header + 2, FileHeaderSize + 4 - 2);
    const std::uint32_t headerSize = ReadU32(header + 14);
    if (headerSize != InfoHeaderSize) {
        ThrowBadBitmap(fileName, "intestazione di " + std::to_string(headerSize) +
                                     " byte non gestita (solo 40)");
    }
    if (fileSize < HeadersSize) {
        ThrowBadBitmap(fileName, "file troncato nell'intestazione");
    }
    ReadExact(f, fileName, header + 18, HeadersSize - 18);
    return BmpHeader{.pixelOffset = ReadU32(header + 10),
                     .width = ReadI32(header + 18),
                     .height = ReadI32(header + 22),
                     .bitsPerPixel = ReadU16(header + 28),
                     .compression = ReadU32(header + 30),
                     .coloursUsed = ReadU32(header + 46)};
}

// Where the palette and the pixels are, worked out from a header that fits the file.
struct BmpLayout {
    std::uint32_t paletteEntries; // 0 for 24-bit pixels
    std::uint64_t rowBytes;       // the bytes of one row that hold pixels
    std::uint64_t rowLength;      // the same padded to a multiple of 4, as stored
};

// The checks of the header's fields, in this order, against what the reader handles and the
// bytes really present.
BmpLayout CheckedLayout(const BmpHeader& header, std::uint64_t fileSize,
                        const std::string& fileName) {
    const std::int32_t width = header.width;
    const std::int32_t height = header.height;
    const std::uint16_t bitsPerPixel = header.bitsPerPixel;
    const std::uint32_t pixelOffset = header.pixelOffset;
    if (width <= 0) {
        ThrowBadBitmap(fileName, "larghezza " + std::to_string(width) + " non valida");
    }
    if (height <= 0) {
        ThrowBadBitmap(fileName, "altezza " + std::to_string(height) +
                                     " non valida (le righe dall'alto in basso non sono "
                                     "gestite)");
    }
    if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) {
        ThrowBadBitmap(fileName, std::to_string(bitsPerPixel) +
                                     " bit per pixel non gestiti (solo 1, 4, 8 e 24)");
    }
    if (header.compression != 0) {
        ThrowBadBitmap(fileName, "compressione " + std::to_string(header.compression) +
                                     " non gestita (solo dati non compressi)");
    }

    const std::uint32_t paletteEntries = bitsPerPixel <= 8 ? 1u << bitsPerPixel : 0;
    if (paletteEntries != 0 && header.coloursUsed != 0 && header.coloursUsed != paletteEntries) {
        ThrowBadBitmap(fileName, "tavolozza di " + std::to_string(header.coloursUsed) +
                                     " colori non gestita (solo " + std::to_string(paletteEntries) +
                                     ")");
    }
    const std::uint64_t paletteSize = 4ull * paletteEntries;
    if (paletteSize > fileSize - HeadersSize) {
        ThrowBadBitmap(fileName, "la tavolozza supera la fine del file");
    }
    if (pixelOffset < HeadersSize + paletteSize) {
        ThrowBadBitmap(fileName, "i pixel cominciano dentro l'intestazione (posizione " +
                                     std::to_string(pixelOffset) + ")");
    }
    if (pixelOffset > fileSize) {
        ThrowBadBitmap(fileName, "i pixel cominciano oltre la fine del file (posizione " +
                                     std::to_string(pixelOffset) + ")");
    }
    // Width below 2^31 and at most 24 bits per pixel: the row length fits easily in 64 bits;
    // the product with the height is compared by division so that it cannot overflow.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(bitsPerPixel) * width + 7) / 8;
    const std::uint64_t rowLength = (rowBytes + 3) / 4 * 4;
    if (rowLength > (fileSize - pixelOffset) / static_cast<std::uint64_t>(height)) {
        ThrowBadBitmap(fileName, "i pixel (" + std::to_string(height) + " righe di " +
                                     std::to_string(rowLength) +
                                     " byte) superano la fine del file");
    }
    return {paletteEntries, rowBytes, rowLength};
}

// The palette, which follows the headers, as red, green, blue (ColorSpace 0) or grey bytes.
std::vector<std::uint8_t> ReadPalette(std::FILE* f, const std::string& fileName,
                                      std::uint32_t paletteEntries, std::int32_t ColorSpace) {
    std::vector<std::uint8_t> palette;
    if (paletteEntries == 0) {
        return palette;
    }
    std::vector<std::uint8_t> entries(4ull * paletteEntries);
    ReadExact(f, fileName, entries.data(), entries.size());
    palette.reserve(ColorSpace == 0 ? 3 * paletteEntries : paletteEntries);
    for (std::uint32_t i = 0; i < paletteEntries; ++i) {
        const std::uint8_t blue = entries[4 * i];
        const std::uint8_t green = entries[4 * i + 1];
        const std::uint8_t red = entries[4 * i + 2];
        if (ColorSpace == 0) {
            palette.insert(palette.end(), {red, green, blue});
        } else {
            palette.push_back(GreyLevel(red, green, blue));
        }
    }
    return palette;
}

// Every row as stored, padding included.
std::vector<std::uint8_t> ReadPaddedRows(std::FILE* f, const std::string& fileName,
                                         std::uint32_t pixelOffset, std::uint64_t rowLength,
                                         std::size_t rows) {
    std::vector<std::uint8_t> raw(rowLength * rows);
    errno = 0;
    if (std::fseek(f, static_cast<long>(pixelOffset), SEEK_SET) != 0) {
        ThrowReadError(fileName, errno);
    }
    ReadExact(f, fileName, raw.data(), raw.size());
    return raw;
}

// Palette indexes: the bytes of each row that hold pixels, without the padding.
std::vector<std::uint8_t> WithoutRowPadding(const std::vector<std::uint8_t>& raw,
                                            const BmpLayout& layout, std::size_t rows) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(layout.rowBytes * rows);
    for (std::size_t row = 0; row < rows; ++row) {
        const auto start = raw.begin() + static_cast<std::ptrdiff_t>(row * layout.rowLength);
        pixels.insert(pixels.end(), start, start + static_cast<std::ptrdiff_t>(layout.rowBytes));
    }
    return pixels;
}

// Blue, green, red in the file; red, green, blue out. The buffer keeps the size of the
// padded rows, zeros after the pixels.
std::vector<std::uint8_t> RgbFromBgr(const std::vector<std::uint8_t>& raw, const BmpLayout& layout,
                                     std::int32_t width, std::size_t rows) {
    std::vector<std::uint8_t> pixels(raw.size(), 0);
    std::size_t out = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        const std::uint8_t* in = raw.data() + row * layout.rowLength;
        for (std::int32_t x = 0; x < width; ++x, in += 3) {
            pixels[out++] = in[2];
            pixels[out++] = in[1];
            pixels[out++] = in[0];
        }
    }
    return pixels;
}

// One grey byte per blue, green, red pixel.
std::vector<std::uint8_t> GreyFromBgr(const std::vector<std::uint8_t>& raw, const BmpLayout& layout,
                                      std::int32_t width, std::size_t rows) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * rows);
    for (std::size_t row = 0; row < rows; ++row) {
        const std::uint8_t* in = raw.data() + row * layout.rowLength;
        for (std::int32_t x = 0; x < width; ++x, in += 3) {
            pixels.push_back(GreyLevel(in[2], in[1], in[0]));
        }
    }
    return pixels;
}

} // namespace

bool clsPaginor::LoadImgFromBMPFile(const std::string& Name, const std::string& FileName,
                                    std::int32_t ColorSpace) {
    BmpImage image;
    if (!ReadBmpFile(FileName, ColorSpace, image)) {
        return false;
    }
    LoadImgFromArray(Name, image.Pixels, image.Palette, image.Width, image.Height,
                     image.BitsPerPixel, ColorSpace);
    return true;
}

void clsPaginor::LoadImgFromArray(const std::string& Name, const std::vector<std::uint8_t>& ImgBuf,
                                  const std::vector<std::uint8_t>& ImgColor, std::int32_t ImgWidth,
                                  std::int32_t ImgHeight, std::uint8_t ImgBPP,
                                  std::int32_t ColorSpace) {
    if (ImgBPP == 0) {
        throw std::domain_error("LoadImgFromArray: 0 bit per pixel");
    }
    const std::int32_t n = BeginIndirectObject(0);
    const std::string cs = ColorSpace == 0 ? "DeviceRGB" : "DeviceGray";

    std::string dictionary = "<<\r/Type /XObject\r/Subtype /Image\r/Name /" + Name + "\r/Width " +
                             std::to_string(ImgWidth) + "\r/Height " + std::to_string(ImgHeight);
    if (EncodeASCII85Flag_) {
        dictionary += "\r/Filter /ASCII85Decode";
    }
    WriteLine(dictionary);
    if (ImgBPP == 24) {
        WriteLine("/BitsPerComponent 8\r/ColorSpace /" + cs + "\r/Length " + std::to_string(n + 1) +
                  " 0 R");
    } else if (ImgBPP == 8 || ImgBPP == 4 || ImgBPP == 1) {
        WriteLine("/BitsPerComponent " + std::to_string(ImgBPP) + "\r/ColorSpace [/Indexed /" + cs +
                  " " + std::to_string((1 << ImgBPP) - 1) + " " + std::to_string(n + 2) +
                  " 0 R]\r/Length " + std::to_string(n + 1) + " 0 R");
    }

    // The stream keyword ends in CR LF, never in a bare CR: a reader takes an LF after a bare
    // CR as part of the line end, which would swallow a first data byte of 10.
    const auto streamData = [this](const std::vector<std::uint8_t>& bytes) {
        const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        std::string data = EncodeASCII85Flag_ ? EncodeASCII85Data(raw) : std::string(raw);
        // The length counts every byte between the stream's line end and the CR before
        // "endstream", the "~>" that ends ASCII85 data included.
        const std::size_t length = data.size();
        data += "\rendstream";
        return std::pair{std::move(data), length};
    };

    auto [data, length] = streamData(ImgBuf);
    WriteRawLine(">>\rstream");
    WriteRawLine(data);
    EndIndirectObject();
    ImageResources_ += "/" + Name + " " + std::to_string(n) + " 0 R \r";

    BeginIndirectObject(0);
    WriteLine(std::to_string(length));
    EndIndirectObject();

    if (ImgBPP <= 8) {
        BeginIndirectObject(0);
        auto [palette, paletteLength] = streamData(ImgColor);
        WriteRawLine(std::string("<<") + (EncodeASCII85Flag_ ? "/Filter /ASCII85Decode\r" : "") +
                     "/Length " + std::to_string(paletteLength) + " >>\rstream");
        WriteRawLine(palette);
        EndIndirectObject();
    }
}

void clsPaginor::DrawImg(const std::string& Name, float DestX, float DestY, float ImgWidth,
                         float ImgHeight) {
    const float x = ToPoints(DestX);
    const float y = ToPoints(DestY);
    const float w = ToPoints(ImgWidth);
    const float h = ToPoints(ImgHeight);
    // The negative vertical scale shows rows stored bottom first upright, with the picture's
    // upper-left corner at (x, y).
    WriteLine("q\r" + FormatPdfNumber(w, 3) + "  0 0 -" + FormatPdfNumber(h, 3) + " " +
              FormatPdfNumber(x, 3) + " " + FormatPdfNumber(y, 3) + " cm\r/" + Name + " Do\rQ");
}

void clsPaginor::StartObject(const std::string& Name, std::int32_t Options) {
    if (DrawingObjectCount_ == INT16_MAX) {
        throw std::overflow_error("StartObject: troppi oggetti di disegno");
    }
    const std::int32_t n = BeginIndirectObject(0);
    const float m = MarginPt_;
    const float right = PaperWidthPt_ - m;
    const float top = PaperHeightPt_ - m;
    WriteLine("<<\r/Type /XObject\r/Subtype /Form\r/FormType 1\r/Name /" + Name + "\r/BBox [" +
              FormatPdfNumber(m, 3) + " " + FormatPdfNumber(m, 3) + " " +
              FormatPdfNumber(right, 3) + " " + FormatPdfNumber(top, 3) +
              "]\r/Matrix [1 0 0 1 0 0]\r/Length " + std::to_string(n + 1) + " 0 R >>\rstream");
    StreamStart_ = CurrentPosition();
    FormResources_ += "/" + Name + " " + std::to_string(n) + " 0 R \r";
    ++DrawingObjectCount_;
    DrawingObjects_.push_back(DrawingObjectEntry{Name, Options});
}

void clsPaginor::EndObject() {
    StreamStart_ = CurrentPosition() - StreamStart_;
    WriteLine("endstream");
    EndIndirectObject();
    BeginIndirectObject(0);
    WriteLine(std::to_string(StreamStart_));
    EndIndirectObject();
}

void clsPaginor::DrawObject(const std::string& Name) {
    WriteLine("/" + Name + " Do");
}

std::string clsPaginor::EncodeASCII85Data(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() / 4 * 5 + 7);
    const auto appendGroup = [&text](std::uint32_t value, std::size_t keep) {
        char digits[5];
        for (int i = 4; i >= 0; --i) {
            digits[i] = static_cast<char>(value % 85 + 33);
            value /= 85;
        }
        text.append(digits, keep);
    };
    const auto byteAt = [&bytes](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i]));
    };

    std::size_t i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        const std::uint32_t value =
            byteAt(i) << 24 | byteAt(i + 1) << 16 | byteAt(i + 2) << 8 | byteAt(i + 3);
        if (value == 0) {
            text += 'z';
        } else {
            appendGroup(value, 5);
        }
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            value = value << 8 | (k < rest ? byteAt(i + k) : 0);
        }
        appendGroup(value, rest + 1);
    }
    text += "~>";
    return text;
}

bool clsPaginor::ReadBmpFile(const std::string& FileName, std::int32_t ColorSpace,
                             BmpImage& image) {
    FilePtr file = OpenBitmapFile(FileName);
    if (!file) {
        return false; // a missing file is no bitmap
    }
    std::FILE* f = file.get();
    if (!ReadSignature(f, FileName)) {
        return false;
    }
    // Every size the header claims is checked against the bytes really present before
    // anything of that size is allocated or read.
    const std::uint64_t fileSize = FileSize(f, FileName);
    const BmpHeader header = ReadHeaders(f, FileName, fileSize);
    const BmpLayout layout = CheckedLayout(header, fileSize, FileName);

    std::vector<std::uint8_t> palette = ReadPalette(f, FileName, layout.paletteEntries, ColorSpace);
    const auto rows = static_cast<std::size_t>(header.height);
    const std::vector<std::uint8_t> raw =
        ReadPaddedRows(f, FileName, header.pixelOffset, layout.rowLength, rows);
    file.reset();

    std::vector<std::uint8_t> pixels =
        header.bitsPerPixel <= 8 ? WithoutRowPadding(raw, layout, rows)
        : ColorSpace == 0        ? RgbFromBgr(raw, layout, header.width, rows)
                                 : GreyFromBgr(raw, layout, header.width, rows);

    image.Pixels = std::move(pixels);
    image.Palette = std::move(palette);
    image.Width = header.width;
    image.Height = header.height;
    image.BitsPerPixel = static_cast<std::uint8_t>(header.bitsPerPixel);
    return true;
}

void clsPaginor::PlaceDrawingObjects() {
    const std::int32_t page = PageCount_;
    const bool even = page % 2 == 0;
    for (const DrawingObjectEntry& entry : DrawingObjects_) {
        const std::int32_t code = entry.PlacementCode;
        const bool everyPage = (code & 7) == 7;
        const bool evenPage = even && (code & 2) != 0;
        // Bit 8 keeps an object placed on odd pages off the first one.
        const bool oddPage = !even && (code & 4) != 0 && !((code & 8) != 0 && page == 1);
        if (everyPage || evenPage || oddPage) {
            DrawObject(entry.ObjectName);
        }
    }
}
