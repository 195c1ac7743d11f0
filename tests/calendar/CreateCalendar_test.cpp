/*
 * Runs the whole job through CreateCalendar in a private folder and inspects the PDF it writes:
 * page text through pdftotext, the raw content streams through the parsers of CalendarTestSupport,
 * and validity through qpdf. The CalendarJob fixture swaps the viewer launcher for a recorder and
 * the message hook for a collector, so each test can check the result fields, the launched paths
 * and the messages together. The tests cover whole years, all 256 option combinations, holidays,
 * week numbers, shift entries, moon symbols, colours, and failures in which no viewer may start.
 */
#include "CalendarTestSupport.h"

#include "MessageHook.h"
#include "Vazozodora.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace calendartest;

namespace {

// Every display option is on. chkTurno is on only when asked for, because the tests that ask for
// it write a shift file first.
CalendarOptions AllOptions(bool turno = false) {
    CalendarOptions o;
    o.chkFasiSoleLuna = o.chkNote = o.chkPrintColor = o.chkPrintMese_P_S = true;
    o.chkProgressivi = o.chkTesto3D = o.chkZodiaco = true;
    o.chkTurno = turno;
    return o;
}

// Titles in page order. The year tests look for each one followed by a space and the year, e.g.
// "MARZO 2008" on page 3.
const char* const kMonthTitles[] = {"GENNAIO",   "FEBBRAIO", "MARZO",    "APRILE",
                                    "MAGGIO",    "GIUGNO",   "LUGLIO",   "AGOSTO",
                                    "SETTEMBRE", "OTTOBRE",  "NOVEMBRE", "DICEMBRE"};

// A job in a private folder, with a launcher that only records and a hook that collects
// the messages.
class CalendarJob : public ::testing::Test {
protected:
    CalendarJob() : folder_("calendar-job") {
        environment_.outputFolder = folder_.Folder();
        // Records each path the job asks to open. When launcherWorks_ is false it fills the error
        // and returns false, which is how a failing opener is simulated.
        environment_.launchViewer = [this](const std::string& path, std::string* error) {
            launched_.push_back(path);
            if (!launcherWorks_ && error) {
                *error = "xdg-open: No such file or directory";
            }
            return launcherWorks_;
        };
        // Text and icon go into parallel vectors, so messages_[i] and icons_[i] belong to the same
        // message. The hook that was set before is kept so that it can be restored.
        previousHook_ = SetMessageHook([this](const std::string& text, MessageIcon icon) {
            messages_.push_back(text);
            icons_.push_back(icon);
        });
    }
    // Putting the previous hook back stops later code from writing through the captured this into
    // a fixture that no longer exists.
    ~CalendarJob() override { SetMessageHook(std::move(previousHook_)); }

    // CreateCalendar takes the options by reference and may change them (an unusable shift file
    // clears chkTurno). They are stored in options_ so the test can inspect what the job left.
    CalendarJobResult Run(std::int16_t year, CalendarOptions options) {
        options_ = options;
        return CreateCalendar(year, options_, environment_);
    }
    // The file the job writes when only outputFolder is set.
    fs::path Output() const { return folder_.path() / "Almarion.pdf"; }
    // One vector of positioned text items per page, in page order.
    std::vector<std::vector<TextItem>> PageTexts() const {
        std::vector<std::vector<TextItem>> pages;
        for (const auto& stream : PageStreams(ReadFile(Output()))) {
            pages.push_back(TextItems(ParseOps(stream)));
        }
        return pages;
    }
    // Points the environment at the file. It is read only by the next Run, so it must be written
    // before that call.
    fs::path WriteShiftFile(const std::string& content) {
        const fs::path file = folder_.path() / "Turno.txt";
        WriteFile(file, content);
        environment_.shiftFile = file.string();
        return file;
    }

