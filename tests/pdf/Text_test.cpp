// Fonts, text width, text objects and the text-state operators.

#include "PdfTestSupport.h"
#include "Windows1252.h"
#include "clsPaginor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace pdftest;
using Lines = std::vector<std::string>;

namespace {

// A writer with an open document and Arial regular as "Fn1" (objects 5 and 6).
class TextFixture : public ::testing::Test {
protected:
    // Each test starts with an open file and Fn1 loaded, so Length works before any page is begun.
    void SetUp() override {
        File_ = (TestFolder() / "text.pdf").string();
        ASSERT_TRUE(Pdf_.InitPDFFile(File_));
        Pdf_.LoadFont("Fn1", "Arial", 0);
    }

    // Closes the document and returns its bytes; qpdf must accept it.
    std::string Finish() {
        Pdf_.ClosePDFFile();
        // EXPECT, not ASSERT, so the bytes are still returned and the caller's checks still run.
        EXPECT_TRUE(PassesQpdfCheck(File_));
        return ReadFile(File_);
    }

    // Runs `draw` between BeginPage and EndPage, closes the document and returns the first content
    // stream split at CR LF, so a test sees only the operators its own drawing wrote.
    Lines PageOf(const std::function<void()>& draw) {
        Pdf_.BeginPage();
        draw();
        Pdf_.EndPage();
        return SplitCrLf(FirstStream(Finish()));
    }

