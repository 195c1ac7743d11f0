// Graphics-state and path operators in the page's content stream.

#include "PdfTestSupport.h"
#include "clsPaginor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace pdftest;
using Lines = std::vector<std::string>;

namespace {

// One check: name labels a failure, draw runs on a page, and expected is the content lines
// PageLines must return for it.
struct OperatorCase {
    const char* name;
    std::function<void(clsPaginor&)> draw;
    Lines expected;
};

// Uses EXPECT, so every case runs and a mismatch names its case.
void ExpectCases(const std::vector<OperatorCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(PageLines(c.draw), c.expected) << c.name;
    }
}

// From these cases: a non-negative colour is 0xBBGGRR, so 255 is red and 13434880 (0xCD0000) is
// blue 205, which gives 205 / 255 = 0.804. Zero gives the grey operator, not RGB. Values from -1
// to -255 are grey levels, e.g. -128 gives 128 / 255 = 0.502. Bits above the low 24 are dropped,
// so -16777216 becomes RGB black.
TEST(GraphicsState, ColoursLevelsAndLineStyle) {
    ExpectCases({
        {"stroke black", [](clsPaginor& p) { p.SetColorStroke(0); }, {"0 G"}},
        {"stroke red", [](clsPaginor& p) { p.SetColorStroke(255); }, {"1 0 0 RG"}},
        {"stroke grey", [](clsPaginor& p) { p.SetColorStroke(-128); }, {"0.502 G"}},
        {"fill blue 205", [](clsPaginor& p) { p.SetColorFill(13434880); }, {"0 0 0.804 rg"}},
        {"fill black", [](clsPaginor& p) { p.SetColorFill(0); }, {"0 g"}},
        {"fill white", [](clsPaginor& p) { p.SetColorFill(-255); }, {"1 g"}},
        {"fill white rgb", [](clsPaginor& p) { p.SetColorFill(16777215); }, {"1 1 1 rg"}},
        {"fill red 1", [](clsPaginor& p) { p.SetColorFill(1); }, {"0.004 0 0 rg"}},
        {"high byte ignored", [](clsPaginor& p) { p.SetColorFill(16777216 + 255); }, {"1 0 0 rg"}},
        {"multiple of 2^24", [](clsPaginor& p) { p.SetColorFill(-16777216); }, {"0 0 0 rg"}},
        {"dash cm",
         [](clsPaginor& p) {
             // Dash lengths are lengths: 0.05 cm is converted to 1.417 points.
             p.ScaleMode(3);
             p.SetDash(0.05f, 0.05f);
         },
         {"[1.417 1.417] 0 d"}},
        {"solid", [](clsPaginor& p) { p.SetDash(0, 0); }, {"[ ] 0 d"}},
        {"dash on only", [](clsPaginor& p) { p.SetDash(3); }, {"[3 0] 0 d"}},
        {"line width cm",
         [](clsPaginor& p) {
             p.ScaleMode(3);
             p.SetLineWidth(0.005f);
         },
         {"0.142 w"}},
        {"caps and joins",
         [](clsPaginor& p) {
             // Out-of-range caps (3, -1) and joins (3) write nothing; only the valid calls reach
             // the stream.
             p.SetLineCap(3);
             p.SetLineCap(-1);
             p.SetLineCap(1);
             p.SetLineJoin(3);
             p.SetLineJoin(2);
         },
         {"1 J", "2 j"}},
        {"miter limit not converted",
         [](clsPaginor& p) {
             // The miter limit is a ratio and is written unscaled. The 0.5 call writes no line.
             p.ScaleMode(3);
             p.SetMiterLimit(0.5f);
             p.SetMiterLimit(10);
         },
         {"10 M"}},
    });
}

// Colours below -255 throw before any operator is written, so the page stays empty.
TEST(GraphicsState, ColourBelowGreyRangeFailsBeforeWriting) {
    const Lines lines = PageLines([](clsPaginor& p) {
        EXPECT_THROW(p.SetColorStroke(-256), std::overflow_error);
        EXPECT_THROW(p.SetColorFill(-1000), std::overflow_error);
    });
    EXPECT_TRUE(lines.empty());
}

