/*
 * Fills MainWindowServices with the program's real functions, most of them thin forwards to the
 * matching program call. previewServices is left empty, which the header takes to mean the
 * program's own preview services.
 */
#include "MainWindowServices.h"

#include "Generic.h"
#include "Pause.h"
#include "ShellOpen.h"
#include "processt.h"

#include <QDialog>

#include <chrono>

MainWindowServices DefaultMainWindowServices() {
    MainWindowServices services;
    services.createCalendar = [](const CalendarRequest& request) {
        return CreateCalendar(request);
    };
    services.findAssociatedProgram = [](const std::string& documentPath) -> std::string {
        // A web browser shows other pages too: it is never remembered as the viewer to end.
        bool webBrowser = false;
        const std::string program =
            FindAssociatedProgram(documentPath, std::chrono::seconds(5), &webBrowser);
        // The lookup waits at most 5 seconds. A browser is reported as the string "Errore Nessuna
        // associazione" in place of its program name.
        return webBrowser ? "Errore Nessuna associazione" : program;
    };
    services.killProcessByName = [](const std::string& name) { KillProcessByName(name); };
    services.openWithDefaultHandler = [](const std::string& target, std::string* error) {
        return OpenWithDefaultHandler(target, error);
    };
    services.pause = Pause;
    services.shiftFilePath = ShiftFilePath;
    services.eventsFilePath = UsualEventsFilePath;
    // exec() blocks until the dialog closes.
    services.showModal = [](QDialog& dialog) { dialog.exec(); };
    return services;
}
