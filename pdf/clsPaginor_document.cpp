// The document: page setup, opening and closing, pages, object bookkeeping and the
// cross-reference table.

#include "FailureText.h"
#include "MessageHook.h"
#include "OutputFile.h"
#include "PdfFormat.h"
#include "SourceDateEpoch.h"
#include "Windows1252.h"
#include "clsPaginor.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::int32_t kMaxNumber = 32767; // object numbers and the page count are 16-bit

constexpr const char* kProducer = "Almarion clsPaginor";

// Shown when access to the output file is refused: the real cause, with the path.
std::string AccessDeniedMessage(const std::string& cause, const std::string& path) {
    // The path comes first, then the cause on its own line after CR LF, ending with a full stop.
    return "Impossibile scrivere il file PDF " + path + ":\r\n" + cause + ".";
}

// Pads on the left with zeros up to `width` and never truncates: 7 with width 2 gives "07", 2024
// with width 2 gives "2024".
void AppendPadded(std::string& out, long value, int width) {
    char text[24];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    const auto length = static_cast<int>(end - text);
    if (length < width) {
        out.append(static_cast<std::size_t>(width - length), '0');
    }
    out.append(text, end);
}

std::tm LocalTime(std::time_t instant) {
    // localtime returns its shared static buffer, so the result is copied out at once; a null
    // result throws.
    if (const std::tm* local = std::localtime(&instant)) {
        return *local;
    }
    throw std::runtime_error("ora locale non disponibile");
}

// The creation date in the PDF form "YYYYMMDDHHmmSS" + zone: the local time with the
// machine's real offset ("+02'00'"), or SOURCE_DATE_EPOCH's instant in UTC with "Z".
std::string CreationDateText() {
    // With SOURCE_DATE_EPOCH set, UTC is used so the text does not depend on the machine's time
    // zone.
    const auto reproducibleInstant = SourceDateEpoch();
    const bool reproducible = reproducibleInstant.has_value();
    const std::time_t instant =
        reproducible ? static_cast<std::time_t>(reproducibleInstant->time_since_epoch().count())
                     : std::time(nullptr);
    std::tm created{};
    ::tzset(); // localtime_r need not read TZ itself
    if ((reproducible ? ::gmtime_r(&instant, &created) : ::localtime_r(&instant, &created)) ==
        nullptr) {
        throw std::runtime_error("ora locale non disponibile");
    }
    std::string text;
    AppendPadded(text, created.tm_year + 1900L, 4);
    AppendPadded(text, created.tm_mon + 1L, 2);
    AppendPadded(text, created.tm_mday, 2);
    AppendPadded(text, created.tm_hour, 2);
    AppendPadded(text, created.tm_min, 2);
    AppendPadded(text, created.tm_sec, 2);
    // tm_gmtoff is in seconds east of UTC. 7200 gives 120 minutes, "+02'00'"; -16200 gives 270
    // minutes, "-04'30'".
    const long offset = reproducible ? 0 : created.tm_gmtoff;
    if (reproducible) {
        text += 'Z';
    } else {
        const long minutes = (offset < 0 ? -offset : offset) / 60;
        text += offset < 0 ? '-' : '+';
        AppendPadded(text, minutes / 60, 2);
        text += '\'';
        AppendPadded(text, minutes % 60, 2);
        text += '\'';
    }
    return text;
}

