/*
 * Checks what the calendar draws for a single day row, for whole month pages, for Italian month
 * names and for the version line. Each drawing test renders into a one-page PDF through the
 * PageDrawing fixture and reads back the first page's content stream. The stream is then checked
 * in one of three ways: as an operator sequence reduced by Shape, as positioned text items from
 * TextItems and ParseOps, or by counting exact lines. DrawDayRow and DrawMonthPage change the
 * JobState they are given, for example DayOfYear and WeekCount, so tests check that state after
 * drawing and rebuild it with StateOf2008 when a drawing must start fresh.
 */
#include "CalendarTestSupport.h"

#include "DayRow.h"
#include "MonthNames.h"
#include "MonthPage.h"
#include "clsPaginor.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace calendartest;
namespace chr = std::chrono;

namespace {

// A one-page document in centimetres with the calendar's three fonts; `draw` fills the page.
class PageDrawing : public ::testing::Test {
protected:
    // Every test gets its own temporary folder, and each drawing is written to page.pdf inside it,
    // so a second DrawOnePage in the same test overwrites the first file.
    PageDrawing() : folder_("month-page") {}

    // The page is ended and the file closed before it is read back, because the stream is parsed
    // from the written file. When no page stream is found the result is empty, so a failed drawing
    // shows up as a mismatch rather than a crash.
    template <typename Draw> std::string DrawOnePage(Draw draw) {
        const fs::path path = folder_.path() / "page.pdf";
        clsPaginor pdf;
        EXPECT_TRUE(BeginCalendarPage(pdf, path));
        draw(pdf);
        pdf.EndPage();
        pdf.ClosePDFFile();
        const auto streams = PageStreams(ReadFile(path));
        return streams.empty() ? std::string{} : streams[0];
    }

    static std::vector<std::string> Lines(const std::string& stream) {
        std::vector<std::string> lines;
        std::istringstream in(stream);
        std::string line;
        while (std::getline(in, line)) {
            // A trailing '\r' is dropped so that streams written with CRLF line ends still compare
            // equal to the expected strings.
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            lines.push_back(line);
        }
        return lines;
    }

    // The lines with coordinates reduced to their operator, so that a sequence can be
    // written down: "m", "l", "c", "Td" stand for any operands; runs of "l" become "l*N".
    static std::vector<std::string> Shape(const std::string& stream) {
        std::vector<std::string> shape;
        for (const std::string& line : Lines(stream)) {
            // For a line without a space, rfind returns npos, and npos + 1 wraps to 0, so the
            // whole line becomes its operator; "BT" and "S" therefore stay as they are. With a
            // space, "2.4 3.1 m" gives "m".
            const std::string op = line.substr(line.rfind(' ') + 1);
            if (op == "m" || op == "c" || op == "Td") {
                shape.push_back(op);
            } else if (op == "l") {
                // Consecutive "l" lines merge into one counter: three in a row give "l*1", then
                // "l*2", then "l*3". Any other line in between starts a new run.
                if (!shape.empty() && shape.back().starts_with("l*")) {
                    shape.back() = "l*" + std::to_string(std::stoi(shape.back().substr(2)) + 1);
                } else {
                    shape.push_back("l*1");
                }
            } else {
                // All other operators keep their whole line, operands included, so colours, line
                // widths, fonts, scalings and shown strings are compared exactly.
                shape.push_back(line);
            }
        }
        return shape;
    }

    // Puts a backslash before each backslash and parenthesis, as PDF literal strings require, so
    // "(x)" becomes "\(x\)" while "Dell'Angelo" is unchanged.
    static std::string Escaped(const std::string& text) {
        std::string out;
        for (const char c : text) {
            if (c == '\\' || c == '(' || c == ')') {
                out += '\\';
            }
            out += c;
        }
        return out;
    }

    // The expected shape of one text object keeps the font line verbatim, reduces the position to
    // "Td" and shows the escaped string with Tj. It assumes each text sits in its own BT/ET pair
    // with a single Td.
    static std::vector<std::string> Text(const std::string& font, const std::string& text) {
        return {"BT", font + " Tf", "Td", "(" + Escaped(text) + ") Tj", "ET"};
    }

