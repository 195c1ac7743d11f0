/*
 * Exercises the calendar command line at three depths: ParseCliArguments alone, with the request
 * it builds and the one-line refusal it gives; RunCli in this process, with string streams and a
 * viewer callback that only records paths; and the built tool run as a child process or through
 * bash. Each fixture owns a TempFolder, and CliProcess points TMPDIR into it, so default outputs
 * and the per-user temporary folder land inside the test's folder. The process tests expect status
 * 0 when the calendar is written, 1 when it cannot be written, and 2 when the arguments are
 * refused. In every case standard output carries only the written path or the whole PDF, and
 * standard error carries at most one line.
 */
#include "../calendar/CalendarTestSupport.h"

#include "Cli.h"
#include "CliOptions.h"
#include "MessageHook.h"
#include "ShiftCycle.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace calendartest;

namespace {

// ---------------------------------------------------------------------------------------
// The command line

TEST(CliArguments, DefaultsAreTheWindowsStartUp) {
    // No arguments at all must still parse, giving the options the graphical program starts with.
    const CliParseResult parsed = ParseCliArguments({});
    ASSERT_TRUE(parsed.ok);
    const CalendarOptions& o = parsed.request.options;
    EXPECT_TRUE(o.chkFasiSoleLuna && o.chkNote && o.chkPrintColor && o.chkPrintMese_P_S &&
                o.chkProgressivi && o.chkTesto3D && o.chkZodiaco);
    EXPECT_FALSE(o.chkTurno);
    EXPECT_EQ(o.TextColor, kBlackTextColor);
    // An absent year and an empty output path are what make the tool fall back to the current year
    // and to the temporary folder, as the process test further down checks.
    EXPECT_FALSE(parsed.request.year);
    EXPECT_EQ(parsed.request.outputPath, "");
    EXPECT_FALSE(parsed.request.open);
}

// Each switch is checked against every flag, so a switch that also turns off another option fails
// here and not only its own flag.
TEST(CliArguments, EachSwitchChangesItsOption) {
    struct Case {
        const char* arg;
        bool CalendarOptions::*flag; // switched off, or null for the colour
    };
    const Case cases[] = {
        {"--no-color", &CalendarOptions::chkPrintColor},
        {"--no-side-months", &CalendarOptions::chkPrintMese_P_S},
        {"--no-day-numbers", &CalendarOptions::chkProgressivi},
        {"--no-3d", &CalendarOptions::chkTesto3D},
        {"--no-zodiac", &CalendarOptions::chkZodiaco},
        {"--no-ephemerides", &CalendarOptions::chkFasiSoleLuna},
        {"--no-notes", &CalendarOptions::chkNote},
    };
    // The expected options are built from the same start-up defaults, so the test follows any
    // change made to those defaults.
    const CalendarOptions defaults = StartUpCalendarOptions();
    for (const Case& c : cases) {
        const CliParseResult parsed = ParseCliArguments({c.arg, "2008"});
        ASSERT_TRUE(parsed.ok) << c.arg;
        CalendarOptions expected = defaults;
        // Assignment through the pointer to member switches off only the flag named in the row;
        // every other flag keeps its default for the comparisons below.
        expected.*c.flag = false;
        const CalendarOptions& o = parsed.request.options;
        EXPECT_EQ(o.chkFasiSoleLuna, expected.chkFasiSoleLuna) << c.arg;
        EXPECT_EQ(o.chkNote, expected.chkNote) << c.arg;
        EXPECT_EQ(o.chkPrintColor, expected.chkPrintColor) << c.arg;
        EXPECT_EQ(o.chkPrintMese_P_S, expected.chkPrintMese_P_S) << c.arg;
        EXPECT_EQ(o.chkProgressivi, expected.chkProgressivi) << c.arg;
        EXPECT_EQ(o.chkTesto3D, expected.chkTesto3D) << c.arg;
        EXPECT_EQ(o.chkZodiaco, expected.chkZodiaco) << c.arg;
        EXPECT_EQ(parsed.request.year, 2008);
    }
    // The colour is a value and not a bool flag, so it is checked apart from the table.
    EXPECT_EQ(ParseCliArguments({"--blue"}).request.options.TextColor, kBlueTextColor);
}

// The saint of the day is printed only when asked for, by either name of the switch.
TEST(CliArguments, SaintsOnlyWhenAsked) {
    EXPECT_FALSE(ParseCliArguments({"2008"}).request.options.chkSanti);
    for (const char* arg : {"--santi", "--saints"}) {
        const CliParseResult parsed = ParseCliArguments({arg, "2008"});
        ASSERT_TRUE(parsed.ok) << arg;
        EXPECT_TRUE(parsed.request.options.chkSanti) << arg;
    }
}

TEST(CliArguments, FilesAndFlags) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"-o", "a b.pdf"}, {"-oa b.pdf"}, {"--output", "a b.pdf"}, {"--output=a b.pdf"}}) {
        const CliParseResult parsed = ParseCliArguments(args);
        ASSERT_TRUE(parsed.ok) << args[0];
        EXPECT_EQ(parsed.request.outputPath, "a b.pdf") << args[0];
    }
    // --turno with a file both sets the shift request and turns on the shift option, and --open
    // and a year may follow it.
    CliParseResult parsed = ParseCliArguments({"--turno", "t.txt", "--open", "2027"});
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.request.shift);
    EXPECT_TRUE(parsed.request.options.chkTurno);
    EXPECT_EQ(parsed.request.shiftFile, "t.txt");
    EXPECT_TRUE(parsed.request.open);
    EXPECT_EQ(parsed.request.year, 2027);

    // --shift turns on the same option but leaves the file empty; an empty file means the usual
    // file is read.
    parsed = ParseCliArguments({"--shift"});
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(parsed.request.options.chkTurno);
    EXPECT_EQ(parsed.request.shiftFile, "");

    // --help wins even after a valid year, and both spellings give the Help action.
    EXPECT_EQ(ParseCliArguments({"2008", "--help"}).request.action, CliRequest::Action::Help);
    EXPECT_EQ(ParseCliArguments({"-h"}).request.action, CliRequest::Action::Help);
    EXPECT_EQ(ParseCliArguments({"--version"}).request.action, CliRequest::Action::Version);
}

