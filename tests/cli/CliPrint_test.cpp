// almarion-cli --print: the arguments, and what the tool does when the print service cannot
// take the job (the real service is tested by tests/ui/run_cups_print_test.sh).

#include "../calendar/CalendarTestSupport.h"

#include "Cli.h"
#include "CliOptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>

using namespace calendartest;

namespace {

TEST(CliPrintArguments, PrinterAndMonths) {
    struct Case {
        std::vector<std::string> args;
        bool ok = false;
        bool print = false;
        std::string printer = {};
        int first = 1;
        int last = 12;
    };
    const Case cases[] = {
        {{}, true, false, "", 1, 12},
        {{"--print"}, true, true, "", 1, 12},
        {{"--printer", "Ufficio", "2027"}, true, true, "Ufficio", 1, 12},
        {{"--printer=Ufficio"}, true, true, "Ufficio", 1, 12},
        {{"--print", "--months", "1-3"}, true, true, "", 1, 3},
        {{"--months=7"}, true, true, "", 7, 7},
        {{"--months", "3-1"}, false},
        {{"--months", "0-2"}, false},
        {{"--months", "1-13"}, false},
        {{"--months", "1-"}, false},
        {{"--months", "a"}, false},
        {{"--printer"}, false},
        {{"--printer="}, false},
        {{"--print=yes"}, false},
    };
    for (const Case& c : cases) {
        const CliParseResult parsed = ParseCliArguments(c.args);
        const std::string label = c.args.empty() ? "(none)" : c.args[0];
        ASSERT_EQ(parsed.ok, c.ok) << label << " " << parsed.error;
        if (!c.ok) {
            EXPECT_FALSE(parsed.error.empty());
            continue;
        }
        EXPECT_EQ(parsed.request.print, c.print) << label;
        EXPECT_EQ(parsed.request.printer, c.printer) << label;
        EXPECT_EQ(parsed.request.firstMonth, c.first) << label;
        EXPECT_EQ(parsed.request.lastMonth, c.last) << label;
    }
    EXPECT_NE(CliHelpText().find("--print"), std::string::npos);
}

// The print service is a socket nobody listens on: the calendar is written, the tool says why
// it cannot print and exits 1.
TEST(CliPrint, NoPrintServiceExitsOneWithTheCause) {
    TempFolder folder("cli-print");
    const char* saved = std::getenv("CUPS_SERVER");
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    setenv("CUPS_SERVER", (folder.path() / "nobody.sock").c_str(), 1);
    const std::string file = (folder.path() / "cal.pdf").string();
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCli({"--print", "-o", file, "2027"}, out, err,
                              [](const std::string&, std::string*) { return true; });
    if (previous) {
        setenv("CUPS_SERVER", previous->c_str(), 1);
    } else {
        unsetenv("CUPS_SERVER");
    }
    EXPECT_EQ(status, kExitNotWritten);
    EXPECT_EQ(out.str(), file + "\n");
    EXPECT_NE(err.str().find("impossibile stampare"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("non è in esecuzione"), std::string::npos) << err.str();
}

} // namespace
