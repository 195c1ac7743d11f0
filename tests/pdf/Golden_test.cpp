// Whole documents compared byte for byte: the layouts the writer promises, with the creation
// date pinned through SOURCE_DATE_EPOCH.

#include "PdfTestSupport.h"
#include "clsPaginor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace pdftest;

namespace {

// 2023-11-14 22:13:20 UTC.
constexpr const char* kEpoch = "1700000000";
// The CreationDate digits expected from kEpoch; they match only because the fixture also sets TZ
// to UTC, so the writer formats the epoch without a local offset.
constexpr const char* kDate = "20231114221320";

// Builds the expected bytes object by object, keeping each object's offset for the
// cross-reference table.
class ExpectedDocument {
public:
    // The default title arrives already backslash-escaped, as a PDF literal string holds it, so
    // callers pass escaped text. Objects 1 (information) and 2 (catalogue) are written at once
    // because every document here starts with them; objects 3 and 4 come last, from Finish.
    explicit ExpectedDocument(const std::string& escapedTitle = "\\(senza titolo\\)") {
        Line("%PDF-1.3");
        Object(1, {"<<\r/Title (" + escapedTitle +
                   ")\r/Author (Vestrimo)\r/Creator  (clsPaginor FREE Version)\r"
                   "/Producer (Almarion clsPaginor)\r/CreationDate (D:" +
                   kDate + "Z)\r>>"});
        Object(2, {"<<\r/Type /Catalog\r/Pages 3 0 R\r/PageLayout /OneColumn\r"
                   "/PageMode /UseNone\r/Lang (it) \r/ViewerPreferences << /HideToolbar false "
                   "/DisplayDocTitle true /HideWindowUI false >>\r>>"});
    }

    // Each line gets CR LF. Bare "\r" inside the text stays as it is, so dictionary entries are
    // split by lone CRs while object lines end in CR LF.
    void Line(const std::string& text) { Bytes_ += text + "\r\n"; }

    // The offset is taken before the "n 0 obj" line, so the cross-reference table points at the
    // object header. Objects may be written out of number order (Finish writes 4 before 3); the
    // map keeps them sorted for the table.
    void Object(int number, const std::vector<std::string>& lines) {
        Offsets_[number] = Bytes_.size();
        Line(std::to_string(number) + " 0 obj");
        for (const auto& line : lines) {
            Line(line);
        }
        Line("endobj");
    }

    // A page takes three consecutive numbers: n is the page dictionary, n + 1 its content stream,
    // and n + 2 the stream length as a separate object. The page itself does not list its
    // resources; it inherits them from the Pages object.
    void Page(int n, const std::vector<std::string>& content) {
        Object(n,
               {"<<\r/Type /Page\r/Parent 3 0 R\r/Contents " + std::to_string(n + 1) + " 0 R\r>>"});
        std::vector<std::string> stream = {"<< /Length " + std::to_string(n + 2) +
                                           " 0 R >>\rstream"};
        // The length counts each content line plus its CR LF and nothing of the dictionary line or
        // "endstream". For example, {"0 0 l", "S"} gives 7 + 3 = 10.
        std::size_t length = 0;
        for (const auto& line : content) {
            stream.push_back(line);
            length += line.size() + 2;
        }
        stream.push_back("endstream");
        Object(n + 1, stream);
        Object(n + 2, {std::to_string(length)});
    }