TEST(CliArguments, BadArgumentsAreRefusedWithOneLine) {
    // Each list fails either as an unknown option, a value that is missing or not allowed, a
    // second year, or a year that is not a plain integer.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--bogus"},
                                                                  {"-x"},
                                                                  {"-o"},
                                                                  {"--turno"},
                                                                  {"--output="},
                                                                  {"--no-notes=1"},
                                                                  {"2008", "2009"},
                                                                  {"duemila"},
                                                                  {"20x8"},
                                                                  {"2008.5"}}) {
        const CliParseResult parsed = ParseCliArguments(args);
        EXPECT_FALSE(parsed.ok) << args[0];
        EXPECT_FALSE(parsed.error.empty());
        // The refusal must be a single line, because the process tests count exactly one newline
        // on standard error.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
    // A year that cannot be read still names the lower bound of the accepted range.
    EXPECT_NE(ParseCliArguments({"duemila"}).error.find("1583"), std::string::npos);
}

// Each refusal's whole line, and which one wins when an argument list has several faults:
// the first faulty argument, then --open with -o -, then --tz without --place, then the place.
TEST(CliArguments, RefusalsTellTheirCauseWordForWord) {
    // Most refusals end with the pointer to --help, while year refusals end with the accepted
    // range instead; the two suffixes are built once and appended in the table.
    const std::string hint = " (vedere almarion-cli --help)";
    const std::string years = " (sono ammessi gli anni da 1583 a 2941)";
    struct Case {
        std::vector<std::string> args;
        std::string error; // "": accepted
    };
    const Case cases[] = {
        {{"--bogus"}, "opzione sconosciuta: --bogus" + hint},
        {{"--no-notes=1"}, "l'opzione --no-notes non accetta valori" + hint},
        {{"--open=yes"}, "l'opzione --open non accetta valori" + hint},
        {{"-o"}, "all'opzione -o manca il nome del file" + hint},
        {{"--output="}, "all'opzione --output manca il nome del file" + hint},
        {{"--turno", ""}, "all'opzione --turno manca il nome del file" + hint},
        {{"--months"}, "all'opzione --months manca i mesi" + hint},
        {{"--months", "1-3"}, "l'opzione --months vale solo insieme a --print o --printer" + hint},
        {{"--printer="}, "all'opzione --printer manca il nome della stampante" + hint},
        {{"--luogo"}, "all'opzione --luogo manca il luogo" + hint},
        {{"--tz="}, "all'opzione --tz manca il fuso orario" + hint},
        {{"--months", "3-1"}, "mesi non validi: 3-1 (un mese da 1 a 12 o un intervallo come 1-3)"},
        {{"2008", "2009"}, "argomento in più: 2009" + hint},
        {{"duemila"}, "anno non valido: duemila" + years},
        {{"--", "--help"}, "anno non valido: --help" + years},
        {{"--open", "-o", "-"},
         "l'opzione --open non si può usare con -o - (standard output)" + hint},
        {{"--tz", "Europe/Rome"}, "l'opzione --tz vale solo insieme a --place" + hint},
        {{"--place", "Parigi"},
         "luogo sconosciuto: Parigi (i capoluoghi di provincia si elencano con almarion-cli "
         "--luoghi; altrimenti LAT,LON in gradi decimali, per esempio 45.4642,9.1900)"},
        // Precedence.
        {{"--bogus", "--help"}, "opzione sconosciuta: --bogus" + hint},
        {{"--help", "--bogus"}, ""},
        {{"2008", "--bogus", "2009"}, "opzione sconosciuta: --bogus" + hint},
        {{"-o", "--bogus"}, ""}, // the next argument is the value, whatever it looks like
        {{"--tz", "X", "--open", "-o", "-"},
         "l'opzione --open non si può usare con -o - (standard output)" + hint},
        {{"--place", "Parigi", "--open", "-o-"},
         "l'opzione --open non si può usare con -o - (standard output)" + hint},
    };
    for (const Case& c : cases) {
        const CliParseResult parsed = ParseCliArguments(c.args);
        // An empty expected error stands for acceptance, so ok must match it, and the error is
        // compared whole, word for word.
        EXPECT_EQ(parsed.ok, c.error.empty()) << c.args[0];
        EXPECT_EQ(parsed.error, c.error) << c.args[0];
    }
}