    TempFolder folder_;
    CalendarJobEnvironment environment_;
    CalendarOptions options_;
    bool launcherWorks_ = true;
    std::vector<std::string> launched_;
    std::vector<std::string> messages_;
    std::vector<MessageIcon> icons_;
    MessageHook previousHook_;
};

// ---------------------------------------------------------------------------------------
// Whole years

struct YearCase {
    std::int16_t year;
    const char* firstDay; // day-of-year text of 1 January
    const char* lastDay;  // of 31 December
};

class CalendarYear : public CalendarJob, public ::testing::WithParamInterface<YearCase> {};

// Checks that the file is written, the viewer is launched once with the absolute path, no message
// appears, qpdf passes, the twelve pages carry their titles, and the first and last day counts are
// right. The count reads day of the year and days left: 2008 has 366 days, so 1 January shows "1 -
// 365" and 31 December "366 - 0".
TEST_P(CalendarYear, WritesTwelveCheckedPagesAndOpensTheViewer) {
    const YearCase c = GetParam();
    const CalendarJobResult result = Run(c.year, AllOptions());

    ASSERT_TRUE(result.written) << result.error;
    EXPECT_TRUE(result.viewerStarted);
    EXPECT_EQ(result.outputPath, Output().string());
    EXPECT_TRUE(messages_.empty());
    ASSERT_EQ(launched_.size(), 1u);
    EXPECT_EQ(launched_[0], fs::absolute(Output()).string());
    EXPECT_TRUE(QpdfCheckPasses(Output()));

    const std::string year = std::to_string(c.year);
    for (int page = 1; page <= 12; ++page) {
        EXPECT_NE(PageText(Output(), page).find(std::string(kMonthTitles[page - 1]) + " " + year),
                  std::string::npos)
            << "page " << page;
    }
    // Empty text for page 13 confirms that the file stops at twelve pages.
    EXPECT_EQ(PageText(Output(), 13), "");

    const auto pages = PageTexts();
    ASSERT_EQ(pages.size(), 12u);
    // RowTexts narrows the search to the row of that day, so the same text elsewhere on the page
    // does not count.
    EXPECT_TRUE(HasText(RowTexts(pages[0], 1), c.firstDay));
    EXPECT_TRUE(HasText(RowTexts(pages[11], 31), c.lastDay));
}

// 2008 is a leap year and 2009 a common one; 1583 and 2941 are the first and last years that the
// moon-phase window test accepts.
INSTANTIATE_TEST_SUITE_P(Years, CalendarYear,
                         ::testing::Values(YearCase{2008, "1 - 365", "366 - 0"},
                                           YearCase{2009, "1 - 364", "365 - 0"},
                                           YearCase{1583, "1 - 364", "365 - 0"},
                                           YearCase{2941, "1 - 364", "365 - 0"}),
                         [](const auto& info) { return "Year" + std::to_string(info.param.year); });

// The 256 combinations of the eight options, in eight groups of 32 so that they can run in
// parallel.
class OptionCombinations : public CalendarJob, public ::testing::WithParamInterface<unsigned> {};

TEST_P(OptionCombinations, EveryCombinationGivesAValidFile) {
    // Written once for the whole group, so every combination that sets chkTurno has a usable file.
    WriteShiftFile("2;M;P;S;R;Notte lunga;");
    // Group g runs bits g*32 to g*32+31; group 3, for example, covers 96..127. The eight groups
    // together cover 0..255 once each.
    for (unsigned bits = GetParam() * 32; bits < (GetParam() + 1) * 32; ++bits) {
        CalendarOptions o;
        o.chkFasiSoleLuna = bits & 1;
        o.chkNote = bits & 2;
        o.chkPrintColor = bits & 4;
        o.chkPrintMese_P_S = bits & 8;
        o.chkProgressivi = bits & 16;
        o.chkTesto3D = bits & 32;
        o.chkTurno = bits & 64;
        o.chkZodiaco = bits & 128;
        o.TextColor = kBlueTextColor;
        ASSERT_TRUE(Run(2012, o).written) << "options " << bits;
        EXPECT_TRUE(QpdfCheckPasses(Output())) << "options " << bits;

        const auto streams = PageStreams(ReadFile(Output()));
        ASSERT_EQ(streams.size(), 12u) << "options " << bits;
        for (const auto& stream : streams) {
            const auto ops = ParseOps(stream);
            // Each text object opened with BT must be closed by ET in the same page stream.
            const auto bt =
                std::count_if(ops.begin(), ops.end(), [](const Op& op) { return op.op == "BT"; });
            const auto et =
                std::count_if(ops.begin(), ops.end(), [](const Op& op) { return op.op == "ET"; });
            EXPECT_EQ(bt, et) << "options " << bits;
            // Every scaled element sets 100 per cent again after itself.
            const auto lastTz =
                std::find_if(ops.rbegin(), ops.rend(), [](const Op& op) { return op.op == "Tz"; });
            // Each page needs at least one Tz, and the last one must set the scale back to 100.
            ASSERT_NE(lastTz, ops.rend());
            EXPECT_EQ(lastTz->nums.at(0), 100) << "options " << bits;
        }
    }
    EXPECT_TRUE(messages_.empty());
}

INSTANTIATE_TEST_SUITE_P(Groups, OptionCombinations, ::testing::Range(0u, 8u));

// ---------------------------------------------------------------------------------------
// What the pages say

TEST_F(CalendarJob, EasterOf2008IsInMarchOnly) {
    // In 2008 Easter Sunday falls on 23 March and Easter Monday on the 24th, so both names belong
    // on page 3 and neither on April's page.
    ASSERT_TRUE(Run(2008, AllOptions()).written);
    const std::string march = PageText(Output(), 3);
    const std::string april = PageText(Output(), 4);
    EXPECT_NE(march.find("Pasqua"), std::string::npos);
    EXPECT_NE(march.find("Dell'Angelo"), std::string::npos);
    EXPECT_EQ(april.find("Pasqua"), std::string::npos);
    EXPECT_EQ(april.find("Dell'Angelo"), std::string::npos);

    const auto pages = PageTexts();
    EXPECT_TRUE(HasText(RowTexts(pages[2], 23), "Pasqua"));
    EXPECT_TRUE(HasText(RowTexts(pages[2], 24), "Dell'Angelo"));
}

// Easter Monday 2011 coincides with Liberation Day on 25 April. The Easter name takes the row, and
// the liberation text is absent from the page.
TEST_F(CalendarJob, EasterMondayOn25April2011HidesLiberationDay) {
    ASSERT_TRUE(Run(2011, AllOptions()).written);
    const auto pages = PageTexts();
    EXPECT_TRUE(HasText(RowTexts(pages[3], 24), "Pasqua"));
    EXPECT_TRUE(HasText(RowTexts(pages[3], 25), "Dell'Angelo"));
    EXPECT_EQ(PageText(Output(), 4).find("Festa della liberazione"), std::string::npos);
}

TEST_F(CalendarJob, FirstWeekNumberStandsOnTheFirstMonday) {
    struct Case {
        std::int16_t year;
        unsigned firstMonday;
    };
    // 2008 begins on a Tuesday and 2009 on a Thursday, so their first Mondays are the 7th and the
    // 5th. Week 1 is labelled there, week 2 seven days later, and the days before carry no label.
    for (const Case c : {Case{2008, 7}, Case{2009, 5}}) {
        ASSERT_TRUE(Run(c.year, AllOptions()).written);
        const auto january = PageTexts().at(0);
        for (unsigned day = 1; day < c.firstMonday; ++day) {
            for (const auto& t : RowTexts(january, day)) {
                EXPECT_EQ(t.text.find("sett."), std::string::npos) << c.year << "-01-" << day;
            }
        }
        EXPECT_TRUE(HasText(RowTexts(january, c.firstMonday), "sett. 1")) << c.year;
        EXPECT_TRUE(HasText(RowTexts(january, c.firstMonday + 7), "sett. 2")) << c.year;
    }
}

TEST_F(CalendarJob, WithoutDayNumbersNoCountsAppear) {
    CalendarOptions o = AllOptions();
    // Clearing chkProgressivi removes both the week labels and the day counts such as "1 - 365".
    o.chkProgressivi = false;
    ASSERT_TRUE(Run(2008, o).written);
    const std::string january = PageText(Output(), 1);
    EXPECT_EQ(january.find("sett."), std::string::npos);
    EXPECT_EQ(january.find("1 - 365"), std::string::npos);
}

TEST_F(CalendarJob, ShiftEntriesRunAcrossTheMonthBoundary) {
    WriteShiftFile("3;A;B;C;D;E;\r\n"); // five entries, 1 January at the third
    const CalendarJobResult result = Run(2008, AllOptions(true));
    ASSERT_TRUE(result.written);
    EXPECT_FALSE(result.shiftUnusable);
    EXPECT_TRUE(options_.chkTurno);

    const auto pages = PageTexts();
    // Shift entries are the Fn3 texts at size 12 in a row. They are joined, so a second entry in
    // the row would show up as a longer string.
    auto shiftOf = [&](int page, unsigned day) {
        std::string found;
        for (const auto& t : RowTexts(pages.at(page), day)) {
            if (t.font == "Fn3" && t.size == 12) {
                found += t.text;
            }
        }
        return found;
    };
    // The entry for day n of the year is (2 + n - 1) mod 5 + 1. Day 1 gives 3 (C), day 4 gives 1
    // (A), and 1 February, day 32, gives 4 (D).
    EXPECT_EQ(shiftOf(0, 1), "C");
    EXPECT_EQ(shiftOf(0, 2), "D");
    EXPECT_EQ(shiftOf(0, 4), "A");
    EXPECT_EQ(shiftOf(0, 31), "C"); // day 31: (2 + 30) mod 5 + 1
    EXPECT_EQ(shiftOf(1, 1), "D");
    EXPECT_EQ(shiftOf(1, 2), "E");
    EXPECT_EQ(shiftOf(11, 31), "C"); // day 366: (2 + 365) mod 5 + 1
    EXPECT_NE(PageText(Output(), 2).find('D'), std::string::npos);
}

TEST_F(CalendarJob, UnusableShiftFileSwitchesTheOptionOffSilently) {
    // Starting at the fourth of only three entries makes the file unusable. The job then clears
    // chkTurno in the options it was given and shows no message.
    WriteShiftFile("4;A;B;C;");
    const CalendarJobResult first = Run(2008, AllOptions(true));
    ASSERT_TRUE(first.written);
    EXPECT_TRUE(first.shiftUnusable);
    EXPECT_FALSE(options_.chkTurno);
    EXPECT_TRUE(messages_.empty());
    const auto january = PageTexts().at(0);
    for (const auto& t : january) {
        EXPECT_FALSE(t.font == "Fn3" && t.size == 12) << t.text;
    }

    // The corrected file has no effect while the option stays off.
    WriteShiftFile("1;A;B;C;");
    // options_ now has chkTurno false, so this run shows that the corrected file is not read while
    // the option stays off.
    CalendarOptions stillOff = options_;
    ASSERT_TRUE(CreateCalendar(2008, stillOff, environment_).written);
    const auto januaryAgain = PageTexts().at(0);
    for (const auto& t : januaryAgain) {
        EXPECT_FALSE(t.font == "Fn3" && t.size == 12) << t.text;
    }
}

TEST_F(CalendarJob, NotesAndSunBoxFollowTheirOptions) {
    // All four combinations of notes and ephemerides are tried. March is used because it has
    // notes, and January must never show the notes heading.
    for (const bool notes : {false, true}) {
        for (const bool ephemerides : {false, true}) {
            CalendarOptions o = AllOptions();
            o.chkNote = notes;
            o.chkFasiSoleLuna = ephemerides;
            ASSERT_TRUE(Run(2008, o).written);
            const std::string march = PageText(Output(), 3);
            const std::string january = PageText(Output(), 1);
            EXPECT_EQ(march.find("Ricorda...") != std::string::npos, notes);
            EXPECT_EQ(march.find("festa delle donne") != std::string::npos, notes);
            EXPECT_EQ(march.find("ora solare") != std::string::npos, ephemerides);
            EXPECT_EQ(march.find("6:36") != std::string::npos, ephemerides);
            EXPECT_EQ(january.find("Ricorda..."), std::string::npos); // January has no notes
        }
    }
}

TEST_F(CalendarJob, SideColumnsShowTheNeighbouringMonths) {
    // With chkPrintMese_P_S the side columns name the previous and next month with a two-digit
    // year, and on the January and December pages they cross into the neighbouring year.
    ASSERT_TRUE(Run(2008, AllOptions()).written);
    EXPECT_NE(PageText(Output(), 1).find("DIC 07"), std::string::npos);
    EXPECT_NE(PageText(Output(), 1).find("FEB 08"), std::string::npos);
    EXPECT_NE(PageText(Output(), 12).find("GEN 09"), std::string::npos);

    CalendarOptions o = AllOptions();
    o.chkPrintMese_P_S = false;
    ASSERT_TRUE(Run(2008, o).written);
    EXPECT_EQ(PageText(Output(), 1).find("DIC 07"), std::string::npos);
}

// ---------------------------------------------------------------------------------------
// Colours

TEST_F(CalendarJob, BlackAndWhitePrintingForcesBlackText) {
    // Fill operators as written in the stream. Without chkPrintColor neither may appear anywhere
    // in the file.
    const std::string blueFill = "0 0 0.804 rg";
    const std::string redFill = "1 0 0 rg";
    CalendarOptions o = AllOptions();
    o.TextColor = kBlueTextColor;
    ASSERT_TRUE(Run(2008, o).written);
    std::string file = ReadFile(Output());
    EXPECT_NE(file.find(blueFill), std::string::npos);
    EXPECT_NE(file.find(redFill), std::string::npos);

    o.chkPrintColor = false;
    ASSERT_TRUE(Run(2008, o).written);
    file = ReadFile(Output());
    EXPECT_EQ(file.find(blueFill), std::string::npos);
    EXPECT_EQ(file.find(redFill), std::string::npos);
    EXPECT_EQ(o.TextColor, kBlueTextColor); // the window's choice itself is kept
}

// ---------------------------------------------------------------------------------------
// Moon symbols of January 2008: new moon on the 8th, first quarter on the 15th, full moon
// on the 22nd, last quarter on the 30th.

struct Shape {
    char kind; // 'c' circle, 'p' pie (half disc)
    std::string paint;
    double cx, cy;         // cm
    double startX, startY; // pie: first vertex relative to the centre, cm
};

// Recognises the two shapes the moon symbols are drawn with from runs of consecutive operators and
// skips past each run, so the shapes come out in stream order.
std::vector<Shape> Shapes(const std::vector<Op>& ops) {
    std::vector<Shape> shapes;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        // Circle: m (bottom point), four c, paint.
        if (ops[i].op == "m" && i + 5 < ops.size() && ops[i + 1].op == "c" &&
            ops[i + 2].op == "c" && ops[i + 3].op == "c" && ops[i + 4].op == "c") {
            // The circle starts at its bottom point, and the end point of the second curve
            // (nums[5]) is its top, so the centre is their midpoint: a bottom at 15.2 and a top at
            // 15.6 give 15.4.
            const double x = ops[i].nums[0] / kPointsPerCm;
            const double bottom = ops[i].nums[1] / kPointsPerCm;
            const double top = ops[i + 2].nums[5] / kPointsPerCm;
            shapes.push_back({'c', ops[i + 5].op, x, (bottom + top) / 2, 0, 0});
            i += 5;
            continue;
        }
        // Pie: n, m centre, l vertices, l centre, paint.
        if (ops[i].op == "n" && i + 2 < ops.size() && ops[i + 1].op == "m" &&
            ops[i + 2].op == "l") {
            // Steps over every l, so ops[j] is the paint operator after the last vertex. A pie at
            // the very end of the stream gets an empty paint.
            std::size_t j = i + 2;
            while (j < ops.size() && ops[j].op == "l") {
                ++j;
            }
            const double cx = ops[i + 1].nums[0] / kPointsPerCm;
            const double cy = ops[i + 1].nums[1] / kPointsPerCm;
            shapes.push_back({'p', j < ops.size() ? ops[j].op : "", cx, cy,
                              ops[i + 2].nums[0] / kPointsPerCm - cx,
                              ops[i + 2].nums[1] / kPointsPerCm - cy});
            // i now rests on the paint operator, and the loop's increment steps past it.
            i = j;
        }
    }
    return shapes;
}