    static std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts) {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    TempFolder folder_;
};

// Turns on every option the drawing reads; each test then switches off the options it does not
// want.
CalendarOptions AllOptions() {
    CalendarOptions o;
    o.chkFasiSoleLuna = o.chkNote = o.chkPrintColor = o.chkPrintMese_P_S = true;
    o.chkProgressivi = o.chkTesto3D = o.chkZodiaco = true;
    return o;
}

JobState StateOf2008() {
    JobState state;
    state.DaysInYear = 366;
    state.EasterSunday = chr::year{2008} / chr::March / 23;
    state.EasterMonday = chr::year{2008} / chr::March / 24;
    return state;
}

// A move followed by four curve segments, then a stroke.
const std::vector<std::string> kCircleStroked = {"m", "c", "c", "c", "c", "S"};

// ---------------------------------------------------------------------------------------
// Day rows

// Epiphany 2008 is a Sunday: a red day with a label, here in black-and-white printing with
// every option on and a first-quarter moon.
TEST_F(PageDrawing, DayRowOfARedDayInBlackAndWhite) {
    CalendarOptions options = AllOptions();
    options.chkPrintColor = false;
    options.chkTurno = true;
    JobState state = StateOf2008();
    // With DayOfYear 6 and 366 days in 2008, the row prints "6 - 360", that is 366 minus 6.
    state.DayOfYear = 6;
    state.ShiftEntries = {"1", "  Notte lunga ", ""};
    state.ShiftIndex = 1;
    state.ShiftLast = 1;
    MoonSlots slots{};
    slots[1] = {6, 41};
    const double x0 = 2.4;
    const double y = RowY(6);

    const std::string stream = DrawOnePage([&](clsPaginor& pdf) {
        DrawDayRow(pdf, chr::year{2008} / chr::January / 6, x0, y, options, state, slots);
    });

    // In black-and-white a red day gets a grey box behind the row, and its number and weekday are
    // drawn twice, first as a grey shadow and then in black. After that come the label at 75
    // scaling, the day of year, and the shift entry ShiftEntries[1] with its spaces trimmed. The
    // row ends with a filled path and a stroked circle.
    const auto expected = Join({
        {"34.016 w", "0.863 0.863 0.863 RG", "m", "l*1", "S", "0.142 w", "0 G"},
        {"0.753 0.753 0.753 rg"},
        Text("/Fn3 28", "6"),
        Text("/Fn1 14", "Dom"),
        {"0 g"},
        Text("/Fn3 28", "6"),
        Text("/Fn1 14", "Dom"),
        {"0 g", "75 Tz"},
        Text("/Fn1 9", "Epifania"),
        {"100 Tz", "0 g"},
        Text("/Fn1 8", "6 - 360"),
        {"80 Tz"},
        Text("/Fn3 12", "Notte lunga"),
        {"100 Tz", "0 G", "n", "m", "l*182", "f"},
        kCircleStroked,
        {"140 Tz", "100 Tz"},
    });
    EXPECT_EQ(Shape(stream), expected);
    // A Sunday leaves the week count at 0.
    EXPECT_EQ(state.WeekCount, 0);
    EXPECT_EQ(state.ZodiacText, "");

    // The seven texts come in drawing order: number shadow, weekday shadow, number, weekday,
    // label, day of year, shift entry. Comparing indices 1 and 3 shows the weekday shadow sits
    // 0.03 cm right of the weekday and 0.03 cm below it.
    const auto texts = TextItems(ParseOps(stream));
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_NEAR(texts[1].x, x0 + 1.33, 1e-3); // weekday shadow
    EXPECT_NEAR(texts[1].y, y + 0.27, 1e-3);
    EXPECT_NEAR(texts[0].y, y - 0.05, 1e-3); // day number shadow
    EXPECT_NEAR(texts[2].y, y, 1e-3);
    EXPECT_NEAR(texts[3].x, x0 + 1.3, 1e-3);
    EXPECT_NEAR(texts[3].y, y + 0.3, 1e-3);
    EXPECT_NEAR(texts[4].x, x0 + 1.3, 1e-3); // label
    EXPECT_NEAR(texts[4].y, y - 0.2, 1e-3);
    EXPECT_NEAR(texts[5].y, y + 0.6, 1e-3);  // day of year
    EXPECT_NEAR(texts[6].y, y - 0.25, 1e-3); // shift entry
    EXPECT_LT(texts[5].x, x0 + 7.9);
}

// A Monday in colour printing: no box, a week number, and the day in the text colour.
TEST_F(PageDrawing, DayRowOfAMondayCountsTheWeek) {
    CalendarOptions options = AllOptions();
    options.chkTesto3D = false;
    options.chkFasiSoleLuna = false;
    options.chkZodiaco = false;
    JobState state = StateOf2008();
    state.TextColor = kBlueTextColor;
    // Day 7 of 2008 gives "7 - 359", and the first Monday gives "sett. 1" in the blue text colour
    // set after "0 g".
    state.DayOfYear = 7;
    state.WeekCount = 0;

    const std::string stream = DrawOnePage([&](clsPaginor& pdf) {
        DrawDayRow(pdf, chr::year{2008} / chr::January / 7, 2.4, RowY(7), options, state, {});
    });
    const auto expected = Join({
        Text("/Fn3 28", "7"),
        Text("/Fn1 14", "Lun"),
        {"0 g", "0 0 0.804 rg"},
        Text("/Fn1 8", "7 - 359"),
        Text("/Fn1 8", "sett. 1"),
    });
    EXPECT_EQ(Shape(stream), expected);
    // Drawing the Monday moves the week count from 0 to 1.
    EXPECT_EQ(state.WeekCount, 1);

    // Without day numbers the week count stands still.
    options.chkProgressivi = false;
    DrawOnePage([&](clsPaginor& pdf) {
        DrawDayRow(pdf, chr::year{2008} / chr::January / 14, 2.4, RowY(14), options, state, {});
    });
    EXPECT_EQ(state.WeekCount, 1);
}

TEST_F(PageDrawing, RedDayInColourHasRedFillAndNoBox) {
    CalendarOptions options = AllOptions();
    options.chkTesto3D = false;
    options.chkProgressivi = options.chkFasiSoleLuna = options.chkZodiaco = false;
    JobState state = StateOf2008();
    const std::string stream = DrawOnePage([&](clsPaginor& pdf) {
        DrawDayRow(pdf, chr::year{2008} / chr::December / 25, 10.8, RowY(25), options, state, {});
    });
    // In colour printing the only sign of a red day is a single red fill before the number; there
    // is no box and no shadow.
    const auto expected = Join({
        {"1 0 0 rg"},
        Text("/Fn3 28", "25"),
        Text("/Fn1 14", "Gio"),
        {"0 g", "75 Tz"},
        Text("/Fn1 9", "Natale"),
        {"100 Tz", "0 g"},
    });
    EXPECT_EQ(Shape(stream), expected);
}

TEST_F(PageDrawing, ZodiacNameOnlyOnTheFirstDayOfThePeriod) {
    CalendarOptions options;
    options.chkZodiaco = true;
    JobState state = StateOf2008();
    state.MoonOffset = 1.45;
    state.SideOffset = 1.0;
    std::vector<std::string> drawn;
    const std::string stream = DrawOnePage([&](clsPaginor& pdf) {
        for (unsigned day = 19; day <= 22; ++day) {
            DrawDayRow(pdf, chr::year{2008} / chr::March / day, 10.8, RowY(day), options, state,
                       {});
        }
    });
    // Only texts of size 8 are collected. Across the rows of 19 to 22 March, only the row of 20
    // March carries one, "Ariete", 0.6 cm above that row, and ZodiacText is empty again
    // afterwards.
    for (const auto& t : TextItems(ParseOps(stream))) {
        if (t.size == 8) {
            drawn.push_back(t.text);
            EXPECT_NEAR(t.y, RowY(20) + 0.6, 1e-3);
        }
    }
    EXPECT_EQ(drawn, std::vector<std::string>{"Ariete"});
    EXPECT_EQ(state.ZodiacText, "");
}

TEST(ShiftEntryScaling, FollowsTheLength) {
    struct Case {
        std::size_t characters;
        float scaling;
    };
    // The cases mark the step edges: up to 5 characters give 150, 6 to 8 give 100, and 9 or more
    // give 80.
    for (const Case c : {Case{0, 150}, Case{1, 150}, Case{5, 150}, Case{6, 100}, Case{8, 100},
                         Case{9, 80}, Case{10, 80}}) {
        EXPECT_EQ(ShiftEntryScaling(c.characters), c.scaling) << c.characters;
    }
}

// ---------------------------------------------------------------------------------------
// Whole pages

TEST_F(PageDrawing, PageBeginsWithMarkTitleAndRules) {
    JobState state = StateOf2008();
    const std::string stream =
        DrawOnePage([&](clsPaginor& pdf) { DrawMonthPage(pdf, 2008, 1, AllOptions(), state); });
    const auto shape = Shape(stream);
    // Only the start of the page is compared. It holds a stroked circle, a dashed rule followed by
    // a dash reset, the title drawn twice at 140 scaling (a grey shadow, then black), and three
    // rules.
    const auto expected = Join({
        {"0.142 w", "0 g"},
        kCircleStroked,
        {"[1.417 1.417] 0 d", "m", "l*1", "S", "[ ] 0 d", "140 Tz", "0.753 0.753 0.753 rg"},
        Text("/Fn3 40", "GENNAIO 2008"),
        {"0 g"},
        Text("/Fn3 40", "GENNAIO 2008"),
        {"100 Tz", "m", "l*1", "S", "m", "l*1", "S", "0.627 0.627 0.627 RG", "m", "l*1", "S"},
    });
    ASSERT_GE(shape.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(shape.begin(), shape.begin() + expected.size()), expected);
    // After the January page the state's DayOfYear is 31, January's day count.
    EXPECT_EQ(state.DayOfYear, 31);
}

TEST_F(PageDrawing, PageEndsWithFootVersionSideColumnsSunAndNotes) {
    JobState state = StateOf2008();
    // The count starts at 59, the days of January and February 2008 (31 + 29), as it would stand
    // after those two pages.
    state.DayOfYear = 59;
    const std::string stream =
        DrawOnePage([&](clsPaginor& pdf) { DrawMonthPage(pdf, 2008, 3, AllOptions(), state); });
    const auto shape = Shape(stream);
    const std::string version = "(" + Escaped(VersionLine()) + ") Tj";
    const auto at = std::find(shape.begin(), shape.end(), version);
    ASSERT_NE(at, shape.end());

    // Divider, foot rule, version line; then the side columns' headers.
    const auto foot = Join({
        {"0.627 0.627 0.627 RG", "m", "l*1", "S", "0 G", "m", "l*1", "S", "0.51 0.51 0.51 rg"},
        Text("/Fn1 7", VersionLine()),
        {"0 g"},
        Text("/Fn3 9", "FEB 08"),
        Text("/Fn3 9", "APR 08"),
        Text("/Fn3 9", "1"),
        Text("/Fn1 8", "Ven"),
        {"0 g"},
    });
    // In the foot fragment, the version's Tj sits at index 12: nine rule and colour lines, then
    // BT, Tf and Td. So the fragment begins 12 entries before it.
    const auto begin = at - 12;
    ASSERT_GE(shape.end() - begin, static_cast<long>(foot.size()));
    EXPECT_EQ(std::vector<std::string>(begin, begin + foot.size()), foot);

    // Sun box and notes close the page.
    const auto sunRays = Join({{"m", "l*1", "S"},
                               {"m", "l*1", "S"},
                               {"m", "l*1", "S"},
                               {"m", "l*1", "S"},
                               {"m", "l*1", "S"},
                               {"m", "l*1", "S"}});
    // The sun box is drawn twice, first in white and then in red, each time with six rays and a
    // filled then stroked outline. Then come sunrise and sunset times for the 1st, 10th and 20th,
    // and finally the notes heading with its entries at 80 scaling.
    const auto tail = Join({
        {"1 1 1 rg"},
        sunRays,
        {"n", "m", "l*182", "f", "n", "m", "l*182", "S", "0 g"},
        {"0.961 0 0 rg"},
        sunRays,
        {"n", "m", "l*182", "f", "n", "m", "l*182", "S", "0 g"},
        Text("/Fn1 8", "01  6:36       17:49"),
        Text("/Fn1 8", "10  6:21       18:00"),
        Text("/Fn1 8", "20  6:04       18:12"),
        {"160 Tz"},
        Text("/Fn1 7", "ora solare"),
        {"100 Tz"},
        Text("/Fn4 8", "Ricorda..."),
        {"80 Tz"},
        Text("/Fn4 8", "\x95 8 festa delle donne"),
        {"80 Tz"},
        Text("/Fn4 8", "\x95 19 festa del pap\xe0"),
        {"80 Tz"},
        Text("/Fn4 8", "\x95 21 inizio primavera"),
        {"80 Tz"},
        Text("/Fn4 8", "\x95 Ultima domenica del mese inizio ora legale (aggiungere un'ora "
                       "all'orologio)"),
        {"100 Tz"},
    });
    ASSERT_GE(shape.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(shape.end() - tail.size(), shape.end()), tail);
}

TEST_F(PageDrawing, EveryMonthHasSixteenRowRulesAndOneRowPerDay) {
    CalendarOptions options = AllOptions();
    options.chkTesto3D = false;
    JobState state = StateOf2008();
    for (unsigned month : {2u, 4u, 12u}) {
        const std::string stream =
            DrawOnePage([&](clsPaginor& pdf) { DrawMonthPage(pdf, 2008, month, options, state); });
        const auto lines = Lines(stream);
        const unsigned days =
            static_cast<unsigned>((chr::year{2008} / chr::month{month} / chr::last).day());
        // Every month is expected to set the grey stroke colour exactly 17 times, however many
        // days it has.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "0.627 0.627 0.627 RG"), 17) << month;
        // There is one 28-point number font per day of the month, which is 29 for February 2008.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "/Fn3 28 Tf"), days) << month;
    }
    // The same state is reused across the three pages, so DayOfYear adds up their days: 29 + 30 +
    // 31 = 90.
    EXPECT_EQ(state.DayOfYear, 29 + 30 + 31);
}

TEST_F(PageDrawing, RedDaysOfJanuary2008AndItsNeighbours) {
    // Main grid: 1, 6, 13, 20, 27 January. December 2007: the Sundays 2, 9, 16, 23, 30 and
    // 8, 25, 26; February 2008: the Sundays 3, 10, 17, 24.
    CalendarOptions options = AllOptions();
    options.chkPrintColor = false;
    JobState state = StateOf2008();
    auto lines =
        Lines(DrawOnePage([&](clsPaginor& pdf) { DrawMonthPage(pdf, 2008, 1, options, state); }));
    // In black-and-white the five red days of the grid get wide boxes, and the 8 + 4 red days of
    // the side columns get narrower ones.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "34.016 w"), 5);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "14.173 w"), 8 + 4);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "1 0 0 rg"), 0);

    options.chkPrintColor = true;
    // The state is rebuilt so the colour page starts from the same DayOfYear as the
    // black-and-white one.
    state = StateOf2008();
    lines =
        Lines(DrawOnePage([&](clsPaginor& pdf) { DrawMonthPage(pdf, 2008, 1, options, state); }));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "34.016 w"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "14.173 w"), 0);
    // A red day of the grid sets red twice: before its shadow and after it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "1 0 0 rg"), 2 * 5 + 8 + 4);
}

