/*
 * Fills a job environment with the private temporary folder, the usual shift file and a viewer
 * that uses the default handler, and loads that shift file's cycle.
 */
#include "JobDefaults.h"

#include "Generic.h"
#include "ShellOpen.h"

CalendarJobEnvironment DefaultCalendarJobEnvironment() {
    CalendarJobEnvironment environment;
    environment.outputFolder = TempFolderPath(&environment.outputFolderProblem);
    environment.shiftFile = ShiftFilePath();
    environment.launchViewer = [](const std::string& path, std::string* error) {
        return OpenWithDefaultHandler(path, error);
    };
    return environment;
}

ShiftCycle LoadShiftCycle() {
    // Any exception while reading the file gives an empty cycle.
    try {
        const std::string file = ShiftFilePath();
        return file.empty() ? ShiftCycle{} : LoadShiftCycle(file);
    } catch (...) {
        return {};
    }
}