TEST(CliArguments, YearTexts) {
    EXPECT_EQ(ParseYear("2008"), 2008);
    // The parser accepts a sign, so the range check lies elsewhere: "-7" is refused with status 2
    // in the process tests.
    EXPECT_EQ(ParseYear("-5"), -5);
    EXPECT_FALSE(ParseYear(""));
    // Only a bare optional minus followed by digits is a year; a leading blank or a plus sign
    // makes it no year at all.
    EXPECT_FALSE(ParseYear(" 2008"));
    EXPECT_FALSE(ParseYear("+2008"));
    // A digit string too long for an int still parses to a value past the upper bound. It is
    // therefore refused as out of range, not as not a number, which the bash test with the same
    // text relies on.
    EXPECT_GT(*ParseYear("99999999999999999999999"), 2941); // a number, far out of range
}

// ---------------------------------------------------------------------------------------
// Runs in this process, with a recording viewer

class CliRun : public ::testing::Test {
protected:
    // Each test gets its own temporary folder, so written calendars do not collide between tests.
    CliRun() : folder_("cli-run") {}
    int Run(std::vector<std::string> args) {
        // The streams are emptied before every run, so each assertion sees only the output of the
        // latest Run.
        out_.str("");
        err_.str("");
        // The viewer callback stands in for opening the PDF: it records the path and reports
        // success, so tests can count how often the tool asked for the viewer.
        return RunCli(args, out_, err_, [this](const std::string& path, std::string*) {
            opened_.push_back(path);
            return true;
        });
    }
    TempFolder folder_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::vector<std::string> opened_;
};