TEST_F(PageDrawing, MonthWithoutNotesPrintsNoHeading) {
    JobState state = StateOf2008();
    const auto lines = Lines(
        DrawOnePage([&](clsPaginor& pdf) { DrawMonthPage(pdf, 2008, 4, AllOptions(), state); }));
    // April 2008 has no notes, so there is no heading, and the stream ends with the scaling reset.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "(Ricorda...) Tj"), 0);
    EXPECT_EQ(lines.back(), "100 Tz");
}

// ---------------------------------------------------------------------------------------
// Month names

TEST(MonthNames, ItalianTitlesAndHeaders) {
    // Titles use the full uppercase name and the four-digit year. Side headers use an uppercase
    // three-letter abbreviation and the year's last two digits, so 1582 gives "82" and 2942 gives
    // "42".
    EXPECT_EQ(MonthTitle(chr::year{2008} / chr::January / 1), "GENNAIO 2008");
    EXPECT_EQ(MonthTitle(chr::year{1583} / chr::September / 1), "SETTEMBRE 1583");
    EXPECT_EQ(SideColumnHeader(chr::year{2007} / chr::December / 1), "DIC 07");
    EXPECT_EQ(SideColumnHeader(chr::year{1582} / chr::December / 1), "DIC 82");
    EXPECT_EQ(SideColumnHeader(chr::year{2942} / chr::January / 1), "GEN 42");
    const char* const names[] = {"gennaio",   "febbraio", "marzo",    "aprile",
                                 "maggio",    "giugno",   "luglio",   "agosto",
                                 "settembre", "ottobre",  "novembre", "dicembre"};
    for (unsigned m = 1; m <= 12; ++m) {
        EXPECT_EQ(MonthName(chr::month{m}), names[m - 1]);
        // Each abbreviation is expected to be the first three letters of the lowercase name.
        EXPECT_EQ(MonthAbbreviation(chr::month{m}), std::string(names[m - 1]).substr(0, 3));
    }
}

TEST(VersionLine, StartsWithTheVersionAndASpace) {
    const std::string line = VersionLine();
    // The line must start with the version prefix and a space, and must carry more text after it.
    EXPECT_TRUE(line.starts_with("Almarion (Vers.1.2.0) ")) << line;
    EXPECT_GT(line.size(), std::string("Almarion (Vers.1.2.0) ").size());
}

} // namespace