// "~" + the upper-case hexadecimal form of the number whose decimal digits are the day
// (no leading zero), hour, minute, second (two digits each) and one random digit, in the
// program's folder.
std::string GeneratedFileName() {
    // read_symlink throws std::filesystem::filesystem_error, a std::system_error, which
    // InitPDFFile records as a failed open.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    const std::tm now = LocalTime(std::time(nullptr));
    // Seeded once per process from the steady clock; later calls continue the same sequence.
    static std::minstd_rand random(static_cast<std::uint_fast32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::uint64_t digit = random() % 10;
    // Day 5 at 14:03:09 with digit 7 gives 51403097, hexadecimal 3105959, so the name is
    // "~3105959.pdf". The largest value, 3123595999 (day 31, 23:59:59, digit 9), fits easily.
    const std::uint64_t number =
        ((((static_cast<std::uint64_t>(now.tm_mday) * 100 + now.tm_hour) * 100 + now.tm_min) * 100 +
          now.tm_sec) *
         10) +
        digit;
    char hex[24];
    const auto [end, ec] = std::to_chars(hex, hex + sizeof hex, number, 16);
    std::string name = program.parent_path().string() + "/~";
    for (const char* p = hex; p < end; ++p) {
        // to_chars writes a–f in lower case; they are raised to upper case here.
        name += static_cast<char>(*p >= 'a' ? *p - 'a' + 'A' : *p);
    }
    return name + ".pdf";
}

std::int16_t CheckedNumber(std::int32_t number) {
    if (number > kMaxNumber) {
        throw std::overflow_error("numero di oggetto PDF oltre 32767");
    }
    return static_cast<std::int16_t>(number);
}

} // namespace

clsPaginor::clsPaginor() {
    // Reserved once so that typical drawing lines built in Line_ do not reallocate.
    Line_.reserve(256);
}

clsPaginor::~clsPaginor() = default; // OutputFile discards an unfinished document

// Properties.

void clsPaginor::EncodeASCII85(bool vData) {
    EncodeASCII85Flag_ = vData;
}

void clsPaginor::Margin(float vData) {
    // Converted with the scale mode in force at this call, so ScaleMode must be set first. In mode
    // 2, Margin(10) stores about 28.346 points.
    MarginPt_ = ToPoints(vData);
}

void clsPaginor::PaperWidth(float vData) {
    // 255 marks a custom paper size; the other dimension keeps its previous value.
    PaperSizeCode_ = 255;
    PaperWidthPt_ = ToPoints(vData);
}

void clsPaginor::PaperHeight(float vData) {
    PaperSizeCode_ = 255;
    PaperHeightPt_ = ToPoints(vData);
}

std::int16_t clsPaginor::Pages() const {
    return PageCount_;
}

void clsPaginor::ScaleMode(std::int32_t New_ScaleMode) {
    ScaleModeCode_ = New_ScaleMode;
}

void clsPaginor::PaperSize(std::int32_t New_PaperSize) {
    PaperSizeCode_ = New_PaperSize;
    // The code is stored even when unknown; the dimensions then keep their previous values.
    switch (New_PaperSize) {
    case 0: // A4 (595.2, not 595.28)
        PaperWidthPt_ = 595.2f;
        PaperHeightPt_ = 842.0f;
        break;
    case 1: // A3
        PaperWidthPt_ = 842.0f;
        PaperHeightPt_ = 1190.5f;
        break;
    case 2: // Letter
        PaperWidthPt_ = 612.0f;
        PaperHeightPt_ = 792.0f;
        break;
    case 3:
        PaperWidthPt_ = 612.0f;
        PaperHeightPt_ = 864.0f;
        break;
    default:
        break;
    }
}

void clsPaginor::Orientation(std::int32_t NewOrientation) {
    OrientationCode_ = NewOrientation;
}

void clsPaginor::Title(const std::string& New_Title) {
    TitleText_ = New_Title;
}

// Units.

float clsPaginor::ToPoints(float v) const {
    // Mode 1 is inches, 2 millimetres, 3 centimetres; 2.54 in mode 3 gives 72 points. Any other
    // mode turns every length into 0. The arithmetic is done in double, then rounded back to
    // float.
    switch (ScaleModeCode_) {
    case 0:
        return v;
    case 1:
        return static_cast<float>(static_cast<double>(v) * 72.0);
    case 2:
        return static_cast<float>(static_cast<double>(v) * 72.0 / 25.4);
    case 3:
        return static_cast<float>(static_cast<double>(v) * 72.0 / 2.54);
    default:
        return 0;
    }
}

float clsPaginor::FromPoints(float p) const {
    switch (ScaleModeCode_) {
    case 0:
        return p;
    case 1:
        return static_cast<float>(static_cast<double>(p) / 72.0);
    case 2:
        return static_cast<float>(static_cast<double>(p) / 72.0 * 25.4);
    case 3:
        return static_cast<float>(static_cast<double>(p) / 72.0 * 2.54);
    default:
        return 0;
    }
}

