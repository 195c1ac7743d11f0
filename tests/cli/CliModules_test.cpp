// The real tool loads the print service's libraries and libical only for what needs them,
// from its modules beside it; without them it says why and ends as the failing operation does.

#include "../calendar/CalendarTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace calendartest;

constexpr char kEvents[] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//prova//prova//IT\r\n"
                           "BEGIN:VEVENT\r\nUID:1@prova\r\nDTSTART;VALUE=DATE:20270315\r\n"
                           "SUMMARY:Compleanno\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// "@" in `args` stands for the test's folder.
std::vector<std::string> Arguments(const std::string& program, std::vector<std::string> args,
                                   const fs::path& folder) {
    for (std::string& arg : args) {
        if (arg.starts_with("@")) {
            arg = folder.string() + arg.substr(1);
        }
    }
    args.insert(args.begin(), program);
    return args;
}

// The folders where a copy of the tool in @/bin/ looks for its modules, as its messages name
// them: where the install puts them, then where the build does.
std::string SearchedFolders() {
    const std::string installed =
        (fs::path("@/bin") / ALMARION_INSTALLED_MODULES_FROM_PROGRAM).lexically_normal().string() +
        "/";
    const std::string built = "@/lib/almarion/";
    return installed == built ? built : installed + ", " + built;
}

// No events file of the person's, and a print service nobody answers for.
std::vector<std::string> Environment(const fs::path& folder, std::vector<std::string> more = {}) {
    more.push_back("XDG_CONFIG_HOME=" + (folder / "config").string());
    more.push_back("CUPS_SERVER=" + (folder / "nessuno.sock").string());
    return more;
}

TEST(CliModules, LibrariesLoadedOnlyWhereUsed) {
    struct Case {
        std::vector<std::string> args;
        int status;
        bool printService; // libcups and what it brings
        bool events;       // libical and ICU
    };
    const Case cases[] = {
        {{"-o", "@/cal.pdf", "2027"}, 0, false, false},
        {{"--version"}, 0, false, false},
        {{"--events", "@/Eventi.ics", "-o", "@/cal.pdf", "2027"}, 0, false, true},
        {{"--ics", "@/anno.ics", "2027"}, 0, false, true},
        {{"--print", "-o", "@/cal.pdf", "2027"}, 1, true, false},
    };
    TempFolder folder("cli-modules");
    WriteFile(folder.path() / "Eventi.ics", kEvents);
    for (const Case& c : cases) {
        const ProcessResult run =
            RunProcess(Arguments(ALMARION_CLI_PATH, c.args, folder.path()), folder.path(),
                       Environment(folder.path(), {"LD_DEBUG=files"}));
        const std::string label = c.args[0];
        EXPECT_EQ(run.status, c.status) << label << "\n" << run.err;
        EXPECT_EQ(run.err.find("file=libcups.so") != std::string::npos, c.printService) << label;
        EXPECT_EQ(run.err.find("file=libical.so") != std::string::npos, c.events) << label;
        EXPECT_EQ(run.err.find("file=libicuuc.so") != std::string::npos, c.events) << label;
    }
}

TEST(CliModules, WithoutItsModulesTheToolSaysWhy) {
    struct Case {
        const char* what;
        const char* program;     // "copy": the tool alone in bin/; "link": a link to the built one
        const char* printModule; // written into lib/almarion/ beside the copy; "" none
        std::vector<std::string> args;
        int status;
        std::string err;     // "@" the test's folder
        const char* written; // the one of cal.pdf and anno.ics that is there after; "" none
    };
    const std::string module = "almarion-events.so (cercato in " + SearchedFolders() + ")";
    const Case cases[] = {
        {"plain", "copy", "", {"-o", "@/cal.pdf", "2027"}, 0, "", "cal.pdf"},
        {"print",
         "copy",
         "",
         {"--print", "-o", "@/cal.pdf", "2027"},
         1,
         "almarion-cli: impossibile stampare: manca il modulo di stampa almarion-print.so "
         "(cercato in " +
             SearchedFolders() + ")\n",
         "cal.pdf"},
        {"broken print module",
         "copy",
         "non è un modulo\n",
         {"--print", "-o", "@/cal.pdf", "2027"},
         1,
         "almarion-cli: impossibile stampare: il modulo di stampa @/lib/almarion/"
         "almarion-print.so non si carica: ",
         "cal.pdf"},
        {"events",
         "copy",
         "",
         {"--events", "@/Eventi.ics", "-o", "@/cal.pdf", "2027"},
         0,
         "almarion-cli: Il file degli eventi @/Eventi.ics non è stato usato: manca il modulo "
         "degli eventi " +
             module + ". Il calendario è scritto senza i suoi eventi.\n",
         "cal.pdf"},
        {"export",
         "copy",
         "",
         {"--ics", "@/anno.ics", "2027"},
         1,
         "almarion-cli: Il file iCalendar non si può scrivere: manca il modulo degli eventi " +
             module + ".\n",
         ""},
        {"linked program", "link", "", {"--ics", "@/anno.ics", "2027"}, 0, "", "anno.ics"},
    };
    for (const Case& c : cases) {
        TempFolder made("cli-alone");
        const fs::path folder = fs::canonical(made.path());
        WriteFile(folder / "Eventi.ics", kEvents);
        fs::create_directories(folder / "bin");
        const fs::path program = folder / "bin" / "almarion-cli";
        if (std::string(c.program) == "copy") {
            fs::copy_file(ALMARION_CLI_PATH, program);
        } else {
            fs::create_symlink(ALMARION_CLI_PATH, program);
        }
        if (*c.printModule != '\0') {
            fs::create_directories(folder / "lib" / "almarion");
            WriteFile(folder / "lib" / "almarion" / "almarion-print.so", c.printModule);
        }
        const ProcessResult run =
            RunProcess(Arguments(program.string(), c.args, folder), folder, Environment(folder));
        std::string expected = c.err;
        for (std::size_t at = expected.find('@'); at != std::string::npos;
             at = expected.find('@', at)) {
            expected.replace(at, 1, folder.string());
        }
        EXPECT_EQ(run.status, c.status) << c.what;
        if (expected.empty() || expected.back() == '\n') {
            EXPECT_EQ(run.err, expected) << c.what;
        } else {
            EXPECT_TRUE(run.err.starts_with(expected)) << c.what << "\n" << run.err;
        }
        for (const char* output : {"cal.pdf", "anno.ics"}) {
            EXPECT_EQ(fs::exists(folder / output), std::string(output) == c.written)
                << c.what << ": " << output;
        }
    }
}

} // namespace