    // Resources (4) are written before Pages (3), so object 4 sits earlier in the file, but the
    // table still lists offsets by number. The boxes text is placed verbatim before "\r/Kids". The
    // default ends in "\r" and so leaves an empty CR-separated line; the rotated case passes no
    // trailing CR.
    std::string Finish(const std::string& resources, int count, const std::string& kids,
                       const std::string& boxes = "/MediaBox [0 0 595.2 842]\r"
                                                  "/CropBox [0 0 595.2 842]\r") {
        Object(4, {resources});
        Object(3, {"<<\r/Type /Pages\r/Count " + std::to_string(count) + "\r" + boxes +
                   "\r/Kids [" + kids + " ]\r/Resources 4 0 R\r>>"});
        // Taken before "xref" is written, so startxref gives the byte position of the table's
        // first line.
        const std::size_t xref = Bytes_.size();
        // The highest object number sets the table length and /Size. Every number from 1 to n must
        // have been written, or at() throws std::out_of_range.
        const int n = Offsets_.rbegin()->first;
        Line("xref");
        Line("0 " + std::to_string(n + 1));
        Line("0000000000 65535 f");
        for (int i = 1; i <= n; ++i) {
            std::string offset = std::to_string(Offsets_.at(i));
            // Offsets are zero-padded to ten digits, e.g. 10 becomes "0000000010".
            Line(std::string(10 - offset.size(), '0') + offset + " 00000 n");
        }
        Line("trailer\r<<\r/Size " + std::to_string(n + 1) + "\r/Info 1 0 R\r/Root 2 0 R\r>>");
        Line("startxref\r" + std::to_string(xref));
        // Line adds CR LF after the CR in the text, so the file ends in "%%EOF\r\r\n", eight bytes
        // that NoPages checks.
        Line("%%EOF\r");
        return Bytes_;
    }

private:
    // The expected file so far; its size is the offset of the next object written.
    std::string Bytes_;
    // Object number to the byte offset of its "n 0 obj" line.
    std::map<int, std::size_t> Offsets_;
};

// The Arial regular widths, codes 32 to 255, as the width lines of a font object hold them.
const char* const kArialRegularRows[] = {
    "278 278 355 556 556 889 667 191 333 333 389 584 278 333 278 278",
    "556 556 556 556 556 556 556 556 556 556 278 278 584 584 584 556",
    "1015 667 667 722 722 667 611 778 722 278 500 667 556 833 722 778",
    "667 778 722 667 611 722 667 944 667 667 611 278 278 278 469 556",
    "333 556 556 500 556 556 278 556 556 222 222 500 222 833 556 556",
    "556 556 333 500 278 556 500 722 500 500 500 334 260 334 584 750",
    "556 750 222 556 333 1000 556 556 333 1000 667 333 1000 750 611 750",
    "750 222 222 333 333 350 556 1000 333 1000 500 333 944 750 500 667",
    "278 333 556 556 556 556 260 556 333 737 370 556 584 333 737 552",
    "400 549 333 333 333 576 537 278 333 333 365 556 834 834 834 611",
    "667 667 667 667 667 667 1000 722 667 667 667 667 278 278 278 278",
    "722 722 778 778 778 778 778 584 778 722 722 722 722 667 667 611",
    "556 556 556 556 556 556 889 500 556 556 556 556 278 278 278 278",
    "556 556 556 556 556 556 556 549 611 556 556 556 556 500 556 500",
};

// Objects 5 and 6 of a document whose first load is ("Fn1", "Arial", 0).
void AddArialRegular(ExpectedDocument& expected) {
    // Object 5 is the font dictionary: a header line, then one line for each width row (each with
    // a trailing space), then the closing "] >>" line. Object 6 is its descriptor, which object 5
    // refers to.
    std::vector<std::string> font = {
        "<< /Type /Font \r/Subtype /TrueType\r/Name /Fn1\r/BaseFont /Arial\r/FirstChar 32\r"
        "/LastChar 255\r/FontDescriptor 6 0 R\r/Encoding /WinAnsiEncoding\r/Widths ["};
    // 14 rows of 16 widths cover the 224 codes from /FirstChar 32 to /LastChar 255.
    for (const char* row : kArialRegularRows) {
        font.push_back(std::string(row) + " ");
    }
    font.push_back("] >>");
    expected.Object(5, font);
    expected.Object(6, {"<<\r/Type /FontDescriptor\r/FontName /Arial\r"
                        "/Flags 32 /FontBBox [-250 -221 1190 1000] /MissingWidth 272 /StemV 80 "
                        "/StemH 80 /ItalicAngle 0 /CapHeight 905 /XHeight 453 /Ascent 905 "
                        "/Descent -212 /Leading 150 /MaxWidth 992 /AvgWidth 441\r>>"});
}

// Each test writes golden.pdf in TestFolder(). The ScopedEnv members are built before SetUp and
// the test body, so their variables are in place when clsPaginor fills in the creation date.
class GoldenDocument : public ::testing::Test {
protected:
    void SetUp() override { File_ = (TestFolder() / "golden.pdf").string(); }

