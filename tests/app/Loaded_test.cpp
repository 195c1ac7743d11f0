// The print service's and the events' functions as the programs have them: through the
// modules, which this executable finds as a program of the build folder does, loaded at the
// first call and not before.

#include "../TempFolder.h"

#include "EventsFileEdit.h"
#include "EventsImport.h"
#include "MessageHook.h"
#include "PrintService.h"
#include "YearExport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testsupport::TempFolder;

// Reads the whole of /proc/self/maps and looks for the name with a slash before it, so a mapped
// path such as one ending in "libical.so.3" counts, while a file whose name merely ends in
// "libical.so" does not.
bool Mapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::ostringstream text;
    text << maps.rdbuf();
    return text.str().find("/" + library) != std::string::npos;
}

// Builds a one-event calendar with CRLF line ends and an all-day date of 15 March 2027; the uid
// and summary are spliced in as given.
std::string Calendar(const std::string& uid, const std::string& summary) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//prova//prova//IT\r\nBEGIN:VEVENT\r\nUID:" +
           uid + "\r\nDTSTART;VALUE=DATE:20270315\r\nSUMMARY:" + summary +
           "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

TEST(LoadedFunctions, EventsThroughTheModule) {
    TempFolder folder("loaded-events");
    const std::string file = (folder.path() / "Eventi.ics").string();
    std::ofstream(file) << Calendar("1@prova", "Compleanno");
    std::vector<std::string> told;
    const MessageHook previous =
        SetMessageHook([&told](const std::string& text, MessageIcon) { told.push_back(text); });
    // The library must not be mapped before the first events call, since the module is loaded then
    // and not at start.
    ASSERT_FALSE(Mapped("libical.so"));

    OpenedEventsFile opened = OpenEventsFile(file);
    ASSERT_TRUE(opened.usable) << opened.problem;
    EXPECT_TRUE(Mapped("libical.so"));
    EventsFileDraft& draft = opened.draft;
    EXPECT_EQ(draft.Merge(Calendar("2@prova", "Anniversario")), "");
    ASSERT_EQ(draft.Count(), 2u);
    // The first 100 characters of the original calendar run through the header, the UID line and
    // into DTSTART (17+13+28+14+13 = 85, then 15 more), so the existing event must stay first and
    // unchanged.
    const std::string text = draft.Text("20270101T120000Z");
    EXPECT_TRUE(text.starts_with(Calendar("1@prova", "Compleanno").substr(0, 100))) << text;
    EXPECT_NE(text.find("SUMMARY:Anniversario"), std::string::npos) << text;

    const std::string missing = (folder.path() / "nessuno.ics").string();
    // The missing file drops out with exactly one message to the hook, and the readable file's
    // event is still returned.
    const DayEventList read = LoadEventsFiles({file, missing}, 2027, "Europe/Rome");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].text, "Compleanno");
    // What the module's code tells reaches the hook the program installed.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].starts_with("Il file degli eventi " + missing + " non è stato usato: "))
        << told[0];

    ExportChoices choices;
    choices.ownEvents = true;
    // The shift cycle is empty, so the year's text can only hold the event if own events are read
    // from the file.
    const std::string year = YearAsIcs(2027, choices, ShiftCycle{}, {},
                                       OwnEventsFiles{{file}, "Europe/Rome"}, ExportStamp());
    EXPECT_TRUE(year.starts_with("BEGIN:VCALENDAR")) << year.substr(0, 200);
    EXPECT_NE(year.find("SUMMARY:Compleanno"), std::string::npos);
    // Puts back the hook that was in place before, so later code gets it again.
    SetMessageHook(previous);
}

TEST(LoadedFunctions, PrintServiceThroughTheModule) {
    TempFolder folder("loaded-print");
    // The server is a socket path that nothing creates, so every call meets an unreachable
    // service; the print library must still be unmapped here.
    setenv("CUPS_SERVER", (folder.path() / "nessuno.sock").c_str(), 1);
    ASSERT_FALSE(Mapped("libcups.so"));
    const std::string unreachable =
        "il servizio di stampa (CUPS) non è in esecuzione o non si raggiunge";
    EXPECT_EQ(NoPrinterProblem(), unreachable);
    EXPECT_TRUE(Mapped("libcups.so"));
    EXPECT_EQ(PrinterProblem("Ufficio"), unreachable);
    const PrintSubmission submission =
        SubmitPdfToPrinter((folder.path() / "cal.pdf").string(), "", "Almarion 2027");
    EXPECT_FALSE(submission.submitted);
    EXPECT_EQ(submission.error, unreachable);
    // Clears the override so later calls in the process do not aim at the missing socket.
    unsetenv("CUPS_SERVER");
}

} // namespace