// The table gives, for each painting code 0 to 8, the operators after the line: 0 and 8 paint
// nothing, and codes 4 and 6 both fill.
TEST(PaintPath, EveryPaintingCode) {
    const Lines painted[] = {{}, {"S"}, {"h"}, {"h", "S"}, {"f"}, {"B"}, {"f"}, {"b"}, {}};
    for (int options = 0; options <= 8; ++options) {
        Lines expected = {"1 2 l"};
        expected.insert(expected.end(), painted[options].begin(), painted[options].end());
        EXPECT_EQ(PageLines([options](clsPaginor& p) { p.LineTo(1, 2, options); }), expected)
            << "Options " << options;
    }
}

// The comma operator in the first lambda simply runs MoveTo and then LineTo.
TEST(Paths, LinesCurvesRectanglesAndCircles) {
    ExpectCases({
        {"move and line",
         [](clsPaginor& p) { p.MoveTo(1, 2), p.LineTo(3, 4); },
         {"1 2 m", "3 4 l", "S"}},
        {"curve", [](clsPaginor& p) { p.Curve(1, 2, 3, 4, 5, 6, 0); }, {"1 2 3 4 5 6 c"}},
        {"rectangle",
         [](clsPaginor& p) { p.Rectangle(10, 20, 30, 40); },
         {"n", "10 20 30 40 re", "S"}},
        {"filled rectangle, centimetres",
         [](clsPaginor& p) {
             p.ScaleMode(3);
             // Option 4 fills the rectangle, and all four values are converted from centimetres.
             p.Rectangle(1, 2, 3, 4, 4);
         },
         {"n", "28.346 56.693 85.039 113.386 re", "f"}},
        {"circle",
         [](clsPaginor& p) { p.DrawCircle(100, 100, 10); },
         {"100 90 m", "105.5 90 110 94.5 110 100 c", "110 105.5 105.5 110 100 110 c",
          "94.5 110 90 105.5 90 100 c", "90 94.5 94.5 90 100 90 c", "S"}},
        {"rounded rectangle",
         [](clsPaginor& p) { EXPECT_EQ(p.Rectangle(0, 0, 10, 4, 1, 3), 2.0f); },
         {"n", "2 0 m", "8 0 l", "9.1 0 10 0.9 10 2 c", "10 2 l", "10 3.1 9.1 4 8 4 c", "2 4 l",
          "0.9 4 0 3.1 0 2 c", "0 2 l", "0 0.9 0.9 0 2 0 c", "S"}},
        {"rotated elliptic arc, one vertex",
         [](clsPaginor& p) { p.Arc(0, 0, 10, 0, 0, 0.5f, false, 90); },
         {"n", "0 0 m", "0 10 m", "0 10 l", "S"}},
    });
}

// The defaults draw 0 to 360 degrees in steps of 1. That gives "n", the centre "m", the start "m",
// 361 line vertices (0 to 360 inclusive) and "S": 365 lines.
TEST(Paths, FullCircleArcHas361Vertices) {
    const Lines lines = PageLines([](clsPaginor& p) { EXPECT_FALSE(p.Arc(100, 100, 10)); });
    ASSERT_EQ(lines.size(), 365u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
              (Lines{"n", "100 100 m", "110 100 m", "110 100 l"}));
    // 10 cos 1° = 9.998 and 10 sin 1° = 0.1745, written as 0.175.
    EXPECT_EQ(lines[4], "109.998 100.175 l"); // 1 degree
    EXPECT_EQ(lines[93], "100 110 l");        // 90 degrees
    EXPECT_EQ(lines[363], "110 100 l");       // 360 degrees, back at the start
    EXPECT_EQ(lines[364], "S");
}

// As a pie from 90 to 270 degrees in steps of 5, the arc has 180 / 5 + 1 = 37 vertices, no start
// "m", a line back to the centre and the stroke.
TEST(Paths, PieHalfDiscReturnsToCentre) {
    const Lines lines =
        PageLines([](clsPaginor& p) { EXPECT_TRUE(p.Arc(0, 0, 10, 90, 270, 1, true, 0, 5, 1)); });
    ASSERT_EQ(lines.size(), 2u + 37u + 2u);
    EXPECT_EQ(lines[0], "n");
    EXPECT_EQ(lines[1], "0 0 m");
    EXPECT_EQ(lines[2], "0 10 l");   // 90 degrees, no "m" for a pie
    // Index 20 is vertex 18, at 90 + 18 x 5 = 180 degrees.
    EXPECT_EQ(lines[20], "-10 0 l"); // 180 degrees
    EXPECT_EQ(lines[38], "0 -10 l"); // 270 degrees
    EXPECT_EQ(lines[39], "0 0 l");
    EXPECT_EQ(lines[40], "S");
}