TEST_F(CalendarJob, MoonSymbolsOfJanuary2008) {
    ASSERT_TRUE(Run(2008, AllOptions()).written);
    const auto streams = PageStreams(ReadFile(Output()));
    ASSERT_EQ(streams.size(), 12u);

    // Moon shapes: everything round in the grid, i.e. above the foot and below the title.
    std::vector<Shape> moons;
    for (const Shape& s : Shapes(ParseOps(streams[0]))) {
        // 3.0 and 25.8 cm bound the grid, which leaves out round shapes in the foot and the title.
        if (s.cy > 3.0 && s.cy < 25.8) {
            moons.push_back(s);
        }
    }
    // Moon centre: the column's left edge plus 6.3 cm, and 0.7 cm above the row baseline. For the
    // 22nd this gives (10.8 + 6.3, RowY(22) + 0.7) = (17.1, 18.2).
    auto centreX = [](unsigned day) { return (day <= 16 ? 2.4 : 10.8) + 6.3; };
    auto centreY = [](unsigned day) { return RowY(day) + 0.7; };
    auto at = [&](const Shape& s, unsigned day) {
        return std::abs(s.cx - centreX(day)) < 0.001 && std::abs(s.cy - centreY(day)) < 0.001;
    };

    ASSERT_EQ(moons.size(), 6u); // new: 1, first quarter: 2, full: 1, last quarter: 2
    // 8th, new moon: a filled disc, no outline.
    EXPECT_TRUE(at(moons[0], 8));
    EXPECT_EQ(moons[0].kind, 'c');
    EXPECT_EQ(moons[0].paint, "f");
    // 15th, first quarter: the left half filled, from the top down, then the outline.
    EXPECT_TRUE(at(moons[1], 15));
    EXPECT_EQ(moons[1].kind, 'p');
    EXPECT_EQ(moons[1].paint, "f");
    EXPECT_NEAR(moons[1].startX, 0, 0.001);
    EXPECT_NEAR(moons[1].startY, 0.2, 0.001);
    EXPECT_TRUE(at(moons[2], 15));
    EXPECT_EQ(moons[2].kind, 'c');
    EXPECT_EQ(moons[2].paint, "S");
    // 22nd, full moon: the outline only.
    EXPECT_TRUE(at(moons[3], 22));
    EXPECT_EQ(moons[3].kind, 'c');
    EXPECT_EQ(moons[3].paint, "S");
    // 30th, last quarter: the right half filled, from the bottom up, then the outline.
    EXPECT_TRUE(at(moons[4], 30));
    EXPECT_EQ(moons[4].kind, 'p');
    EXPECT_EQ(moons[4].paint, "f");
    EXPECT_NEAR(moons[4].startX, 0, 0.001);
    EXPECT_NEAR(moons[4].startY, -0.2, 0.001);
    EXPECT_TRUE(at(moons[5], 30));
    EXPECT_EQ(moons[5].paint, "S");
}