// Writing.

OutputFile& clsPaginor::Output() {
    // The const overload does the "not open" check. The OutputFile it returns is the non-const one
    // owned by File_, so the cast only restores the access the caller already had.
    return const_cast<OutputFile&>(std::as_const(*this).Output());
}

const OutputFile& clsPaginor::Output() const {
    // The thrown code is FileError_: bad_file_descriptor before opening or after closing, or the
    // cause recorded by a failed InitPDFFile.
    if (!File_) {
        throw std::system_error(FileError_,
                                OutputFileName_.empty()
                                    ? std::string("file PDF non aperto")
                                    : "file PDF non aperto \"" + OutputFileName_ + "\"");
    }
    return *File_;
}

void clsPaginor::WriteLine(std::string_view text) {
    OutputFile& out = Output();
    // Pure ASCII text is the same in Windows-1252 and is written without conversion.
    if (IsAscii(text)) {
        out.Write(text);
    } else {
        out.Write(Utf8ToWindows1252(text));
    }
    // Every line ends in CR LF. CurrentPosition counts these bytes too, which the cross-reference
    // offsets depend on.
    out.Write("\r\n");
}

void clsPaginor::WriteRawLine(std::string_view bytes) {
    OutputFile& out = Output();
    out.Write(bytes);
    out.Write("\r\n");
}

std::int64_t clsPaginor::CurrentPosition() const {
    return Output().Position();
}

void clsPaginor::EndIndirectObject() {
    WriteLine("endobj");
}

// Each step goes on even when an earlier one failed, so that a failure here never stops
// the caller; only a number beyond the 16-bit range is refused, as the document would
// otherwise silently hold a wrong object.
std::int16_t clsPaginor::BeginIndirectObject(std::int16_t number) {
    std::int32_t n = number;
    // 0 asks for the next number after the highest one used.
    if (n == 0) {
        n = LastObjectNumber_ + 1;
    }
    if (n <= 0 || n > kMaxNumber) {
        throw std::overflow_error("numero di oggetto PDF oltre 32767");
    }
    // Only raised, never lowered, so writing the reserved objects 4 and 3 at the end leaves the
    // page numbering intact.
    if (LastObjectNumber_ < n) {
        LastObjectNumber_ = n;
    }
    try {
        // New slots are filled with -1. A number skipped over gets no offset, and ClosePDFFile
        // leaves its entry without one.
        XrefOffsets_.resize(static_cast<std::size_t>(LastObjectNumber_), -1);
    } catch (...) {
    }
    try {
        // The offset is taken before the "n 0 obj" line, where the cross-reference table must
        // point.
        XrefOffsets_.at(static_cast<std::size_t>(n - 1)) = CurrentPosition();
    } catch (...) {
    }
    try {
        // At most 5 digits plus the 6 characters of " 0 obj" fill 11 of the 16 bytes.
        char text[16];
        const auto [end, ec] = std::to_chars(text, text + sizeof text, n);
        std::string_view suffix = " 0 obj";
        std::copy(suffix.begin(), suffix.end(), end);
        WriteLine(std::string_view(text, static_cast<std::size_t>(end - text) + suffix.size()));
    } catch (...) {
    }
    return static_cast<std::int16_t>(n);
}

// Document operations.

bool clsPaginor::InitPDFFile() {
    std::string name;
    return InitPDFFile(name);
}