// The next step, 135, passes the end angle 100, so the last vertex is 90. Painting code 5 fills
// and strokes ("B") and still adds a line back to the centre.
TEST(Paths, ArcEndsAtLastStepBeforeEndAngleAndFillingMakesAPie) {
    const Lines lines = PageLines([](clsPaginor& p) {
        EXPECT_TRUE(p.Arc(0, 0, 10, 0, 100, 1, false, 0, 45, 5)); // fill + stroke
    });
    // Vertices at 0, 45 and 90 degrees; 100 is not reached.
    EXPECT_EQ(lines, (Lines{"n", "0 0 m", "10 0 l", "7.071 7.071 l", "0 10 l", "0 0 l", "B"}));
}

// With a step of -90 the vertices are 180, 90 and 0; painting code 0 adds nothing after them.
TEST(Paths, ArcGoesBackwardsWithNegativeStep) {
    const Lines lines =
        PageLines([](clsPaginor& p) { p.Arc(0, 0, 10, 180, 0, 1, false, 0, -90, 0); });
    EXPECT_EQ(lines, (Lines{"n", "0 0 m", "-10 0 m", "-10 0 l", "0 10 l", "10 0 l"}));
}

// Whole degrees near the calendar's come from a table, other angles are computed: every
// vertex must lie at its own angle, whichever way it was found (a vertex off by one degree
// is 1.7 away on this radius).
TEST(Paths, ArcVerticesLieAtTheirAngles) {
    // The angles cross 360, run negative, start at a fraction, start at -0.0, run backwards and
    // lie far beyond one turn.
    const struct {
        float start, end;
        std::int16_t step;
    } arcs[] = {
        {-90, 90, 1},  {90, 270, 1},   {350, 370, 1},  {-370, -350, 1},
        {0.5f, 20, 1}, {-0.0f, 10, 1}, {720, 700, -1}, {1000.5f, 1010, 1},
    };
    constexpr double kRay = 100;
    for (const auto& arc : arcs) {
        const Lines lines = PageLines([&](clsPaginor& p) {
            p.Arc(0, 0, static_cast<float>(kRay), arc.start, arc.end, 1, true, 0, arc.step, 0);
        });
        ASSERT_GE(lines.size(), 4u) << arc.start;
        float angle = arc.start;
        // With the pie flag the first vertex is at index 2, since there is no start "m". The last
        // line is the return to the centre, so it is skipped.
        for (std::size_t i = 2; i + 1 < lines.size(); ++i, angle += arc.step) {
            double x = 0;
            double y = 0;
            ASSERT_EQ(std::sscanf(lines[i].c_str(), "%lf %lf l", &x, &y), 2) << lines[i];
            const double radians = angle * 3.141592653589793 / 180;
            // The tolerance 0.002 allows for the three decimals written.
            EXPECT_NEAR(x, kRay * std::cos(radians), 0.002) << arc.start << ": " << lines[i];
            EXPECT_NEAR(y, kRay * std::sin(radians), 0.002) << arc.start << ": " << lines[i];
        }
        // The count is "n", the centre "m", the vertices and the closing line. For example, 0.5 to
        // 20 truncates 19.5 to 19 and expects 23 lines for the 20 vertices 0.5 to 19.5.
        EXPECT_EQ(lines.size(), 4 + static_cast<std::size_t>((arc.end - arc.start) / arc.step))
            << arc.start;
    }
}

// A zero step throws before any operator, so nothing reaches the page.
TEST(Paths, ArcWithZeroStepFailsInsteadOfLoopingForever) {
    const Lines lines = PageLines([](clsPaginor& p) {
        EXPECT_THROW(p.Arc(0, 0, 10, 0, 360, 1, false, 0, 0), std::invalid_argument);
    });
    EXPECT_TRUE(lines.empty());
}

} // namespace