TEST_F(CalendarJob, WithoutDayNumbersTheMoonMovesRight) {
    CalendarOptions o = AllOptions();
    o.chkProgressivi = false;
    o.chkPrintMese_P_S = false;
    ASSERT_TRUE(Run(2008, o).written);
    const auto shapes = Shapes(ParseOps(PageStreams(ReadFile(Output())).at(0)));
    const auto newMoon = std::find_if(shapes.begin(), shapes.end(), [](const Shape& s) {
        return s.paint == "f" && s.kind == 'c' && s.cy > 3.0 && s.cy < 25.8;
    });
    ASSERT_NE(newMoon, shapes.end());
    // Without day numbers and side columns the moon is centred at 1.4 + 6.3 + 1.0 + 1.45 = 10.15
    // cm. That is 1.45 cm to the right of the 8.7 cm it has with all options on.
    EXPECT_NEAR(newMoon->cx, (2.4 - 1.0) + 6.3 + 1.0 + 1.45, 0.001);
    EXPECT_NEAR(newMoon->cy, RowY(8) + 0.7, 0.001);
}

// ---------------------------------------------------------------------------------------
// Failures

TEST_F(CalendarJob, MissingFolderIsReportedAndNoViewerStarts) {
    // The folder does not exist. The message must give the full file path and "non esiste", and
    // the job must not create the folder.
    environment_.outputFolder = folder_.Folder() + "missing/";
    const CalendarJobResult result = Run(2008, AllOptions());
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.error.empty());
    EXPECT_TRUE(launched_.empty());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(icons_[0], MessageIcon::Error);
    EXPECT_NE(messages_[0].find(folder_.Folder() + "missing/Almarion.pdf"), std::string::npos);
    EXPECT_NE(messages_[0].find("non esiste"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder_.path() / "missing"));
}

