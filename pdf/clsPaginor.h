#pragma once
// clsPaginor: the program's own PDF 1.3 writer. One instance writes one document straight
// to disk, object by object, in a single forward pass; only the cross-reference bookkeeping
// and the resource and page lists stay in memory until ClosePDFFile writes them.
//
// Texts are UTF-8; every written line is converted to Windows-1252. Lengths are given in the
// unit chosen with ScaleMode and held in points as 32-bit floats. Failures are thrown as
// exceptions (std::system_error for I/O, carrying the file name and the system's error
// text), except where an operation turns them into a result: InitPDFFile returns false.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class OutputFile;

// Metrics of one measured font.
struct FontMetricsEntry {
    std::string BaseFontName;
    std::uint8_t FirstChar = 0;
    std::uint8_t LastChar = 0;
    std::string DescriptorText;
    std::array<std::int32_t, 256> Widths{}; // by Windows-1252 code; 1 .. 255 are used
    std::int32_t MissingWidth = 0;
};

// A reusable drawing object and the pages it is placed on by itself.
struct DrawingObjectEntry {
    std::string ObjectName;
    std::int32_t PlacementCode = 0;
};

// Pixel data of an uncompressed bitmap file, as the image loader takes it.
struct BmpImage {
    std::vector<std::uint8_t> Pixels;  // rows bottom first, no padding (24-bit colour: see reader)
    std::vector<std::uint8_t> Palette; // 3 bytes (colour) or 1 byte (grey) per entry
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::uint8_t BitsPerPixel = 0;
};

class clsPaginor {
public:
    clsPaginor();
    ~clsPaginor(); // an unfinished document is discarded; the previous file stays
    clsPaginor(const clsPaginor&) = delete;
    clsPaginor& operator=(const clsPaginor&) = delete;

    // Properties, in the order of the class interface.
    void EncodeASCII85(bool vData);
    void Margin(float vData);
    void PaperWidth(float vData);
    void PaperHeight(float vData);
    std::int16_t Pages() const;
    void ScaleMode(std::int32_t New_ScaleMode);
    void PaperSize(std::int32_t New_PaperSize);
    void Orientation(std::int32_t NewOrientation);
    void Title(const std::string& New_Title);

    // Document operations. An empty strFileName receives a generated name.
    bool InitPDFFile(std::string& strFileName);
    bool InitPDFFile();
    void ClosePDFFile();
    std::int16_t BeginPage();
    void EndPage();

    // Text state and text.
    void SetWordSpacing(float W);
    void SetCharSpacing(float W);
    void SetTextHorizontalScaling(float W);
    void SetTextRenderingMode(float W);
    void DrawText(float x, float y, const std::string& strTemp, const std::string& FontName,
                  float Fontsize, std::int32_t Align = 0, float Rotate = 0);

    // Graphics state and paths. Rectangle returns the corner radius it used (clamped);
    // Arc returns its Pie flag, which filling switches on.
    void SetColorStroke(std::int32_t rgb);
    void SetColorFill(std::int32_t rgb);
    void SetDash(float dash_on, float dash_off = 0);
    void SetLineWidth(float W);
    void SetLineCap(std::int16_t W);
    void SetLineJoin(std::int16_t W);
    void SetMiterLimit(float W);
    void MoveTo(float x, float y);
    void LineTo(float x, float y, std::int32_t Options = 1);
    float Rectangle(float x, float y, float xdim, float ydim, std::int32_t Options = 1,
                    float Ray = 0);
    void Curve(float x1, float y1, float X2, float Y2, float X3, float Y3,
               std::int32_t Options = 1);
    void DrawCircle(float x, float y, float Ray, std::int32_t Options = 1);
    bool Arc(float x, float y, float Ray, float StartAngle = 0, float EndAngle = 360,
             float Ratio = 1, bool Pie = false, float Rotate = 0, std::int16_t Quality = 1,
             std::int32_t Options = 1);

    // Images.
    bool LoadImgFromBMPFile(const std::string& Name, const std::string& FileName,
                            std::int32_t ColorSpace = 0);
    void LoadImgFromArray(const std::string& Name, const std::vector<std::uint8_t>& ImgBuf,
                          const std::vector<std::uint8_t>& ImgColor, std::int32_t ImgWidth,
                          std::int32_t ImgHeight, std::uint8_t ImgBPP, std::int32_t ColorSpace = 0);
    void DrawImg(const std::string& Name, float DestX, float DestY, float ImgWidth,
                 float ImgHeight);

