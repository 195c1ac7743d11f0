// The programs' modules: found in the first folder that holds them and used through their
// tables; a module that is missing, broken or of another build refused with why, no crash.

#include "../FakePrintService.h"
#include "../TempFolder.h"

#include "AlmarionVersion.h"
#include "EventsModule.h"
#include "ModuleLoader.h"
#include "PrintModule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using testsupport::FakePrintService;
using testsupport::TempFolder;

const std::string kBuiltModules = ALMARION_MODULE_BUILD_DIR "/";

LoadedModule LoadPrintModule(const std::vector<std::string>& folders,
                             const char* version = ALMARION_VERSION) {
    return LoadModule(folders, kPrintModuleFile, kPrintModuleEntry, "di stampa",
                      [version](void* entry) -> const void* {
                          return reinterpret_cast<PrintModuleEntry>(entry)(version,
                                                                           kPrintModuleInterface);
                      });
}

// What the events module told, through the function the program hands it.
std::vector<std::string> g_told;
void Record(const std::string& text, MessageIcon) {
    g_told.push_back(text);
}

TEST(ModuleLoader, PrintModuleFromTheFirstFolderThatHoldsIt) {
    TempFolder empty("modules-empty");
    const LoadedModule module = LoadPrintModule({empty.Folder(), kBuiltModules});
    ASSERT_NE(module.table, nullptr) << module.problem;
    EXPECT_EQ(module.problem, "");

    // The table's functions are the print service's: a service that lists Ufficio.
    const FakePrintService service(FakePrintService::Behaviour::PrinterThenSilent);
    ASSERT_FALSE(service.Address().empty());
    std::string problem = "?";
    std::string resolved;
    std::thread([&] {
        cupsSetServer(service.Address().c_str()); // for this thread only
        problem = static_cast<const PrintModuleTable*>(module.table)
                      ->printerProblem("Ufficio", &resolved, std::chrono::seconds(10));
    }).join();
    EXPECT_EQ(problem, "");
    EXPECT_EQ(resolved, "Ufficio");
}

TEST(ModuleLoader, EventsModuleReadsAndTellsThroughTheProgram) {
    TempFolder folder("modules-events");
    const fs::path file = folder.path() / "Eventi.ics";
    std::ofstream(file) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//prova//prova//IT\r\n"
                           "BEGIN:VEVENT\r\nUID:1@prova\r\nDTSTART;VALUE=DATE:20270315\r\n"
                           "SUMMARY:Compleanno\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const LoadedModule module =
        LoadModule({kBuiltModules}, kEventsModuleFile, kEventsModuleEntry, "degli eventi",
                   [](void* entry) -> const void* {
                       return reinterpret_cast<EventsModuleEntry>(entry)(
                           ALMARION_VERSION, kEventsModuleInterface, &Record);
                   });
    ASSERT_NE(module.table, nullptr) << module.problem;
    const auto* events = static_cast<const EventsModuleTable*>(module.table);

    g_told.clear();
    const std::string missing = (folder.path() / "nessuno.ics").string();
    const DayEventList read =
        events->loadEventsFiles({file.string(), missing}, 2027, "Europe/Rome");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].text, "Compleanno");
    EXPECT_EQ(read[0].day, std::chrono::year{2027} / 3 / 15);
    ASSERT_EQ(g_told.size(), 1u);
    EXPECT_TRUE(g_told[0].starts_with("Il file degli eventi " + missing + " non è stato usato: "))
        << g_told[0];
}

TEST(ModuleLoader, RefusedModulesSayWhy) {
    struct Case {
        const char* what;
        const char* installs; // "" nothing, "text", else a built module installed by that name
        const char* version;  // the program's version handed to the entry point
        std::string problem;  // "@" stands for the folder looked in
        bool wholeProblem;    // false: the problem starts so (the system's cause follows)
    };
    const Case cases[] = {
        {"missing", "", ALMARION_VERSION,
         "manca il modulo di stampa almarion-print.so (cercato in @)", true},
        {"not a shared object", "text", ALMARION_VERSION,
         "il modulo di stampa @almarion-print.so non si carica: ", false},
        {"another module", kEventsModuleFile, ALMARION_VERSION,
         "il file @almarion-print.so non è il modulo di stampa di Almarion", true},
        {"another build", kPrintModuleFile, "0.0.1",
         "il modulo di stampa @almarion-print.so è di un'altra versione del programma", true},
    };
    for (const Case& c : cases) {
        TempFolder folder("modules-refused");
        const fs::path installed = folder.path() / kPrintModuleFile;
        if (std::string(c.installs) == "text") {
            std::ofstream(installed) << "non è un modulo\n";
        } else if (*c.installs != '\0') {
            fs::create_symlink(kBuiltModules + c.installs, installed);
        }
        const LoadedModule module = LoadPrintModule({folder.Folder()}, c.version);
        EXPECT_EQ(module.table, nullptr) << c.what;
        std::string expected = c.problem;
        expected.replace(expected.find('@'), 1, folder.Folder());
        if (c.wholeProblem) {
            EXPECT_EQ(module.problem, expected) << c.what;
        } else {
            EXPECT_TRUE(module.problem.starts_with(expected)) << c.what << ": " << module.problem;
            EXPECT_GT(module.problem.size(), expected.size()) << c.what;
        }
    }
    EXPECT_EQ(LoadPrintModule({}).problem,
              "manca il modulo di stampa almarion-print.so (la cartella del programma non è nota)");
}

// A module that another user could have put there, or could replace: in a folder all may
// write (without the sticky bit), in one whose group is not the user's, or a file all may
// write. It is never loaded; the folder or file at fault is named.
TEST(ModuleLoader, ModulesOthersCanChangeAreNotLoaded) {
    struct Case {
        const char* what;
        fs::perms folder; // the module's folder
        fs::perms file;   // the module's file (a copy of the built one)
        bool folderAtFault;
    };
    constexpr fs::perms kUsual = fs::perms::owner_all | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read |
                                 fs::perms::others_exec;
    const Case cases[] = {
        {"folder all may write", fs::perms::all, kUsual, true},
        {"file all may write", kUsual, fs::perms::all, false},
    };
    for (const Case& c : cases) {
        TempFolder folder("modules-others");
        const fs::path modules = folder.path() / "lib";
        fs::create_directories(modules);
        const fs::path installed = modules / kPrintModuleFile;
        fs::copy_file(kBuiltModules + kPrintModuleFile, installed);
        fs::permissions(installed, c.file);
        fs::permissions(modules, c.folder);
        const LoadedModule module = LoadPrintModule({modules.string() + "/"});
        EXPECT_EQ(module.table, nullptr) << c.what;
        const std::string atFault = c.folderAtFault ? modules.string() : installed.string();
        EXPECT_EQ(module.problem, "il modulo di stampa " + installed.string() +
                                      " non si usa: altri utenti possono cambiare " + atFault)
            << c.what;
        fs::permissions(modules, kUsual);
    }
}

} // namespace