    clsPaginor Pdf_;
    std::string File_;
};

TEST_F(TextFixture, LengthOfTheDesignExamples) {
    EXPECT_EQ(Pdf_.Length("", "Fn1", 12), 0.0f);
    // Widths are in thousandths of the font size: "A" is 667 in Arial regular, so 667 × 10 / 1000
    // = 6.67.
    EXPECT_NEAR(Pdf_.Length("A", "Fn1", 10), 6.67f, 1e-5);
    EXPECT_NEAR(Pdf_.Length("A", "fn1", 10), 6.67f, 1e-5); // the lookup ignores case
    // a 556 + space 278 + b 556 = 1390, so 13.9 at size 10.
    EXPECT_NEAR(Pdf_.Length("a b", "Fn1", 10), 13.9f, 1e-5);
    EXPECT_NEAR(Pdf_.Length("\t", "Fn1", 1000), 272.0f, 1e-3); // below FirstChar: missing width
    EXPECT_EQ(Pdf_.Length("A", "Fn7", 10), 0.0f);              // never loaded
    Pdf_.ScaleMode(3);
    // Scale mode 3 gives centimetres: 6.67 points / 72 × 2.54.
    EXPECT_NEAR(Pdf_.Length("A", "Fn1", 10), 6.67 / 72 * 2.54, 1e-6);
}

TEST_F(TextFixture, LengthMeasuresWindows1252CodesAndRefusesCodeZero) {
    // è is 232 and the euro sign 128 in Windows-1252; both 556 in Arial regular. A
    // character outside the code page is measured as "?" (556).
    EXPECT_NEAR(Pdf_.Length("è€", "Fn1", 1000), 1112.0f, 1e-3);
    EXPECT_NEAR(Pdf_.Length("\xE2\x82\xBF", "Fn1", 1000), 556.0f, 1e-3); // bitcoin sign
    // The string is built with an explicit length of 3 because a literal would end at the NUL.
    EXPECT_THROW(Pdf_.Length(std::string("a\0b", 3), "Fn1", 10), std::out_of_range);
}

TEST_F(TextFixture, LengthFollowsSpacingAndScalingOfThePage) {
    const Lines lines = PageOf([&] {
        Pdf_.SetWordSpacing(2);
        // Word spacing adds 2 for the one space: 13.9 + 2 = 15.9.
        EXPECT_NEAR(Pdf_.Length("a b", "Fn1", 10), 15.9f, 1e-5);
        Pdf_.SetCharSpacing(1);
        // Character spacing adds 1 for each of the three characters, the space included: 15.9 + 3
        // = 18.9.
        EXPECT_NEAR(Pdf_.Length("a b", "Fn1", 10), 18.9f, 1e-5);
        Pdf_.SetTextHorizontalScaling(75);
        EXPECT_NEAR(Pdf_.Length("a b", "Fn1", 10), 18.9f * 0.75f, 1e-5);
        Pdf_.SetTextRenderingMode(3);
        // The expected lines hold a single "1 Tr": mode 3 writes no line of its own.
        Pdf_.SetTextRenderingMode(1);
    });
    EXPECT_EQ(lines, (Lines{"2 Tw", "1 Tc", "75 Tz", "1 Tr"}));
    // A new page starts again from no spacing and full width.
    clsPaginor next;
    // A second writer is needed because PageOf has already closed this fixture's document.
    std::string name = File_ + ".2.pdf";
    ASSERT_TRUE(next.InitPDFFile(name));
    next.LoadFont("Fn1", "Arial", 0);
    next.BeginPage();
    next.SetWordSpacing(5);
    next.EndPage();
    next.BeginPage();
    // After the new BeginPage the earlier word spacing of 5 no longer counts: back to 13.9.
    EXPECT_NEAR(next.Length("a b", "Fn1", 10), 13.9f, 1e-5);
    next.EndPage();
    next.ClosePDFFile();
}

TEST_F(TextFixture, DrawTextAlignmentAndRotation) {
    std::string standard = "Times New Roman";
    Pdf_.LoadFontStandard("Fn2", standard, 1);
    // LoadFontStandard rewrites its name argument, dropping the spaces.
    EXPECT_EQ(standard, "TimesNewRoman");
    const Lines lines = PageOf([&] {
        // The parentheses of the text are escaped with a backslash, and the size 10.5 is written
        // as given.
        Pdf_.DrawText(100, 200, "(1)", "Fn1", 10.5f);
        // A rotation is written as a Tm matrix of cos, sin, −sin, cos and the position; at 30°
        // that is 0.866 and 0.5, to three decimals.
        Pdf_.DrawText(100, 200, "x", "Fn1", 12, 0, 90);
        Pdf_.DrawText(100, 200, "x", "Fn1", 12, 0, 30);
        Pdf_.DrawText(100, 200, "x", "Fn1", 12, 0, -90);
        Pdf_.DrawText(100, 200, "10", "Fn2", 10, 1); // a standard font does not move
        // "10" is 1112 thousandths, so 11.12 points at size 10; half of that is 5.56, and 100 −
        // 5.56 = 94.44.
        Pdf_.DrawText(100, 200, "10", "Fn1", 10, 2); // centred: 5.56 points to the left
        Pdf_.ScaleMode(3);
        // 5 cm is 141.732 points; less the 11.12 width that gives 130.612. 1 cm is 28.346 points.
        Pdf_.DrawText(5, 1, "10", "Fn1", 10, 1); // right-aligned at 5 cm
    });
    const Lines expected = {
        "BT",           "/Fn1 10.5 Tf", "100 200 Td",
        "(\\(1\\)) Tj", "ET", //
        "BT",           "/Fn1 12 Tf",   "0 1 -1 0 100 200 Tm",
        "(x) Tj",       "ET", //
        "BT",           "/Fn1 12 Tf",   "0.866 0.5 -0.5 0.866 100 200 Tm",
        "(x) Tj",       "ET", //
        "BT",           "/Fn1 12 Tf",   "0 -1 1 0 100 200 Tm",
        "(x) Tj",       "ET", //
        "BT",           "/Fn2 10 Tf",   "100 200 Td",
        "(10) Tj",      "ET", //
        "BT",           "/Fn1 10 Tf",   "94.44 200 Td",
        "(10) Tj",      "ET", //
        "BT",           "/Fn1 10 Tf",   "130.612 28.346 Td",
        "(10) Tj",      "ET", //
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(TextFixture, TextIsWrittenAsWindows1252AndReadsBack) {
    const std::string text = "Festa è già qui: 5 € (sconto)";
    PageOf([&] { Pdf_.DrawText(50, 700, text, "Fn1", 14); });
    const std::string bytes = ReadFile(File_);
    // è, à and € become the single bytes E8, E0 and 80.
    EXPECT_NE(bytes.find("(Festa \xE8 gi\xE0 qui: 5 \x80 \\(sconto\\)) Tj\r\n"), std::string::npos);
    // Extracting the text maps those bytes back to the UTF-8 original.
    EXPECT_NE(ExtractText(File_).find(text), std::string::npos) << ExtractText(File_);
}

// Each TrueType font takes two objects, font and descriptor: Fn1 5–6, Fn3 7–8, Fn9 9–10 and Fn5
// 11–12; the standard Fn2 takes only 13. The resource dictionary lists the fonts in load order.
TEST_F(TextFixture, FontsTakeObjectNumbersAndIndexEntries) {
    std::string base = "Arial";
    // LoadFont upper-cases its name argument and drops its spaces; style 1 adds ",Bold" and style
    // 3 ",BoldItalic".
    Pdf_.LoadFont("Fn3", base, 1);
    EXPECT_EQ(base, "ARIAL");
    std::string symbol = "sym bol";
    Pdf_.LoadFont("Fn9", symbol, 3); // objects 9 and 10
    EXPECT_EQ(symbol, "SYMBOL");
    Pdf_.LoadFont("Fn5", "Courier New", 0); // measured as Arial
    Pdf_.LoadFontStandard("Fn2", "Helvetica", 1);
    EXPECT_NEAR(Pdf_.Length("A", "FN3", 10), 7.22f, 1e-5); // Arial bold
    EXPECT_NEAR(Pdf_.Length("A", "Fn9", 10), 7.22f, 1e-5); // Symbol
    EXPECT_NEAR(Pdf_.Length("A", "Fn5", 10), 6.67f, 1e-5); // Arial regular
    EXPECT_EQ(Pdf_.Length("A", "Fn2", 10), 0.0f);          // standard: no widths
    const std::string bytes = Finish();

    EXPECT_NE(bytes.find("7 0 obj\r\n<< /Type /Font \r/Subtype /TrueType\r/Name /Fn3\r"
                         "/BaseFont /Arial,Bold\r/FirstChar 32\r/LastChar 255\r"
                         "/FontDescriptor 8 0 R\r"),
              std::string::npos);
    // Symbol starts at code 30, not 32, so its widths begin with two 600s before the space's 250.
    EXPECT_NE(bytes.find("9 0 obj\r\n<< /Type /Font \r/Subtype /TrueType\r/Name /Fn9\r"
                         "/BaseFont /Symbol,BoldItalic\r/FirstChar 30\r/LastChar 255\r"
                         "/FontDescriptor 10 0 R\r/Encoding /WinAnsiEncoding\r/Widths [\r\n"
                         "600 600 250 333 713 500 549 833 778 439 333 333 500 549 250 549 \r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("494 494 \r\n494 600 \r\n] >>\r\nendobj\r\n10 0 obj\r\n<<\r/Type "
                         "/FontDescriptor\r/FontName /Symbol,BoldItalic\r/Flags 16454 "),
              std::string::npos);
    EXPECT_NE(bytes.find("/BaseFont /Arial\r/FirstChar 32"), bytes.rfind("/Name /Fn5")); // sanity
    EXPECT_NE(bytes.find("13 0 obj\r\n<< /Type /Font /Subtype /Type1 /Name /Fn2 "
                         "/BaseFont /Helvetica,Bold /Encoding /WinAnsiEncoding >>\r\n"),
              std::string::npos);
    EXPECT_NE(bytes.find("/Font <<\r/Fn1 5 0 R \r/Fn3 7 0 R \r/Fn9 9 0 R \r/Fn5 11 0 R \r"
                         "/Fn2 13 0 R \r>>\r"),
              std::string::npos);
}

// The style is checked only after the name argument has been rewritten. The failed font gets no
// object, so Fn4 still takes object 7.
TEST_F(TextFixture, StyleOutOfRangeFailsAndWritesNothing) {
    std::string base = "Times New Roman";
    EXPECT_THROW(Pdf_.LoadFont("Fn8", base, 4), std::out_of_range);
    EXPECT_EQ(base, "TIMESNEWROMAN");
    EXPECT_EQ(Pdf_.Length("A", "Fn8", 10), 0.0f);
    Pdf_.LoadFont("Fn4", "Arial", 2); // the failed font still took index 2
    EXPECT_NEAR(Pdf_.Length("A", "Fn4", 10), 6.67f, 1e-5);
    const std::string bytes = Finish();
    EXPECT_EQ(bytes.find("Fn8"), std::string::npos);
    EXPECT_NE(bytes.find("7 0 obj\r\n<< /Type /Font \r/Subtype /TrueType\r/Name /Fn4\r"
                         "/BaseFont /Arial,Italic\r"),
              std::string::npos);
}

// Width tables: the values singled out as telling, and the codes with no character.
TEST(FontWidths, TellingValuesOfEveryStyle) {
    const fs::path file = TestFolder() / "widths.pdf";
    clsPaginor pdf;
    std::string name = file.string();
    ASSERT_TRUE(pdf.InitPDFFile(name));
    for (int style = 0; style <= 3; ++style) {
        pdf.LoadFont("A" + std::to_string(style), "Arial", style);
        pdf.LoadFont("S" + std::to_string(style), "Symbol", style);
    }
    // Each code is turned into UTF-8 first because Length reads UTF-8; at size 1000 the result
    // equals the table value.
    const auto width = [&](const std::string& font, int code) {
        const std::string text = Windows1252ToUtf8(std::string(1, static_cast<char>(code)));
        return pdf.Length(text, font, 1000);
    };
    struct Case {
        const char* font;
        int code;
        float width;
    };
    const Case cases[] = {
        {"A0", ' ', 278}, {"A0", '!', 278},  {"A0", '\'', 191}, {"A0", '(', 333},  {"A0", '7', 556},
        {"A0", 64, 1015}, {"A0", 'A', 667},  {"A0", 'M', 833},  {"A0", 'W', 944},  {"A0", 'a', 556},
        {"A0", 'i', 222}, {"A0", 'm', 833},  {"A0", 128, 556},  {"A0", 133, 1000}, {"A0", 149, 350},
        {"A0", 160, 278}, {"A0", 169, 737},  {"A0", 215, 584},  {"A0", 247, 549},  {"A0", 255, 500},
        {"A1", ' ', 278}, {"A1", '!', 333},  {"A1", '\'', 238}, {"A1", '4', 556},  {"A1", 64, 975},
        {"A1", 'A', 722}, {"A1", 'a', 556},  {"A1", 'b', 611},  {"A1", 'i', 278},  {"A1", 255, 556},
        {"A2", 64, 1015}, {"A2", 255, 500},  {"A3", 64, 975},   {"A3", 255, 556},  {"S0", ' ', 250},
        {"S1", '!', 333}, {"S2", 34, 713},   {"S3", '0', 500},  {"S0", 'A', 722},  {"S0", 'a', 631},
        {"S0", 161, 620}, {"S0", 171, 1042}, {"S0", 188, 1000}, {"S0", 190, 1000}, {"S0", 214, 549},
        {"S0", 242, 274},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(width(c.font, c.code), c.width, 1e-3) << c.font << " code " << c.code;
    }
    for (int style = 0; style <= 3; ++style) {
        const std::string arial = "A" + std::to_string(style);
        const std::string symbol = "S" + std::to_string(style);
        EXPECT_NEAR(width(arial, 127), 750, 1e-3) << arial;
        // Code 31 lies below FirstChar and takes the style's missing width: 272 for regular, 259
        // for italic, 311 for the two bold styles.
        EXPECT_NEAR(width(arial, 31), style == 0 ? 272 : style == 2 ? 259 : 311, 1e-3) << arial;
        // Every one of these Symbol codes, across all four styles, is expected at 600.
        for (int code : {30, 31, 127, 128, 140, 150, 160, 240, 255}) {
            EXPECT_NEAR(width(symbol, code), 600, 1e-3) << symbol << " code " << code;
        }
    }
    pdf.ClosePDFFile();
    EXPECT_TRUE(PassesQpdfCheck(file));
}

} // namespace