    // Fonts. BaseFont is in/out: the caller's string receives the normalised name.
    void LoadFontStandard(const std::string& Name, std::string& BaseFont, std::int32_t Options = 0);
    void LoadFontStandard(const std::string& Name, const std::string& BaseFont,
                          std::int32_t Options = 0);
    void LoadFont(const std::string& Name, std::string& BaseFont, std::int32_t Options = 0);
    void LoadFont(const std::string& Name, const std::string& BaseFont, std::int32_t Options = 0);

    // Reusable drawing objects.
    void StartObject(const std::string& Name, std::int32_t Options = 0);
    void EndObject();
    void DrawObject(const std::string& Name);

    float Length(const std::string& Phrase, const std::string& FontName, float Fontsize);
    // The same at another horizontal scaling (per cent) than the one in force, which stays.
    float Length(const std::string& Phrase, const std::string& FontName, float Fontsize,
                 float HorizontalScaling);

    // The path given to InitPDFFile (or generated by it).
    const std::string& OutputFileName() const { return OutputFileName_; }

    // Why the output file failed: the cause behind a false InitPDFFile or a failed write.
    std::error_code LastFileError() const { return FileError_; }
    // That cause in words (FailureText.h), naming the folder or link at fault; "" when none.
    const std::string& LastFileCause() const { return FileCause_; }

    // ASCII85 text of `bytes` (no "<~", ending in "~>", no line breaks).
    static std::string EncodeASCII85Data(std::string_view bytes);
    // Reads an uncompressed bitmap file. Returns false when it does not start with "BM";
    // throws on a file that cannot be read or whose header does not fit the file.
    static bool ReadBmpFile(const std::string& FileName, std::int32_t ColorSpace, BmpImage& image);

private:
    // Shared by every writing operation.
    std::int16_t BeginIndirectObject(std::int16_t number);
    void EndIndirectObject();
    void WriteLine(std::string_view text);     // UTF-8 text, written as Windows-1252 + CR LF
    void WriteRawLine(std::string_view bytes); // bytes as they are (stream data) + CR LF
    std::int64_t CurrentPosition() const;      // bytes written so far, buffered ones included
    float ToPoints(float v) const;
    float FromPoints(float p) const;
    void PaintPath(std::int32_t Options);
    void PlaceDrawingObjects();
    void LoadFontInto(const std::string& Name, std::string& BaseFont, std::int32_t Options);
    void LoadFontStandardInto(const std::string& Name, std::string& BaseFont, std::int32_t Options);
    static FontMetricsEntry SymbolMetrics(std::int32_t style);
    static FontMetricsEntry ArialMetrics(std::int32_t style);
    // The open output file; throws the "file not open" error (with its cause) when there
    // is none.
    OutputFile& Output();
    const OutputFile& Output() const;
    // One line: each value converted to points and written with 3 decimals, then `op`.
    void WriteCoordinates(std::initializer_list<float> values, std::string_view op);

    // State, in declaration order.
    std::unique_ptr<OutputFile> File_; // the open output; null when none is open
    std::string TitleText_ = "(senza titolo)";
    std::int32_t PaperSizeCode_ = 0;
    float PaperWidthPt_ = 595.2f;
    float PaperHeightPt_ = 842.0f;
    std::int32_t ScaleModeCode_ = 0;
    std::int32_t OrientationCode_ = 0;
    std::int16_t PageCount_ = 0;
    float MarginPt_ = 0;
    std::string OutputFileName_;
    bool EncodeASCII85Flag_ = false;
    std::string KidsList_;
    std::string FontResources_;
    std::string FontNameIndex_;
    std::string ImageResources_;
    std::string FormResources_;
    std::int16_t ResourcesObjectNumber_ = 0;
    std::int16_t PagesObjectNumber_ = 0;
    std::int16_t DrawingObjectCount_ = 0;
    std::int32_t LastObjectNumber_ = 0;
    std::int64_t StreamStart_ = 0;
    std::int16_t LoadedFontCount_ = 0;
    float CharSpacing_ = 0;
    float WordSpacing_ = 0;
    float HorizontalScaling_ = 100;
    std::vector<std::int64_t> XrefOffsets_; // byte offset of object 1, 2, ...; -1: none
    std::vector<DrawingObjectEntry> DrawingObjects_;
    std::vector<FontMetricsEntry> FontMetrics_; // index 0 is font 1
    // Why the file is not open: never opened, closed, or the failure of InitPDFFile.
    std::error_code FileError_ = std::make_error_code(std::errc::bad_file_descriptor);
    std::string FileCause_;
    std::string Line_; // line being built; reused so that drawing does not allocate
};