TEST_F(CliRun, OpensTheViewerOnlyWhenAsked) {
    const std::string file = (folder_.path() / "cal.pdf").string();
    // On success the written path alone, with a newline, goes to standard output, and the viewer
    // stays untouched without --open.
    ASSERT_EQ(Run({"-o", file, "2008"}), kExitWritten);
    EXPECT_EQ(out_.str(), file + "\n");
    EXPECT_TRUE(opened_.empty());

    // With --open the viewer is asked exactly once, with the same path that was written, and
    // nothing goes to standard error.
    ASSERT_EQ(Run({"--open", "-o", file, "2008"}), kExitWritten);
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_[0], file);
    EXPECT_EQ(err_.str(), "");
}

TEST_F(CliRun, MessagesOfTheCoreGoToStandardErrorOnlyWhileRunning) {
    // The parent folder does not exist, so the write must fail.
    const std::string file = (folder_.path() / "missing" / "cal.pdf").string();
    EXPECT_EQ(Run({"-o", file, "2008"}), kExitNotWritten);
    const std::string err = err_.str();
    EXPECT_NE(err.find(file), std::string::npos);
    // The failure is reported as one line naming the file, and standard output stays empty, so
    // scripts get no path for a file that was not written.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(out_.str(), "");
    // A core message sent after RunCli returned must not reach the run's error stream, so the hook
    // is in place only while the tool runs.
    ShowMessage("after the run", MessageIcon::Error);
    EXPECT_EQ(err_.str().find("after the run"), std::string::npos);
}

// The place of the sun box: names, coordinates, aliases, the zone, and what is refused.
TEST(CliArguments, PlaceAndZone) {
    struct Case {
        std::vector<std::string> args;
        const char* place; // the place's name; nullptr: none; "!" refused
        const char* zone;
        const char* error; // part of the one line when refused
    };
    // The rows cover a named place, a lowercase alias without the accent, plain coordinates,
    // coordinates with an explicit zone, --tz given before the place, no place at all, and then
    // the refusals.
    const Case cases[] = {
        {{"--place", "Milano", "2027"}, "Milano", "Europe/Rome", ""},
        {{"--luogo=forli"}, "Forlì", "Europe/Rome", ""},
        {{"--place", "45.4642,9.19"}, "45.4642,9.19", "Europe/Rome", ""},
        {{"--place=-33.87,151.21", "--tz", "Australia/Sydney"},
         "-33.87,151.21",
         "Australia/Sydney",
         ""},
        {{"--tz=Europe/London", "--luogo", "Aosta"}, "Aosta", "Europe/London", ""},
        {{}, nullptr, "", ""},
        {{"--place", "Parigi"}, "!", "", "--luoghi"},
        {{"--place", "91,9"}, "!", "", "latitudine"},
        {{"--place", "45,181"}, "!", "", "longitudine"},
        {{"--place", "nan,9"}, "!", "", "coordinate non valide"},
        {{"--place", "45,9", "--tz", "Europe/Atlantide"}, "!", "", "Europe/Atlantide"},
        {{"--tz", "Europe/Rome"}, "!", "", "--place"},
        {{"--place"}, "!", "", "manca il luogo"},
        {{"--place="}, "!", "", "manca il luogo"},
        {{"--place", "Roma", "--tz"}, "!", "", "manca il fuso orario"},
    };
    for (const Case& c : cases) {
        const CliParseResult parsed = ParseCliArguments(c.args);
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        // The place field "!" marks a row that must be refused; for those rows only a fragment of
        // the one-line error is checked.
        if (c.place && std::string(c.place) == "!") {
            EXPECT_FALSE(parsed.ok) << what;
            EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
            EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << parsed.error;
            continue;
        }
        ASSERT_TRUE(parsed.ok) << what << ": " << parsed.error;
        // A place must appear exactly when the row names one, so no arguments yields no place
        // rather than a default one.
        EXPECT_EQ(parsed.request.place.has_value(), c.place != nullptr) << what;
        if (c.place && parsed.request.place) {
            EXPECT_EQ(parsed.request.place->name, c.place);
            EXPECT_EQ(parsed.request.place->timeZone, c.zone);
        }
    }
    // Both spellings of the list switch turn the request into the ListPlaces action instead of a
    // calendar.
    EXPECT_EQ(ParseCliArguments({"--luoghi"}).request.action, CliRequest::Action::ListPlaces);
    EXPECT_EQ(ParseCliArguments({"--places"}).request.action, CliRequest::Action::ListPlaces);
}

