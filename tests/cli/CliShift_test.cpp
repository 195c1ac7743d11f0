// The rota through the real program: a dated cycle continues day by day across the ends of
// the years, in the PDF and in the iCalendar export, and the days that differ from the cycle
// print their variation while the cycle counts on underneath.

#include "../calendar/CalendarTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

using namespace calendartest;
using namespace std::chrono;

namespace {

using DayTexts = std::map<sys_days, std::string>;

std::vector<std::string> Split(const std::string& cycle) {
    std::vector<std::string> entries;
    std::size_t from = 0;
    for (auto to = cycle.find(' '); to != std::string::npos; to = cycle.find(' ', from)) {
        entries.push_back(cycle.substr(from, to - from));
        from = to + 1;
    }
    entries.push_back(cycle.substr(from));
    return entries;
}

// What each day of `year` shows when the cycle stands at `position` (1-based) on `reference`:
// counted day by day from the reference, then the variations laid over it.
DayTexts Expected(const std::vector<std::string>& entries, int position, sys_days reference,
                  int year, const DayTexts& variations) {
    DayTexts days;
    const sys_days first{std::chrono::year{year} / 1 / 1};
    const sys_days last{std::chrono::year{year} / 12 / 31};
    const int n = static_cast<int>(entries.size());
    int at = position - 1;
    for (sys_days d = reference; d > first; d -= std::chrono::days{1}) {
        at = (at + n - 1) % n;
    }
    for (sys_days d = reference; d < first; d += std::chrono::days{1}) {
        at = (at + 1) % n;
    }
    for (sys_days d = first; d <= last; d += std::chrono::days{1}) {
        const auto variation = variations.find(d);
        const std::string& text = variation != variations.end() ? variation->second : entries[at];
        if (!text.empty()) {
            days[d] = text;
        }
        at = (at + 1) % n;
    }
    return days;
}

// The shift text of every day row of the calendar `pdf` (bold, 12 points).
DayTexts PrintedShifts(const fs::path& pdf, int year) {
    DayTexts days;
    const auto streams = PageStreams(ReadFile(pdf));
    for (unsigned month = 1; month <= streams.size(); ++month) {
        const auto items = TextItems(ParseOps(streams[month - 1]));
        const year_month_day_last end{std::chrono::year{year} / std::chrono::month{month} / last};
        for (unsigned day = 1; day <= static_cast<unsigned>(end.day()); ++day) {
            for (const TextItem& t : RowTexts(items, day)) {
                if (t.font == "Fn3" && t.size == 12 && !t.text.empty()) {
                    days[sys_days{std::chrono::year{year} / std::chrono::month{month} /
                                  std::chrono::day{day}}] += t.text;
                }
            }
        }
    }
    return days;
}

// The "Turno: X" events of an iCalendar text, by day.
DayTexts ExportedShifts(const std::string& ics) {
    DayTexts days;
    const std::string summary = "SUMMARY:Turno: ";
    const std::string start = "DTSTART;VALUE=DATE:";
    for (auto at = ics.find(summary); at != std::string::npos; at = ics.find(summary, at + 1)) {
        const std::string text =
            ics.substr(at + summary.size(), ics.find("\r\n", at) - at - summary.size());
        const auto date = ics.substr(ics.find(start, at) + start.size(), 8);
        const year_month_day day{
            std::chrono::year{std::stoi(date.substr(0, 4))},
            std::chrono::month{static_cast<unsigned>(std::stoi(date.substr(4, 2)))},
            std::chrono::day{static_cast<unsigned>(std::stoi(date.substr(6, 2)))}};
        days[sys_days{day}] = text;
    }
    return days;
}

struct RotaCase {
    const char* cycle; // entries separated by blanks
    int position;
    year_month_day reference;
    int year; // the calendars of the year before, this one and the one after are checked
};

TEST(CliRota, ADatedCycleCarriesOnAcrossTwoYearEndsInThePdfAndTheExport) {
    const RotaCase cases[] = {
        {"M M P P N N R R R R", 4, 2027y / 1 / 1, 2027},         // 2028 is a leap year
        {"M P N S R", 2, 2024y / 2 / 29, 2024},                  // reference on a leap day
        {"G N S R", 3, 2026y / 12 / 31, 2026},                   // reference on 31 December
        {"Rep Rep Rep Rep Rep Rep Rep", 1, 2027y / 3 / 1, 2028}, // far from the reference
    };
    TempFolder folder("cli-rota");
    for (const RotaCase& c : cases) {
        const std::vector<std::string> entries = Split(c.cycle);
        std::string file = std::to_string(c.position) + "@" +
                           std::to_string(static_cast<int>(c.reference.year())) + "-" +
                           std::to_string(static_cast<unsigned>(c.reference.month())) + "-" +
                           std::to_string(static_cast<unsigned>(c.reference.day())) + ";";
        for (const std::string& entry : entries) {
            file += entry + ";";
        }
        const fs::path turno = folder.path() / "Turno.txt";
        WriteFile(turno, file + "\n");
        for (int year = c.year - 1; year <= c.year + 1; ++year) {
            const DayTexts expected =
                Expected(entries, c.position, sys_days{c.reference}, year, {});
            const fs::path pdf = folder.path() / "rota.pdf";
            const auto written = RunProcess({ALMARION_CLI_PATH, "--turno", turno.string(), "-o",
                                             pdf.string(), std::to_string(year)},
                                            folder.path());
            ASSERT_EQ(written.status, 0) << written.err;
            EXPECT_EQ(PrintedShifts(pdf, year), expected) << file << " in " << year;
            const auto exported = RunProcess(
                {ALMARION_CLI_PATH, "--turno", turno.string(), "--ics", "-", std::to_string(year)},
                folder.path());
            ASSERT_EQ(exported.status, 0) << exported.err;
            EXPECT_EQ(ExportedShifts(exported.out), expected) << file << " in " << year;
        }
    }
}

TEST(CliRota, VariationsTakeTheirDaysAndTheCycleCountsOnUnderneath) {
    TempFolder folder("cli-variations");
    const fs::path turno = folder.path() / "Turno.txt";
    const fs::path variations = folder.path() / "ferie.txt";
    WriteFile(turno, "4@2027-01-01;M;M;P;P;N;N;R;R;R;R;\n");
    WriteFile(variations, "2027-08-02..2027-08-15;FERIE\n"
                          "2027-08-06;Cambio\n"
                          "non una riga\n"
                          "2027-12-31..2028-01-02;Malattia\n");
    const std::vector<std::string> entries = Split("M M P P N N R R R R");
    for (const int year : {2027, 2028}) {
        DayTexts laid;
        for (sys_days d = sys_days{2027y / 8 / 2}; d <= sys_days{2027y / 8 / 15};
             d += std::chrono::days{1}) {
            laid[d] = "FERIE";
        }
        laid[sys_days{2027y / 8 / 6}] = "Cambio";
        for (sys_days d = sys_days{2027y / 12 / 31}; d <= sys_days{2028y / 1 / 2};
             d += std::chrono::days{1}) {
            laid[d] = "Malattia";
        }
        const DayTexts expected = Expected(entries, 4, sys_days{2027y / 1 / 1}, year, laid);
        const fs::path pdf = folder.path() / "ferie.pdf";
        const auto written =
            RunProcess({ALMARION_CLI_PATH, "--turno", turno.string(), "--variazioni",
                        variations.string(), "-o", pdf.string(), std::to_string(year)},
                       folder.path());
        ASSERT_EQ(written.status, 0) << written.err;
        EXPECT_EQ(PrintedShifts(pdf, year), expected) << year;
        EXPECT_NE(written.err.find("riga 3 (\"non una riga\")"), std::string::npos) << written.err;
        EXPECT_TRUE(QpdfCheckPasses(pdf));
        const auto exported =
            RunProcess({ALMARION_CLI_PATH, "--turno", turno.string(), "--variations",
                        variations.string(), "--ics", "-", std::to_string(year)},
                       folder.path());
        ASSERT_EQ(exported.status, 0) << exported.err;
        EXPECT_EQ(ExportedShifts(exported.out), expected) << year;
    }
    // 16 August: the cycle has gone on under the two weeks of holidays.
    EXPECT_EQ(Expected(entries, 4, sys_days{2027y / 1 / 1}, 2027, {}).at(sys_days{2027y / 8 / 16}),
              "M");
}

// Without a variations file the calendar is the one it always was; --variazioni alone
// prints the usual shift.
TEST(CliRota, TheUsualVariationsFileLiesBesideTheUsualShiftFile) {
    TempFolder folder("cli-usual-variations");
    const fs::path config = folder.path() / "almarion";
    fs::create_directories(config);
    WriteFile(config / "Turno.txt", "1;A;B;C;\n");
    const std::vector<std::string> env = {"XDG_CONFIG_HOME=" + folder.path().string()};
    const fs::path pdf = folder.path() / "usual.pdf";
    const auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), ALMARION_CLI_PATH);
        args.insert(args.end(), {"-o", pdf.string(), "2027"});
        const auto result = RunProcess(args, folder.path(), env);
        EXPECT_EQ(result.status, 0) << result.err;
        return PrintedShifts(pdf, 2027);
    };
    EXPECT_EQ(run({"--shift"}).at(sys_days{2027y / 1 / 1}), "A");
    WriteFile(config / "Turno_Variazioni.txt", "2027-01-01;FERIE\n");
    EXPECT_EQ(run({"--shift"}).at(sys_days{2027y / 1 / 1}), "FERIE");
    // A file named with --turno has no usual variations beside it.
    EXPECT_EQ(run({"--turno", (config / "Turno.txt").string()}).at(sys_days{2027y / 1 / 1}), "A");
    const fs::path other = folder.path() / "altre.txt";
    WriteFile(other, "2027-01-02;Corso\n");
    const DayTexts named = run({"--variazioni", other.string()});
    EXPECT_EQ(named.at(sys_days{2027y / 1 / 1}), "A");
    EXPECT_EQ(named.at(sys_days{2027y / 1 / 2}), "Corso");
    // A named file that is not there is worth a word; the calendar is written all the same.
    const auto missing =
        RunProcess({ALMARION_CLI_PATH, "--variazioni", (folder.path() / "nessuno.txt").string(),
                    "-o", pdf.string(), "2027"},
                   folder.path(), env);
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.err.find("nessuno.txt non esiste: nessuna variazione è stampata"),
              std::string::npos)
        << missing.err;
}

} // namespace