bool clsPaginor::InitPDFFile(std::string& strFileName) {
    try {
        File_.reset(); // an unfinished earlier document is discarded
        FileCause_.clear();
        if (strFileName.empty()) {
            // strFileName is in/out, so the caller learns the generated name.
            strFileName = GeneratedFileName();
        }
        OutputFileName_ = strFileName;
        File_ = std::make_unique<OutputFile>(strFileName);

        WriteLine("%PDF-1.3");
        LastObjectNumber_ = 0;
        // Objects 1 (information) and 2 (catalogue) are written now. Setting LastObjectNumber_ to
        // 4 below reserves 3 (page tree) and 4 (resources), which ClosePDFFile writes once their
        // contents are known, so the first page becomes object 5.
        BeginIndirectObject(1);
        std::string info = "<<\r/Title (" + EscapeString(TitleText_) +
                           ")\r/Author (Vestrimo)\r/Creator  (clsPaginor FREE Version)\r"
                           "/Producer (" +
                           EscapeString(kProducer) + ")\r/CreationDate (D:";
        info += CreationDateText() + ")\r>>";
        WriteLine(info);
        EndIndirectObject();

        BeginIndirectObject(2);
        WriteLine("<<\r/Type /Catalog\r/Pages 3 0 R\r/PageLayout /OneColumn\r"
                  "/PageMode /UseNone\r/Lang (it) \r"
                  "/ViewerPreferences << /HideToolbar false /DisplayDocTitle true "
                  "/HideWindowUI false >>\r>>");
        EndIndirectObject();
        LastObjectNumber_ = 4;
        File_->Flush(); // a full disk shows here, not at the first page
        return true;
    } catch (const std::system_error& failure) {
        FileError_ = failure.code();
        File_.reset();
        // Wording or showing the message must not turn the false result into an exception, so its
        // failures are swallowed.
        try {
            FileCause_ = ItalianCause(failure);
            if (IsAccessDenied(failure.code())) {
                ShowMessage(AccessDeniedMessage(FileCause_, strFileName), MessageIcon::Error);
            }
        } catch (...) {
        }
    } catch (...) {
        FileError_ = std::make_error_code(std::errc::io_error);
        FileCause_ = ItalianCause(EIO);
        File_.reset();
    }
    return false;
}

std::int16_t clsPaginor::BeginPage() {
    // Both limits are checked before anything changes, so a refused page leaves the document as it
    // was.
    if (PageCount_ >= kMaxNumber) {
        throw std::overflow_error("numero di pagine oltre 32767");
    }
    if (LastObjectNumber_ > kMaxNumber - 3) { // the page, its stream and the stream's length
        throw std::overflow_error("numero di oggetto PDF oltre 32767");
    }
    ++PageCount_;
    // The page is object n, its content stream n + 1, and the stream's length n + 2. The first
    // page is 5, 6, 7; the second is 8, 9, 10.
    const std::int32_t n = BeginIndirectObject(0);
    Line_.assign("<<\r/Type /Page\r/Parent 3 0 R\r/Contents ");
    AppendPdfNumber(Line_, n + 1);
    Line_ += " 0 R\r>>";
    WriteLine(Line_);
    EndIndirectObject();
    AppendPdfNumber(KidsList_, n);
    KidsList_ += " 0 R ";
    BeginIndirectObject(CheckedNumber(n + 1));
    Line_.assign("<< /Length ");
    AppendPdfNumber(Line_, n + 2);
    Line_ += " 0 R >>\rstream";
    WriteLine(Line_);
    // The position right after the "stream" line; EndPage subtracts it to get the stream's length.
    StreamStart_ = CurrentPosition();
    // Called after the stream has begun, so whatever it writes belongs to this page's content.
    PlaceDrawingObjects();
    // Each content stream starts with default text state in PDF, so the values kept for measuring
    // return to 0, 0 and 100 as well.
    CharSpacing_ = 0;
    WordSpacing_ = 0;
    HorizontalScaling_ = 100;
    return PageCount_;
}

void clsPaginor::EndPage() {
    // StreamStart_ is reused to hold the length: the bytes from the start of the stream up to
    // "endstream", the last content line's CR LF included.
    StreamStart_ = CurrentPosition() - StreamStart_;
    WriteLine("endstream");
    EndIndirectObject();
    // The length is written as object n + 2 after the stream, so it need not be known when the
    // stream begins.
    BeginIndirectObject(0);
    Line_.clear();
    AppendPdfNumber(Line_, StreamStart_);
    WriteLine(Line_);
    EndIndirectObject();
}