    // Uses EXPECT rather than ASSERT, so a byte mismatch and a qpdf complaint are both reported
    // for the same file.
    void ExpectFile(const std::string& expected) {
        const std::string actual = ReadFile(File_);
        EXPECT_EQ(actual, expected);
        EXPECT_TRUE(PassesQpdfCheck(File_));
    }

    ScopedEnv Epoch_{"SOURCE_DATE_EPOCH", kEpoch};
    ScopedEnv Zone_{"TZ", "UTC"};
    std::string File_;
};

// With no page and no font, only objects 1 to 4 exist: /Count 0 and an empty /Kids.
TEST_F(GoldenDocument, NoPages) {
    clsPaginor pdf;
    ASSERT_TRUE(pdf.InitPDFFile(File_));
    pdf.ClosePDFFile();

    ExpectedDocument expected;
    const std::string bytes = expected.Finish("<<\r/ProcSet [/PDF /Text ]\r>>", 0, "");
    ExpectFile(bytes);
    // The header is 10 bytes, so object 1 starts at 10; four objects, size 5.
    EXPECT_NE(bytes.find("xref\r\n0 5\r\n0000000000 65535 f\r\n0000000010 00000 n\r\n"),
              std::string::npos);
    // Four objects plus the free entry 0 give /Size 5.
    EXPECT_NE(bytes.find("/Size 5\r"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "%%EOF\r\r\n");
}

// BeginPage returns the 1-based number of the page it opens, and Pages() counts closed pages.
TEST_F(GoldenDocument, TwoEmptyPages) {
    clsPaginor pdf;
    ASSERT_TRUE(pdf.InitPDFFile(File_));
    EXPECT_EQ(pdf.BeginPage(), 1);
    pdf.EndPage();
    EXPECT_EQ(pdf.BeginPage(), 2);
    pdf.EndPage();
    EXPECT_EQ(pdf.Pages(), 2);
    pdf.ClosePDFFile();

    ExpectedDocument expected;
    // Objects 1 to 4 are reserved, so the first page starts at 5. Each page uses three numbers, so
    // the second starts at 8.
    expected.Page(5, {});
    expected.Page(8, {});
    ExpectFile(expected.Finish("<<\r/ProcSet [/PDF /Text ]\r>>", 2, "5 0 R 8 0 R "));
}

// A font loaded before any page takes objects 5 and 6 and appears under /Font in the resources,
// even though no page uses it.
TEST_F(GoldenDocument, FirstFontObject) {
    clsPaginor pdf;
    ASSERT_TRUE(pdf.InitPDFFile(File_));
    pdf.LoadFont("Fn1", "Arial", 0);
    pdf.ClosePDFFile();

    ExpectedDocument expected;
    AddArialRegular(expected);
    ExpectFile(expected.Finish("<<\r/Font <<\r/Fn1 5 0 R \r>>\r/ProcSet [/PDF /Text ]\r>>", 0, ""));
}

// The calendar's set-up: centimetres, A4, no margin, portrait.
TEST_F(GoldenDocument, PageWithLineRectangleAndText) {
    clsPaginor pdf;
    pdf.ScaleMode(3);
    pdf.PaperSize(0);
    pdf.Margin(0);
    pdf.Orientation(0);
    // The expected title holds è as the single byte 0xE8, with the parentheses escaped.
    pdf.Title("Calendario (2024) è");
    ASSERT_TRUE(pdf.InitPDFFile(File_));
    pdf.LoadFont("Fn1", "Arial", 0);
    pdf.BeginPage();
    pdf.MoveTo(1, 1);
    pdf.LineTo(5, 1);
    pdf.Rectangle(2, 3, 4, 1.5f);
    pdf.DrawText(10, 20, "Gennaio", "Fn1", 12);
    pdf.EndPage();
    pdf.ClosePDFFile();

    // The font holds 5 and 6, so this page starts at 7.
    ExpectedDocument expected("Calendario \\(2024\\) \xe8");
    AddArialRegular(expected);
    // Centimetres become points at 72 / 2.54 and are written with at most three decimals and no
    // trailing zeros. For example, 1 cm gives 28.346, 1.5 cm gives 42.52 and 20 cm gives 566.929.
    // The "n" after the stroked line opens the rectangle as its own path.
    expected.Page(7, {"28.346 28.346 m", "141.732 28.346 l", "S", "n",
                      "56.693 85.039 113.386 42.52 re", "S", "BT", "/Fn1 12 Tf",
                      "283.465 566.929 Td", "(Gennaio) Tj", "ET"});
    ExpectFile(
        expected.Finish("<<\r/Font <<\r/Fn1 5 0 R \r>>\r/ProcSet [/PDF /Text ]\r>>", 1, "7 0 R "));
}

// Inches on Letter paper with a one-inch margin, turned to landscape.
TEST_F(GoldenDocument, BoxesInPointsAndRotation) {
    // In inches on Letter paper, the MediaBox is 612 x 792 points. A one-inch margin is 72 points
    // on each side, giving the CropBox 72 72 540 720. Landscape adds /Rotate 90 and leaves the
    // boxes unturned.
    clsPaginor pdf;
    pdf.ScaleMode(1);
    pdf.PaperSize(2);
    pdf.Margin(1);
    pdf.Orientation(1);
    ASSERT_TRUE(pdf.InitPDFFile(File_));
    pdf.ClosePDFFile();

    ExpectedDocument expected;
    ExpectFile(expected.Finish("<<\r/ProcSet [/PDF /Text ]\r>>", 0, "",
                               "/MediaBox [0 0 612 792]\r/CropBox [72 72 540 720]\r/Rotate 90"));
}

// Sizes given in centimetres are converted when they are set; an unknown paper code keeps
// the size, and an unknown unit turns every length into 0.
TEST_F(GoldenDocument, PageSetupUnits) {
    {
        // 21 x 29.7 cm gives 595.276 x 841.89. Code 9 leaves that size alone. The 0.5 cm margin is
        // 14.173, and the far corner is computed before rounding: 595.2756 - 14.1732 = 581.1024,
        // written as 581.102.
        clsPaginor pdf;
        pdf.ScaleMode(3);
        pdf.PaperWidth(21);
        pdf.PaperHeight(29.7f);
        pdf.PaperSize(9);
        pdf.Margin(0.5f);
        ASSERT_TRUE(pdf.InitPDFFile(File_));
        pdf.ClosePDFFile();
        ExpectedDocument expected;
        ExpectFile(expected.Finish("<<\r/ProcSet [/PDF /Text ]\r>>", 0, "",
                                   "/MediaBox [0 0 595.276 841.89]\r"
                                   "/CropBox [14.173 14.173 581.102 827.717]\r"));
    }
    {
        // ScaleMode is set first, so the 0 factor of the unknown unit applies to the margin, the
        // width and the line's point. The height was never set, so it keeps its default of 842.
        clsPaginor pdf;
        pdf.ScaleMode(7);
        pdf.Margin(1);
        pdf.PaperWidth(21);
        ASSERT_TRUE(pdf.InitPDFFile(File_));
        pdf.BeginPage();
        pdf.LineTo(5, 5);
        pdf.EndPage();
        pdf.ClosePDFFile();
        ExpectedDocument expected;
        expected.Page(5, {"0 0 l", "S"});
        const std::string bytes = expected.Finish("<<\r/ProcSet [/PDF /Text ]\r>>", 1, "5 0 R ",
                                                  "/MediaBox [0 0 0 842]\r/CropBox [0 0 0 842]\r");
        ExpectFile(bytes);
    }
}

} // namespace
