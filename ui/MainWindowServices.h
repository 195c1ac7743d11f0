#pragma once
// What the main window asks of the rest of the program: the calendar job, the viewer's lookup
// and shutdown, opening files, the start-up pause, where the person's files are, the
// preview's services and showing a modal window. The program's own are the defaults; tests
// put stand-ins in.

#include "CalendarRequest.h"
#include "PreviewCalendar.h"

#include <functional>
#include <string>

class QDialog;

struct MainWindowServices {
    // The calendar of a request, as "Crea calendario pdf" makes it.
    std::function<CalendarJobResult(const CalendarRequest& request)> createCalendar;
    std::function<std::string(const std::string& documentPath)> findAssociatedProgram;
    std::function<void(const std::string& name)> killProcessByName;
    // Opens a file or an address with the desktop's default handler: the finished calendar,
    // the help page, the information window's links.
    std::function<bool(const std::string& target, std::string* error)> openWithDefaultHandler;
    std::function<void(int seconds, bool keepAlive)> pause;
    std::function<std::string()> shiftFilePath;  // "" when there is no shift file
    std::function<std::string()> eventsFilePath; // "" when there is no events file
    // The preview window's services, given the window's request now; empty: the program's own.
    std::function<PreviewServices(std::function<std::optional<CalendarRequest>()> request)>
        previewServices;
    // Shows `dialog` modally and returns when it closes.
    std::function<void(QDialog& dialog)> showModal;
};

MainWindowServices DefaultMainWindowServices();