void clsPaginor::ClosePDFFile() {
    // Numbers 4 and 3 were reserved by InitPDFFile; the catalogue already points at 3.
    ResourcesObjectNumber_ = BeginIndirectObject(4);
    std::string resources = "<<\r";
    if (!FontResources_.empty()) {
        resources += "/Font <<\r" + FontResources_ + ">>\r";
    }
    resources += "/ProcSet [/PDF /Text";
    if (!ImageResources_.empty()) {
        resources += " /ImageB /ImageC /ImageI";
    }
    resources += " ]\r";
    // Images and reusable drawing objects share one XObject dictionary.
    if (!ImageResources_.empty() || !FormResources_.empty()) {
        resources += "/XObject <<\r" + ImageResources_ + "\r" + FormResources_ + ">>\r";
    }
    resources += ">>";
    WriteLine(resources);
    EndIndirectObject();

    PagesObjectNumber_ = BeginIndirectObject(3);
    std::string pages = "<<\r/Type /Pages\r/Count ";
    AppendPdfNumber(pages, std::int32_t{PageCount_});
    pages += "\r/MediaBox [0 0 ";
    AppendPdfNumber(pages, PaperWidthPt_, 3);
    pages += ' ';
    AppendPdfNumber(pages, PaperHeightPt_, 3);
    pages += "]\r/CropBox [";
    // The crop box is inset by the margin on every side; A4 with a 20-point margin gives [20 20
    // 575.2 822].
    AppendPdfNumber(pages, MarginPt_, 3);
    pages += ' ';
    AppendPdfNumber(pages, MarginPt_, 3);
    pages += ' ';
    AppendPdfNumber(pages, PaperWidthPt_ - MarginPt_, 3);
    pages += ' ';
    AppendPdfNumber(pages, PaperHeightPt_ - MarginPt_, 3);
    pages += "]\r";
    // Rotation is set on the page tree, so every page inherits it.
    if (OrientationCode_ == 1) {
        pages += "/Rotate 90";
    }
    pages += "\r/Kids [" + KidsList_ + " ]\r/Resources ";
    AppendPdfNumber(pages, std::int32_t{ResourcesObjectNumber_});
    pages += " 0 R\r>>";
    WriteLine(pages);
    EndIndirectObject();

    const std::int64_t xref = CurrentPosition();
    WriteLine("xref");
    Line_.assign("0 ");
    // The count includes object 0, so it is the highest object number plus one.
    AppendPdfNumber(Line_, LastObjectNumber_ + 1);
    WriteLine(Line_);
    WriteLine("0000000000 65535 f");
    for (std::int32_t number = 1; number <= LastObjectNumber_; ++number) {
        const auto index = static_cast<std::size_t>(number - 1);
        const std::int64_t offset = index < XrefOffsets_.size() ? XrefOffsets_[index] : -1;
        Line_.clear();
        if (offset >= 0) {
            // Each entry must be exactly 20 bytes. Ten digits plus " 00000 n" is 18 characters,
            // and WriteLine's CR LF makes 20, as for the free entry above.
            AppendPadded(Line_, static_cast<long>(offset % 10000000000), 10);
            Line_ += " 00000 n";
        }
        WriteLine(Line_);
    }
    Line_.assign("trailer\r<<\r/Size ");
    AppendPdfNumber(Line_, LastObjectNumber_ + 1);
    Line_ += "\r/Info 1 0 R\r/Root 2 0 R\r>>";
    WriteLine(Line_);
    Line_.assign("startxref\r");
    AppendPdfNumber(Line_, xref);
    WriteLine(Line_);
    // The end marker is followed by CR, then by WriteLine's own CR LF.
    WriteLine("%%EOF\r");

    try {
        // Only Commit puts the finished file in place of the previous one. On failure the file is
        // dropped, its cause kept for LastFileError, and the exception passed on.
        File_->Commit();
    } catch (const std::system_error& failure) {
        FileError_ = failure.code();
        File_.reset();
        throw;
    }
    File_.reset();
    // Back to "not open", so a later write throws without the cause of an earlier failure.
    FileError_ = std::make_error_code(std::errc::bad_file_descriptor);
}