// ---------------------------------------------------------------------------------------
// The real tool

class CliProcess : public ::testing::Test {
protected:
    CliProcess() : folder_("cli-process") {}
    // Prepends the tool's path and adds TMPDIR to the given environment, so the default output and
    // the private temporary folder are created under folder_.
    ProcessResult Tool(std::vector<std::string> args, std::vector<std::string> env = {}) {
        args.insert(args.begin(), ALMARION_CLI_PATH);
        env.push_back("TMPDIR=" + folder_.path().string());
        return RunProcess(args, folder_.path(), env);
    }
    // `script` run by bash, as scripts run the tool.
    ProcessResult Shell(const std::string& script) {
        // Shell runs a script with bash -c in the same folder and with the same TMPDIR, so tests
        // can use redirections, pipes and traps the way scripts do.
        return RunProcess({"bash", "-c", script}, folder_.path(),
                          {"TMPDIR=" + folder_.path().string()});
    }
    TempFolder folder_;
};

TEST_F(CliProcess, HelpAndVersion) {
    ProcessResult r = Tool({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("Uso: almarion-cli [OPZIONI] [ANNO]"));
    // The help must list each option name and both year bounds, so any option added to or dropped
    // from the text is caught here.
    for (const char* name :
         {"-o, --output FILE", "--blue", "--no-color", "--no-side-months", "--no-day-numbers",
          "--no-3d", "--no-zodiac", "--no-ephemerides", "--no-notes", "--shift", "--turno FILE",
          "--open", "-h, --help", "--version", "1583", "2941"}) {
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
    }
    EXPECT_EQ(r.err, "");

    r = Tool({"--version"});
    EXPECT_EQ(r.status, 0);
    // The version text is compared byte for byte, trailing newlines included.
    EXPECT_EQ(
        r.out,
        "almarion-cli (Almarion) 1.2.0\n"
        "Copyright (C) 2026 gli autori di Almarion.\n"
        "Licenza GPLv3+: GNU GPL versione 3 o successiva <https://gnu.org/licenses/gpl.html>.\n"
        "Questo è software libero: lo si può modificare e ridistribuire.\n"
        "Non c'è ALCUNA GARANZIA, nei limiti consentiti dalla legge.\n");
}

TEST_F(CliProcess, WritesTheCurrentYearIntoTheTemporaryFolderByDefault) {
    const ProcessResult r = Tool({});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_FALSE(r.out.empty());
    // Standard output is the path followed by one newline; dropping the last character leaves the
    // path.
    const fs::path written = r.out.substr(0, r.out.size() - 1);
    EXPECT_EQ(written.filename(), "Almarion.pdf");
    // The file lies one level below TMPDIR, in the per-user folder whose name the tests build as
    // "almarion-" plus the user id.
    EXPECT_EQ(written.parent_path().parent_path(), folder_.path());
    EXPECT_TRUE(QpdfCheckPasses(written));
    EXPECT_NE(PageText(written, 1).find("GENNAIO " + std::to_string(CurrentYear())),
              std::string::npos);
}

TEST_F(CliProcess, WritesTheGivenFileAndYear) {
    const fs::path file = folder_.path() / "calendario 2008.pdf";
    const ProcessResult r = Tool({"--blue", "--no-3d", "-o", file.string(), "2008"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, file.string() + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(QpdfCheckPasses(file));
    EXPECT_NE(PageText(file, 12).find("DICEMBRE 2008"), std::string::npos);
    // The raw bytes must hold the fill-colour operator this test expects from --blue.
    EXPECT_NE(ReadFile(file).find("0 0 0.804 rg"), std::string::npos);
}

TEST_F(CliProcess, CalendarOnStandardOutputIsTheWholeOutput) {
    // Naming /dev/stdout as the output file must put the whole PDF on standard output with no path
    // line, as the exact header and trailer bytes show.
    const ProcessResult r = Tool({"-o", "/dev/stdout", "2008"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with("%PDF-1.3\r\n"));
    EXPECT_TRUE(r.out.ends_with("%%EOF\r\r\n"));
}

TEST_F(CliProcess, BadArgumentsAndYearsExitWithTwo) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"1582"}, {"2942"}, {"-7"}, {"abc"}, {"--bogus"}, {"-o"}}) {
        const ProcessResult r = Tool(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    const ProcessResult r = Tool({"1582"});
    EXPECT_NE(r.err.find("1583"), std::string::npos);
    EXPECT_NE(r.err.find("2941"), std::string::npos);
    // A refused run must not even create the per-user temporary folder.
    EXPECT_FALSE(fs::exists(folder_.path() / ("almarion-" + std::to_string(getuid()))));
}

TEST_F(CliProcess, UnwritableFileExitsWithOne) {
    // The missing "nowhere" folder forces the write to fail, giving status 1 and an error that
    // names the path and says it does not exist.
    const fs::path file = folder_.path() / "nowhere" / "cal.pdf";
    const ProcessResult r = Tool({"-o", file.string(), "2008"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(file.string()), std::string::npos);
    EXPECT_NE(r.err.find("non esiste"), std::string::npos);
}

TEST_F(CliProcess, ShiftFiles) {
    const fs::path file = folder_.path() / "cal.pdf";
    const fs::path turno = folder_.path() / "turno.txt";

    // A shift file whose position is 0 is still accepted by the run: status 0, a warning naming
    // the file, and a valid PDF is written all the same.
    WriteFile(turno, "0;A;B;");
    ProcessResult r = Tool({"--turno", turno.string(), "-o", file.string(), "2008"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(turno.string()), std::string::npos);
    EXPECT_NE(r.err.find("senza turni"), std::string::npos);
    EXPECT_TRUE(QpdfCheckPasses(file));
    // The iCalendar export says why as well.
    const std::string why = LoadShiftCycle(turno.string()).Problem;
    ASSERT_FALSE(why.empty());
    const ProcessResult exported =
        Tool({"--turno", turno.string(), "--ics", (folder_.path() / "anno.ics").string(), "2008"});
    EXPECT_EQ(exported.status, 0);
    EXPECT_NE(exported.err.find(why), std::string::npos) << exported.err;

    // --shift reads the usual file, here the one in the configuration folder.
    fs::create_directories(folder_.path() / "config" / "almarion");
    // With XDG_CONFIG_HOME set, --shift reads almarion/Turno.txt from that folder, and both of its
    // entries must show on the January page.
    WriteFile(folder_.path() / "config" / "almarion" / "Turno.txt", "1;Mattino;Sera;");
    r = Tool({"--shift", "-o", file.string(), "2008"},
             {"XDG_CONFIG_HOME=" + (folder_.path() / "config").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string january = PageText(file, 1);
    EXPECT_NE(january.find("Mattino"), std::string::npos);
    EXPECT_NE(january.find("Sera"), std::string::npos);

    // A configuration folder without Turno.txt does not stop the run; the warning names the
    // missing file and the calendar is still written.
    r = Tool({"--shift", "-o", file.string(), "2008"},
             {"XDG_CONFIG_HOME=" + (folder_.path() / "empty").string()});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Turno.txt"), std::string::npos);
}

// The saints and the patron as a person gets them from the tool: on the page with --santi and
// --place, in the iCalendar file likewise, and neither without them.
TEST_F(CliProcess, SaintsAndPatronOnThePageAndInTheExport) {
    const fs::path file = folder_.path() / "cal.pdf";
    const fs::path ics = folder_.path() / "anno.ics";
    struct Case {
        std::vector<std::string> args;
        bool saints;
        bool patron;
    };
    // Saints come only from the saints switch in either spelling. The patron comes only from a
    // named place, matched even when written in lowercase; coordinates alone give no patron.
    const Case kCases[] = {
        {{}, false, false},
        {{"--santi"}, true, false},
        {{"--place", "bolzano"}, false, true},
        {{"--saints", "--place", "Bolzano"}, true, true},
        {{"--santi", "--place", "46.5,11.35"}, true, false},
    };
    for (const Case& c : kCases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-o", file.string(), "2027"});
        ProcessResult r = Tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Page 5 is the May page that holds both days the comment below names.
        const std::string may = PageText(file, 5);
        // 17 May 2027 is Whit Monday; 22 May is St Rita's day.
        EXPECT_EQ(may.find("B. Arrigo da Bolzano, patrono") != std::string::npos, c.patron) << may;
        EXPECT_EQ(may.find("S. Rita da Cascia") != std::string::npos, c.saints) << may;

        // The same arguments are run again with --ics, so the page and the export are held to the
        // same rule.
        args = c.args;
        args.insert(args.end(), {"--ics", ics.string(), "2027"});
        r = Tool(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string text = ReadFile(ics);
        // The iCalendar text escapes the comma in the summary with a backslash, and each line ends
        // in CRLF.
        EXPECT_EQ(text.find("SUMMARY:B. Arrigo da Bolzano\\, patrono di Bolzano\r\n") !=
                      std::string::npos,
                  c.patron)
            << text.substr(0, 400);
        EXPECT_EQ(text.find("CATEGORIES:Festività locale") != std::string::npos, c.patron);
        EXPECT_EQ(text.find("SUMMARY:S. Rita da Cascia\r\n") != std::string::npos, c.saints);
    }
}

// Where standard output goes decides what the tool does with it: a pipe receives the whole
// calendar with "-o -" (or "-o /dev/stdout") and no path; an unwritable or closed standard
// output is said on standard error with status 1. Run through bash, as scripts do.
TEST_F(CliProcess, StandardOutputPlaces) {
    const std::string cli = "'" + std::string(ALMARION_CLI_PATH) + "'";
    // The same too-long year the parser test uses; here the tool must refuse it with status 2 and
    // quote it back.
    const std::string year = "99999999999999999999999";
    // The state of /dev/stdout is noted first, so the last check can show that writing through it
    // did not replace the path.
    const bool systemLink = fs::is_symlink("/dev/stdout");
    const struct {
        const char* what;
        std::string script;
        int status;
        bool pdfOut;     // standard output is the whole calendar
        const char* err; // a part of the message, "" for none at all
    } cases[] = {
        {"-o - into a pipe", "set -o pipefail; " + cli + " -o - 2008 | cat", 0, true, ""},
        {"-o /dev/stdout into a pipe", "set -o pipefail; " + cli + " -o /dev/stdout 2008 | cat", 0,
         true, ""},
        {"path into /dev/full", cli + " 2008 >/dev/full", 1, false, "standard output"},
        {"-o - into /dev/full", cli + " -o - 2008 >/dev/full", 1, false, "disco pieno"},
        {"closed standard output", cli + " 2008 >&-", 1, false, "standard output (è chiuso)"},
        // A calendar is larger than a pipe's buffer: the writes meet the closed pipe.
        {"-o /dev/stdout into a pipe closed early, SIGPIPE ignored",
         "set -o pipefail; trap '' PIPE; " + cli + " -o /dev/stdout 2008 | true", 1, false,
         "almarion-cli: Impossibile scrivere il calendario /dev/stdout: chi leggeva i dati ha "
         "chiuso la pipe.\n"},
        {"a year too large to hold", cli + " " + year, 2, false, year.c_str()},
        {"--open with -o -", cli + " --open -o - 2008", 2, false, "--open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessResult r = Shell(c.script);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.pdfOut) {
            EXPECT_TRUE(r.out.starts_with("%PDF-1.3\r\n"));
            EXPECT_TRUE(r.out.ends_with("%%EOF\r\r\n"));
        } else {
            EXPECT_EQ(r.out, "");
        }
        // An empty error fragment means standard error must stay empty, not merely contain nothing
        // special.
        if (*c.err == '\0') {
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        }
    }
    // /dev/stdout is still the system's link (unless something else had replaced it).
    EXPECT_EQ(fs::is_symlink("/dev/stdout"), systemLink);
}

// A private temporary folder that cannot be used stops the tool with the reason; nothing is
// written, in the current folder least of all.
TEST_F(CliProcess, UnusableTemporaryFolderWritesNothing) {
    const fs::path work = folder_.path() / "lavoro";
    const fs::path elsewhere = folder_.path() / "altrove";
    fs::create_directories(work);
    fs::create_directories(elsewhere);
    // The per-user temporary folder is planted beforehand as a symbolic link to another folder,
    // which the tool must refuse rather than follow.
    const fs::path privateFolder = folder_.path() / ("almarion-" + std::to_string(geteuid()));
    fs::create_directory_symlink(elsewhere, privateFolder);
    const ProcessResult r =
        Shell("cd '" + work.string() + "' && '" + std::string(ALMARION_CLI_PATH) + "' 2008");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The refusal names the planted path and says it is a symbolic link, with status 1 and nothing
    // on standard output.
    EXPECT_NE(r.err.find(privateFolder.string()), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("collegamento simbolico"), std::string::npos) << r.err;
    // Neither the working folder nor the link's target may receive any file, so the tool falls
    // back neither to the current folder nor to the link.
    EXPECT_TRUE(fs::is_empty(work));
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The reason an unusable shift file is left out reaches the person.
TEST_F(CliProcess, UnusableShiftFileSaysWhy) {
    const fs::path file = folder_.path() / "cal.pdf";
    const fs::path turno = folder_.path() / "turno.txt";
    // The file is exactly 1 MiB: "1;" gives 2 bytes, the entry 1048573, and the closing ';' one
    // more.
    WriteFile(turno, "1;" + std::string(1024 * 1024 - 3, 'x') + ";");
    const ProcessResult r = Tool({"--turno", turno.string(), "-o", file.string(), "2008"});
    EXPECT_EQ(r.status, 0);
    // The run still succeeds, the warning names entry 1, and the size bound shows the oversized
    // text was not carried into the PDF.
    EXPECT_NE(r.err.find("voce 1"), std::string::npos) << r.err;
    EXPECT_LT(fs::file_size(file), 2u * 1024 * 1024);
}

} // namespace

namespace {

TEST_F(CliProcess, PlacesListAndCalendarForAPlace) {
    ProcessResult r = Tool({"--luoghi"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The list starts with its first name and has one name per line, so a name can be looked for
    // as a whole line between newlines.
    EXPECT_TRUE(r.out.starts_with("Agrigento\n"));
    EXPECT_NE(r.out.find("\nForl\xC3\xAC\n"), std::string::npos);
    EXPECT_GE(std::count(r.out.begin(), r.out.end(), '\n'), 107);

    r = Tool({"--help"});
    for (const char* name : {"--place LUOGO", "--luogo", "--places", "--luoghi", "--tz FUSO"}) {
        EXPECT_NE(r.out.find(name), std::string::npos) << name;
    }

    const fs::path file = folder_.path() / "milano.pdf";
    // A named place is given, and the January page is then checked for two texts from the place's
    // sun box.
    r = Tool({"--place", "Milano", "-o", file.string(), "2027"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(QpdfCheckPasses(file));
    const std::string january = PageText(file, 1);
    EXPECT_NE(january.find("01 8:03"), std::string::npos) << january;
    EXPECT_NE(january.find("ora solare"), std::string::npos) << january;
}

TEST_F(CliProcess, BadPlacesExitWithTwoAndWriteNothing) {
    const fs::path file = folder_.path() / "never.pdf";
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--place", "Atlantide"},
                                               {"--place", "91,9"},
                                               {"--place", "45,-200"},
                                               {"--place", "nan,nan"},
                                               {"--luogo", "45.1"},
                                               {"--place", "45,9", "--tz", "Mars/Olympus"},
                                               {"--tz", "Europe/Rome"}}) {
        std::vector<std::string> all = args;
        all.insert(all.end(), {"-o", file.string(), "2027"});
        const ProcessResult r = Tool(all);
        // Each bad place or zone is a usage error: status 2, no output, one line of error, and the
        // output file never created.
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_EQ(r.out, "") << args[1];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(file)) << args[1];
    }
    const ProcessResult r = Tool({"--place", "Atlantide"});
    // The unknown-place refusal quotes the name back and points to the command that lists the
    // known places.
    EXPECT_NE(r.err.find("luogo sconosciuto: Atlantide"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("almarion-cli --luoghi"), std::string::npos) << r.err;
}

} // namespace
