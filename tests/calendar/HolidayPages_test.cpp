// Red days and labels around the return of 4 October as a national holiday in 2026, on the
// day classification, the main grid of October and the side columns of September and
// November.
#include "CalendarTestSupport.h"

#include "Holidays.h"
#include "MonthPage.h"
#include "clsPaginor.h"

#include <gtest/gtest.h>

using namespace calendartest;
namespace chr = std::chrono;

namespace {

struct HolidayCase {
    int year;
    unsigned month, day;
    bool red;
    const char* label;
};

constexpr const char* kFrancis = "S. Francesco d'Assisi Patrono d'Italia";

constexpr HolidayCase kCases[] = {
    {2024, 10, 4, false, kFrancis}, // a Friday
    {2025, 10, 4, false, kFrancis}, // a Saturday, the last year it is a working day
    {2026, 10, 4, true, kFrancis},  // a Sunday as well
    {2027, 10, 4, true, kFrancis},  // a Monday
    {2028, 10, 4, true, kFrancis},  // a Wednesday
    {2100, 10, 4, true, kFrancis},
    {2026, 10, 3, false, ""},
    {2026, 10, 5, false, ""},
    {2027, 10, 5, false, ""},
    {2026, 3, 19, false, ""}, // Father's day is a note, not a
                              // holiday
    {2026, 11, 4, false, ""}, // nor is the armed forces' day
};

chr::year_month_day Date(const HolidayCase& c) {
    return chr::year{c.year} / chr::month{c.month} / chr::day{c.day};
}

JobState StateOf(int year) {
    JobState state;
    state.EasterSunday = ComputeEaster(static_cast<std::int16_t>(year));
    state.EasterMonday = chr::sys_days{state.EasterSunday} + chr::days{1};
    return state;
}

// Every text drawn on the page with the fill colour in force, positions in cm.
struct FilledText {
    TextItem item;
    std::vector<double> fill;
};

std::vector<FilledText> DrawPage(const fs::path& folder, int year, unsigned month) {
    const std::string path = (folder / "page.pdf").string();
    {
        clsPaginor pdf;
        pdf.ScaleMode(3);
        pdf.PaperSize(0);
        std::string target = path;
        EXPECT_TRUE(pdf.InitPDFFile(target));
        pdf.LoadFont("Fn1", "Arial", 0);
        pdf.LoadFont("Fn3", "Arial", 1);
        pdf.LoadFont("Fn4", "Arial", 2);
        pdf.BeginPage();
        CalendarOptions options;
        options.chkPrintColor = options.chkPrintMese_P_S = true;
        JobState state = StateOf(year);
        DrawMonthPage(pdf, static_cast<std::int16_t>(year), month, options, state);
        pdf.EndPage();
        pdf.ClosePDFFile();
    }
    const auto streams = PageStreams(ReadFile(path));
    EXPECT_EQ(streams.size(), 1u);
    std::vector<FilledText> texts;
    std::vector<double> fill{0, 0, 0};
    const auto ops = ParseOps(streams.empty() ? std::string{} : streams[0]);
    std::vector<Op> object;
    for (const Op& op : ops) {
        if (op.op == "rg") {
            fill = op.nums;
        } else if (op.op == "g" && op.nums.size() == 1) {
            fill.assign(3, op.nums[0]);
        }
        object.push_back(op);
        if (op.op == "ET") {
            for (const TextItem& item : TextItems(object)) {
                texts.push_back({item, fill});
            }
            object.clear();
        }
    }
    return texts;
}

bool IsRed(const std::vector<double>& fill) {
    return fill == std::vector<double>{1, 0, 0};
}

TEST(ClassifyDay, SaintFrancisAcrossTheLawOf2025) {
    for (const HolidayCase& c : kCases) {
        const JobState state = StateOf(c.year);
        const DayMark mark = ClassifyDay(Date(c), state.EasterSunday, state.EasterMonday);
        EXPECT_EQ(mark.IsRedDay, c.red) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(mark.DayLabel, c.label) << c.year << "-" << c.month << "-" << c.day;
    }
}

// The main grid of the day's own month shows the label and a red day number; the side
// columns of the month before (right) and after (left) colour only the number.
TEST(HolidayPages, MainGridAndSideColumnsFollowTheRedFlag) {
    TempFolder folder("holiday-pages");
    for (const HolidayCase& c : kCases) {
        const std::string where =
            std::to_string(c.year) + "-" + std::to_string(c.month) + "-" + std::to_string(c.day);
        const std::string number = std::to_string(c.day);

        const auto own = DrawPage(folder.path(), c.year, c.month);
        std::vector<TextItem> items;
        for (const FilledText& t : own) {
            items.push_back(t.item);
        }
        const auto row = RowTexts(items, c.day);
        if (*c.label) {
            EXPECT_TRUE(HasText(row, c.label)) << where;
        }
        int numbers = 0;
        for (const FilledText& t : own) {
            const bool inRow =
                std::find_if(row.begin(), row.end(), [&](const TextItem& r) {
                    return r.x == t.item.x && r.y == t.item.y && r.text == t.item.text;
                }) != row.end();
            if (inRow && t.item.text == number && t.item.size == 28) {
                EXPECT_EQ(IsRed(t.fill), c.red) << where << " main grid";
                ++numbers;
            }
        }
        EXPECT_EQ(numbers, 1) << where;

        const chr::year_month_day first{chr::year{c.year}, chr::month{c.month}, chr::day{1}};
        const double sideY = 24.5 - 0.7 * static_cast<double>(c.day - 1);
        for (const auto& [page, rightColumn] :
             {std::pair{first - chr::months{1}, true}, std::pair{first + chr::months{1}, false}}) {
            const auto texts = DrawPage(folder.path(), static_cast<int>(page.year()),
                                        static_cast<unsigned>(page.month()));
            int found = 0;
            for (const FilledText& t : texts) {
                const bool inColumn = rightColumn ? t.item.x > 19.3 : t.item.x < 1.0;
                if (inColumn && t.item.font == "Fn3" && t.item.text == number &&
                    std::abs(t.item.y - sideY) < 0.01) {
                    EXPECT_EQ(IsRed(t.fill), c.red) << where << " side column";
                    ++found;
                }
                EXPECT_FALSE(inColumn && t.item.text == c.label && *c.label) << where;
            }
            EXPECT_EQ(found, 1) << where << (rightColumn ? " right" : " left");
        }
    }
}

} // namespace
