// RunCommand on its own: what it tells of a command that cannot start, fails, writes up to or
// past the output limit, or closes its output and then hangs.

#include "RunCommand.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using processt_detail::CommandResult;
using processt_detail::RunCommand;

struct CommandCase {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
    std::chrono::milliseconds timeout;
    bool started;
    bool succeeded;
    std::string output;
};

// A shell that prints its first argument as it is.
std::vector<std::string> Printing(const std::string& text, const std::string& after = "") {
    return {"-c", "printf '%s' \"$1\"" + after, "sh", text};
}

TEST(RunCommand, TellsStartOutputAndSuccessWithinTheLimits) {
    const std::string limit(4096, 'a');
    const CommandCase cases[] = {
        {"no such program", "/nonexistent/almarion-test", {}, 5s, false, false, ""},
        {"prints and succeeds", "/bin/sh", Printing("fake.desktop\n"), 5s, true, true,
         "fake.desktop\n"},
        {"prints and fails", "/bin/sh", Printing("fake.desktop\n", "; exit 3"), 5s, true, false,
         "fake.desktop\n"},
        {"ends by a signal", "/bin/sh", {"-c", "kill -KILL $$"}, 5s, true, false, ""},
        {"exactly the output limit", "/bin/sh", Printing(limit), 5s, true, true, limit},
        {"one byte past the limit", "/bin/sh", Printing(limit + "b"), 5s, true, false, ""},
        // The output ends at once; the wait for the process itself runs out.
        {"hangs after closing its output",
         "/bin/sh",
         {"-c", "exec >&-; exec sleep 60"},
         200ms,
         true,
         false,
         ""},
    };
    for (const CommandCase& c : cases) {
        const CommandResult result = RunCommand(c.program, c.arguments, c.timeout);
        EXPECT_EQ(result.started, c.started) << c.what;
        EXPECT_EQ(result.succeeded, c.succeeded) << c.what;
        if (c.succeeded || !c.output.empty()) {
            EXPECT_EQ(result.output, c.output) << c.what;
        }
    }
}

} // namespace
