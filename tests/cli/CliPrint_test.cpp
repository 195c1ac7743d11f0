// almarion-cli --print: the arguments, and what the tool does when the print service cannot
// take the job (the real service is tested by tests/ui/run_cups_print_test.sh).

#include "../FakePrintService.h"
#include "../calendar/CalendarTestSupport.h"

#include "Cli.h"
#include "CliOptions.h"

#include <gtest/gtest.h>

#include <csignal>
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
        {{"--printer", "Ufficio", "--months=7"}, true, true, "Ufficio", 7, 7},
        {{"--months=7", "--print"}, true, true, "", 7, 7},
        // Without printing, the months would print unasked: refused.
        {{"--months=7"}, false},
        {{"--months", "1-3", "-o", "m.pdf", "2027"}, false},
        {{"--months", "1-12"}, false},
        {{"--ics", "-", "--months", "2"}, false},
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

// The calendar's path is on standard output before the tool asks the print service anything:
// a run stopped while the service keeps it waiting still has told where the file is.
TEST(CliPrint, PathLineIsOutBeforePrinting) {
    testsupport::FakePrintService service(testsupport::FakePrintService::Behaviour::Silent);
    ASSERT_FALSE(service.Address().empty());
    TempFolder folder("cli-print-path");
    const std::string file = (folder.path() / "cal.pdf").string();
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> envStrings{"CUPS_SERVER=" + service.Address()};
    for (char** e = environ; *e; ++e) {
        if (!std::string(*e).starts_with("CUPS_SERVER=")) {
            envStrings.push_back(*e);
        }
    }
    std::vector<char*> env;
    for (std::string& entry : envStrings) {
        env.push_back(entry.data());
    }
    env.push_back(nullptr);
    std::vector<std::string> argStrings{
        ALMARION_CLI_PATH, "--print", "--no-events", "-o", file, "2027"};
    std::vector<char*> args;
    for (std::string& arg : argStrings) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    ASSERT_EQ(spawned, 0);

    // Given the tool waiting for the service's answer, when it is stopped...
    int status = 0;
    pid_t ended = 0;
    while (!service.RequestSeen() && (ended = ::waitpid(child, &status, WNOHANG)) == 0) {
        ::usleep(10000);
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    // ...then the path line is out all the same.
    std::string out;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeFds[0]);
    EXPECT_EQ(ended, 0) << "the tool ended before it asked the print service";
    EXPECT_EQ(out, file + "\n");
}

} // namespace