TEST_F(CalendarJob, FolderInPlaceOfTheFileIsReported) {
    // outputPath names an existing directory. The job must refuse to write there and leave the
    // directory in place.
    environment_.outputPath = folder_.path().string();
    const CalendarJobResult result = Run(2008, AllOptions());
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(launched_.empty());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(folder_.path().string() + ": il percorso è una cartella"),
              std::string::npos)
        << messages_[0];
    EXPECT_TRUE(fs::is_directory(folder_.path()));
}

TEST_F(CalendarJob, OutputPathOverridesTheFolder) {
    // The name contains a space, to check that outputPath is used as given; the default file must
    // not appear as well.
    environment_.outputPath = (folder_.path() / "mio calendario.pdf").string();
    const CalendarJobResult result = Run(2008, AllOptions());
    ASSERT_TRUE(result.written);
    EXPECT_EQ(result.outputPath, environment_.outputPath);
    EXPECT_TRUE(QpdfCheckPasses(environment_.outputPath));
    EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(CalendarJob, FailingViewerIsReportedAndTheFileStays) {
    launcherWorks_ = false;
    const CalendarJobResult result = Run(2008, AllOptions());
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.viewerStarted);
    EXPECT_FALSE(result.error.empty());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find(fs::absolute(Output()).string()), std::string::npos);
    // The message is one sentence on one line, ends with a full stop, and names the absolute path
    // the launcher received.
    EXPECT_EQ(messages_[0].find('\n'), std::string::npos) << "one sentence: " << messages_[0];
    EXPECT_EQ(messages_[0].back(), '.');
    EXPECT_TRUE(QpdfCheckPasses(Output()));
}

