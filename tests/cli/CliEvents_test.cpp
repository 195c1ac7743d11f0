// almarion-cli with the person's events (--events, --no-events, Eventi.ics) and the year as
// iCalendar (--ics), run as people and scripts run it.

#include "../calendar/CalendarTestSupport.h"

#include "CliOptions.h"

#include <gtest/gtest.h>

using namespace calendartest;

namespace {

// The three spellings of the events option all add to eventsFiles, in the order given. "-" after
// --ics is the file name that later tests show sends the export to standard output.
TEST(CliEventsArguments, FilesRepeatAndExportTakesAFile) {
    const CliParseResult parsed = ParseCliArguments(
        {"--events", "a.ics", "--eventi", "b.ics", "--events=c.ics", "--ics", "-", "2030"});
    ASSERT_TRUE(parsed.ok) << parsed.error;
    EXPECT_EQ(parsed.request.eventsFiles, (std::vector<std::string>{"a.ics", "b.ics", "c.ics"}));
    EXPECT_EQ(parsed.request.icsPath, "-");
    EXPECT_FALSE(parsed.request.noEvents);
    EXPECT_TRUE(ParseCliArguments({"--no-events"}).request.noEvents);
    // Each file option given last, with nothing after it, fails with the missing-file-name
    // message.
    for (const char* option : {"--events", "--ics", "--eventi"}) {
        const CliParseResult missing = ParseCliArguments({option});
        EXPECT_FALSE(missing.ok) << option;
        EXPECT_NE(missing.error.find("manca il nome del file"), std::string::npos);
    }
    EXPECT_NE(CliHelpText().find("--events FILE"), std::string::npos);
    EXPECT_NE(CliHelpText().find("--ics FILE"), std::string::npos);
}

TEST(CliEventsArguments, ExportChoicesInBothLanguagesAndOnlyWithTheExport) {
    struct Case {
        const char* arg;
        bool CliRequest::*flag;
    };
    // Each case pairs one spelling, English or Italian, with the CliRequest member it must set,
    // held as a pointer to member. This lets one loop check both languages.
    const Case cases[] = {
        {"--no-holidays", &CliRequest::noHolidays}, {"--senza-feste", &CliRequest::noHolidays},
        {"--no-easter", &CliRequest::noEaster},     {"--senza-pasqua", &CliRequest::noEaster},
        {"--own-events", &CliRequest::ownEvents},   {"--eventi-personali", &CliRequest::ownEvents},
    };
    for (const Case& c : cases) {
        const CliParseResult parsed = ParseCliArguments({c.arg, "--ics", "-", "2030"});
        ASSERT_TRUE(parsed.ok) << c.arg << ": " << parsed.error;
        const CliRequest& r = parsed.request;
        // The three bools add up as integers. A sum of 1 shows the option sets its own flag and
        // none of the other two.
        EXPECT_EQ(r.noHolidays + r.noEaster + r.ownEvents, 1) << c.arg;
        EXPECT_TRUE(r.*c.flag) << c.arg;

        // Without --ics the same option is refused. The error quotes the option exactly as it was
        // typed.
        const CliParseResult alone = ParseCliArguments({"2030", c.arg});
        EXPECT_FALSE(alone.ok) << c.arg;
        EXPECT_EQ(alone.error, "l'opzione " + std::string(c.arg) +
                                   " vale solo insieme a --ics (vedere almarion-cli --help)");
        EXPECT_NE(CliHelpText().find(c.arg), std::string::npos) << c.arg;
    }
}

// Each test gets a fresh folder holding config/almarion/Eventi.ics with one event on 4 March 2030.
// Run points XDG_CONFIG_HOME at that config folder, so the tool reads this file as the person's
// usual events.
class CliEvents : public ::testing::Test {
protected:
    CliEvents() : folder_("cli-events") {
        fs::create_directories(folder_.path() / "config" / "almarion");
        WriteFile(Usual(), Ics("20300304", "Compleanno Anna"));
    }
    fs::path Usual() const { return folder_.path() / "config" / "almarion" / "Eventi.ics"; }
    // Builds a minimal one-event VCALENDAR with CRLF line ends. The day is also used as the UID,
    // so events on different days have different UIDs.
    static std::string Ics(const std::string& day, const std::string& summary) {
        return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + day +
               "\r\nDTSTART;VALUE=DATE:" + day + "\r\nSUMMARY:" + summary +
               "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    }
    // The built tool's path is put first as argv[0]. The fixed SOURCE_DATE_EPOCH makes the
    // export's DTSTAMP the same on every run, which is why two exports can be compared byte for
    // byte.
    ProcessResult Run(std::vector<std::string> args) {
        args.insert(args.begin(), ALMARION_CLI_PATH);
        return RunProcess(args, folder_.path(),
                          {"XDG_CONFIG_HOME=" + (folder_.path() / "config").string(),
                           "SOURCE_DATE_EPOCH=1700000000"});
    }
    TempFolder folder_;
};

// Both the usual file and the file named with --events appear in the text of page 3 of the PDF.
TEST_F(CliEvents, UsualAndNamedFilesArePrintedUnlessSwitchedOff) {
    const fs::path extra = folder_.path() / "lavoro.ics";
    WriteFile(extra, Ics("20300305", "Dentista"));
    const fs::path pdf = folder_.path() / "c.pdf";
    ProcessResult run = Run({"--events", extra.string(), "-o", pdf.string(), "2030"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    std::string page = PageText(pdf, 3);
    EXPECT_NE(page.find("Compleanno Anna"), std::string::npos);
    EXPECT_NE(page.find("Dentista"), std::string::npos);

    // --no-events drops the usual file and also the one named after it.
    run = Run({"--no-events", "--events", extra.string(), "-o", pdf.string(), "2030"});
    ASSERT_EQ(run.status, 0) << run.err;
    page = PageText(pdf, 3);
    EXPECT_EQ(page.find("Compleanno Anna"), std::string::npos);
    EXPECT_EQ(page.find("Dentista"), std::string::npos);
}

// Three unusable sources are given: a folder, a binary file that starts like iCalendar, and a path
// that does not exist. Each is named on standard error with its own reason, yet the run still
// exits 0, writes a PDF that passes qpdf, and keeps the usual event.
TEST_F(CliEvents, BadFilesAreNamedAndTheCalendarIsStillWritten) {
    const fs::path binary = folder_.path() / "binario.ics";
    // The length 18 is given explicitly because the literal holds a NUL byte, where the string
    // would otherwise end.
    WriteFile(binary, std::string("BEGIN:VCALENDAR\0\x01\x02", 18));
    const fs::path pdf = folder_.path() / "c.pdf";
    const ProcessResult run = Run({"--events", folder_.path().string(), "--events", binary.string(),
                                   "--events", "/nessuno.ics", "-o", pdf.string(), "2030"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(folder_.path().string() + " non è stato usato: il percorso è una "
                                                     "cartella"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(binary.string() + " non è stato usato: non è un file iCalendar"),
              std::string::npos);
    EXPECT_NE(run.err.find("/nessuno.ics non è stato usato: il file non esiste"),
              std::string::npos);
    EXPECT_TRUE(QpdfCheckPasses(pdf));
    EXPECT_NE(PageText(pdf, 3).find("Compleanno Anna"), std::string::npos);
}

// With "-" the iCalendar goes to standard output. With a file name, only the path goes there. In
// both cases the person's events are left out unless --own-events is given.
TEST_F(CliEvents, ExportGoesToStandardOutputOrSafelyToAFile) {
    const ProcessResult piped = Run({"--ics", "-", "2030"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(piped.out.starts_with("BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(piped.out.ends_with("END:VCALENDAR\r\n"));
    EXPECT_NE(piped.out.find("DTSTAMP:20231114T221320Z\r\n"), std::string::npos);
    EXPECT_EQ(piped.out.find("Compleanno Anna"), std::string::npos); // own events stay out

    const fs::path file = folder_.path() / "anno.ics";
    const ProcessResult written = Run({"--ics", file.string(), "2030"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, file.string() + "\n");
    EXPECT_EQ(ReadFile(file), piped.out); // the same bytes with the same SOURCE_DATE_EPOCH

    // The target's folder does not exist, so the run exits 1. The file written earlier is left
    // untouched.
    const ProcessResult refused = Run({"--ics", (folder_.path() / "manca" / "a.ics").string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("impossibile scrivere il file iCalendar"), std::string::npos);
    EXPECT_EQ(ReadFile(file), piped.out);
}

TEST_F(CliEvents, ExportTakesTheOwnEventsOnlyWhenAsked) {
    const fs::path extra = folder_.path() / "lavoro.ics";
    WriteFile(extra, Ics("20300305", "Dentista"));
    // For each case, every text in `in` must be in the export and no text in `out` may be. In the
    // last case --no-events overrides --own-events, so neither file's events are exported while
    // the holidays remain.
    struct Case {
        std::vector<std::string> args;
        std::vector<const char*> in, out;
    };
    const Case cases[] = {
        {{"--own-events", "--events", extra.string()},
         {"Compleanno Anna", "Dentista", "Pasqua", "Natale"},
         {}},
        {{"--eventi-personali", "--senza-feste", "--senza-pasqua", "--no-zodiac",
          "--no-ephemerides"},
         {"Compleanno Anna"},
         {"Dentista", "Pasqua", "Natale", "Luna", "Ariete"}},
        {{"--no-holidays"}, {"Pasqua"}, {"Natale", "Compleanno Anna"}},
        {{"--no-easter", "--events", extra.string()}, {"Natale"}, {"Pasqua", "Dentista"}},
        {{"--own-events", "--no-events", "--events", extra.string()},
         {"Natale"},
         {"Compleanno Anna", "Dentista"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Every case ends with the same export to standard output for 2030, so only the options
        // before it differ.
        args.insert(args.end(), {"--ics", "-", "2030"});
        const ProcessResult run = Run(args);
        ASSERT_EQ(run.status, 0) << args[0] << ": " << run.err;
        EXPECT_EQ(run.err, "") << args[0];
        for (const char* text : c.in) {
            EXPECT_NE(run.out.find(text), std::string::npos) << args[0] << ": " << text;
        }
        for (const char* text : c.out) {
            EXPECT_EQ(run.out.find(text), std::string::npos) << args[0] << ": " << text;
        }
    }
    // An unusable file is named, and the rest is written.
    const ProcessResult run =
        Run({"--own-events", "--events", "/nessuno.ics", "--ics", "-", "2030"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "almarion-cli: Il file degli eventi /nessuno.ics non è stato usato: il file "
                       "non esiste. Il file iCalendar è scritto senza i suoi eventi.\n");
    EXPECT_NE(run.out.find("Compleanno Anna"), std::string::npos);
}

// The export is imported into a separate calcurse data folder, and no entry may be skipped. A
// query for the two days from 21 April 2030 must then list both Pasqua and Lunedì dell'Angelo.
TEST_F(CliEvents, CalcurseImportsTheExport) {
    const fs::path file = folder_.path() / "anno.ics";
    ASSERT_EQ(Run({"--ics", file.string(), "--no-zodiac", "2030"}).status, 0);
    const fs::path data = folder_.path() / "calcurse";
    fs::create_directories(data);
    const ProcessResult imported =
        RunProcess({"calcurse", "-D", data.string(), "-i", file.string()}, folder_.path());
    ASSERT_EQ(imported.status, 0) << imported.out << imported.err;
    EXPECT_NE(imported.out.find("0 skipped"), std::string::npos) << imported.out;
    const ProcessResult day =
        RunProcess({"calcurse", "-D", data.string(), "-Q", "--from", "04/21/2030", "--days", "2"},
                   folder_.path());
    EXPECT_NE(day.out.find("Pasqua"), std::string::npos) << day.out;
    EXPECT_NE(day.out.find("Lunedì dell'Angelo"), std::string::npos) << day.out;
}

} // namespace