TEST_F(CalendarJob, NoLauncherOpensNothing) {
    // With no launcher the job opens nothing and shows no message.
    environment_.launchViewer = nullptr;
    const CalendarJobResult result = Run(2008, AllOptions());
    EXPECT_TRUE(result.written);
    EXPECT_FALSE(result.viewerStarted);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(CalendarJob, UnusableYearIsRefused) {
    // 1582 is one year before the first accepted year. The refusal names 1583, and no file is
    // written.
    const CalendarJobResult result = Run(1582, AllOptions());
    EXPECT_FALSE(result.written);
    EXPECT_TRUE(launched_.empty());
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("1583"), std::string::npos);
    EXPECT_FALSE(fs::exists(Output()));
}

TEST_F(CalendarJob, SecondJobReplacesTheFirst) {
    // Writing 2009 after 2008 to the same path must replace the file, as January's title shows.
    ASSERT_TRUE(Run(2008, AllOptions()).written);
    ASSERT_TRUE(Run(2009, AllOptions()).written);
    EXPECT_NE(PageText(Output(), 1).find("GENNAIO 2009"), std::string::npos);
}

// A write that fails in the middle (the file-size limit stands in for a full disk) is
// reported with the file and the cause, starts no viewer, and leaves the previous good
// calendar in place.
TEST_F(CalendarJob, WriteFailureInTheMiddleKeepsThePreviousFile) {
    ASSERT_TRUE(Run(2008, AllOptions()).written);
    const std::string good = ReadFile(Output());
    launched_.clear();

    // Runs in the death-test child, so the file-size limit, the ignored SIGXFSZ and the stderr
    // hook never reach the parent. Because SIGXFSZ is ignored, a write beyond the limit fails with
    // an error instead of killing the process. The hook prints each message in brackets so that
    // the pattern below can match it.
    auto failingJob = [this] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{20000, 20000};
        setrlimit(RLIMIT_FSIZE, &limit);
        SetMessageHook([](const std::string& text, MessageIcon) {
            std::fprintf(stderr, "[%s]\n", text.c_str());
        });
        const CalendarJobResult r = Run(2009, AllOptions());
        // The exit code is 0 only when the job reports failure with an error text and launches
        // nothing.
        std::exit(!r.written && launched_.empty() && !r.error.empty() ? 0 : 1);
    };
    ASSERT_EXIT(failingJob(), ::testing::ExitedWithCode(0),
                "\\[Impossibile scrivere il calendario .*Almarion\\.pdf: .+\\]");

    // Back in the parent, the earlier calendar must be unchanged byte for byte, and no other file,
    // such as a partial one, may remain in the folder.
    EXPECT_EQ(ReadFile(Output()), good);
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(folder_.path())) {
        left.push_back(entry.path().filename());
    }
    EXPECT_EQ(left, std::vector<fs::path>{"Almarion.pdf"});
}

} // namespace
