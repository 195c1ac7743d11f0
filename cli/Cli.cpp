#include "Cli.h"

#include "CliOptions.h"
#include "DayNumbering.h"
#include "EventsImport.h"
#include "Generic.h"
#include "LocalTime.h"
#include "MessageHook.h"
#include "OutputFile.h"
#include "PrintService.h"
#include "YearExport.h"

#include <ctime>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr const char* kProgram = "almarion-cli: ";

// True when `path` is where standard output goes (as with "-o /dev/stdout" in a pipe): the
// calendar is then the whole output, and its path must not follow it.
bool IsStandardOutput(const std::string& path) {
    if (path == "-" || OwnDescriptorOfPath(path) == STDOUT_FILENO) {
        return true; // written into descriptor 1 by name, whatever the name is on disk
    }
    struct stat file {};
    struct stat out {};
    return ::stat(path.c_str(), &file) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 &&
           file.st_dev == out.st_dev && file.st_ino == out.st_ino;
}

// Lines of a message are joined with CR LF for the message boxes; a terminal wants LF.
std::string TerminalText(std::string text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        result += text[i];
    }
    return result;
}

// Installs a hook that prints to `err` for the lifetime of the object.
class StderrMessages {
public:
    explicit StderrMessages(std::ostream& err)
        : previous_(SetMessageHook([this, &err](const std::string& text, MessageIcon) {
              err << kProgram << TerminalText(text) << '\n';
              shown_ = true;
          })) {}
    ~StderrMessages() { SetMessageHook(std::move(previous_)); }
    StderrMessages(const StderrMessages&) = delete;
    StderrMessages& operator=(const StderrMessages&) = delete;
    bool Shown() const { return shown_; }

private:
    bool shown_ = false;
    MessageHook previous_;
};

// The events files of the request: the usual one first, then those named, none with
// --no-events.
std::vector<std::string> EventsFiles(const CliRequest& request) {
    if (request.noEvents) {
        return {};
    }
    std::vector<std::string> files;
    if (const std::string usual = UsualEventsFilePath(); !usual.empty()) {
        files.push_back(usual);
    }
    files.insert(files.end(), request.eventsFiles.begin(), request.eventsFiles.end());
    return files;
}

// --ics: the year as an iCalendar file instead of the PDF.
int WriteYearIcs(const CliRequest& request, std::int16_t year, const std::string& shiftFile,
                 std::ostream& out, std::ostream& err) {
    ShiftCycle shift;
    CalendarOptions options = request.options;
    if (options.chkTurno) {
        if (!shiftFile.empty()) {
            shift = LoadShiftCycle(shiftFile);
        }
        if (shift.ShiftStart < 1) {
            options.chkTurno = false;
            if (shiftFile.empty()) {
                err << kProgram << "nota: nessun file Turno.txt nella cartella del programma né in "
                    << ConfigFolderPath() << "; il file iCalendar è scritto senza turni\n";
            } else {
                err << kProgram << "nota: il file dei turni " << shiftFile
                    << " non è utilizzabile ("
                    << (shift.Problem.empty() ? std::string("nessun turno") : shift.Problem)
                    << "); il file iCalendar è scritto senza turni\n";
            }
        }
    }
    const std::string text = YearAsIcs(year, options, shift, ExportStamp());
    if (request.icsPath == "-") {
        out << text;
        out.flush();
        return out.good() ? kExitWritten : kExitNotWritten;
    }
    std::string error;
    if (!WriteTextFile(request.icsPath, text, &error)) {
        err << kProgram << "impossibile scrivere il file iCalendar " << request.icsPath << ": "
            << error << '\n';
        return kExitNotWritten;
    }
    if (!IsStandardOutput(request.icsPath)) {
        out << request.icsPath << '\n';
    }
    return kExitWritten;
}

} // namespace

long long CurrentYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (const std::tm* t = std::localtime(&now)) {
        local = *t;
    }
    return local.tm_year + 1900LL;
}

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const ViewerLauncher& openViewer) {
    const CliParseResult parsed = ParseCliArguments(args);
    if (!parsed.ok) {
        err << kProgram << parsed.error << '\n';
        return kExitBadArgument;
    }
    const CliRequest& request = parsed.request;
    if (request.action == CliRequest::Action::Help) {
        out << CliHelpText();
        return kExitWritten;
    }
    if (request.action == CliRequest::Action::Version) {
        out << CliVersionText();
        return kExitWritten;
    }
    if (request.action == CliRequest::Action::ListPlaces) {
        out << CliPlacesText();
        return kExitWritten;
    }

    const long long year = request.year ? *request.year : CurrentYear();
    if (!IsUsableYear(year)) {
        err << kProgram << "anno non utilizzabile: "
            << (request.yearText.empty() ? std::to_string(year) : request.yearText)
            << " (sono ammessi gli anni da " << kFirstUsableYear << " a " << kLastUsableYear
            << ")\n";
        return kExitBadArgument;
    }

    if (!request.icsPath.empty()) {
        const std::string shiftFile =
            request.shiftFile.empty() ? ShiftFilePath() : request.shiftFile;
        return WriteYearIcs(request, static_cast<std::int16_t>(year), shiftFile, out, err);
    }

    CalendarJobEnvironment environment;
    {
        StderrMessages eventsMessages(err);
        // Timed events are placed on the dates of the sun box's zone (--tz), else Italy's.
        environment.events =
            LoadEventsFiles(EventsFiles(request), static_cast<int>(year),
                            request.place ? request.place->timeZone : kItalianTimeZone);
    }
    if (request.outputPath.empty()) {
        std::string problem;
        environment.outputFolder = TempFolderPath(&problem);
        if (environment.outputFolder.empty()) {
            err << kProgram << problem << " Nessun file scritto; con -o si sceglie dove.\n";
            return kExitNotWritten;
        }
    } else if (request.outputPath == "-") {
        environment.outputPath = "/dev/stdout";
    } else {
        environment.outputPath = request.outputPath;
    }
    if (request.shift) {
        environment.shiftFile = request.shiftFile.empty() ? ShiftFilePath() : request.shiftFile;
    }
    if (request.open) {
        environment.launchViewer = openViewer;
    }
    environment.place = request.place;

    CalendarOptions options = request.options;
    StderrMessages messages(err);
    const CalendarJobResult result =
        CreateCalendar(static_cast<std::int16_t>(year), options, environment);

    if (result.shiftUnusable) {
        if (environment.shiftFile.empty()) {
            err << kProgram << "nota: nessun file Turno.txt nella cartella del programma né in "
                << ConfigFolderPath() << "; il calendario è scritto senza turni\n";
        } else {
            err << kProgram << "nota: il file dei turni " << environment.shiftFile
                << " non è utilizzabile (" << result.shiftProblem
                << "); il calendario è scritto senza turni\n";
        }
    }
    if (!result.written) {
        if (!messages.Shown()) {
            err << kProgram << "impossibile scrivere il calendario " << result.outputPath << ": "
                << result.error << '\n';
        }
        return kExitNotWritten;
    }
    const bool toStandardOutput =
        IsStandardOutput(request.outputPath.empty() ? result.outputPath : request.outputPath) ||
        IsStandardOutput(result.outputPath);
    if (!toStandardOutput) {
        out << result.outputPath << '\n';
    }
    if (request.print) {
        if (toStandardOutput) {
            err << kProgram
                << "impossibile stampare: il calendario è andato sullo standard "
                   "output\n";
            return kExitNotWritten;
        }
        const PrintSubmission printed = SubmitPdfToPrinter(
            result.outputPath, request.printer, "Almarion " + std::to_string(year),
            request.firstMonth == 1 && request.lastMonth == 12
                ? std::string()
                : std::to_string(request.firstMonth) + "-" + std::to_string(request.lastMonth));
        if (!printed.submitted) {
            err << kProgram << "impossibile stampare: " << printed.error << '\n';
            return kExitNotWritten;
        }
        err << kProgram << "inviato alla stampante " << printed.printer << " (lavoro "
            << printed.jobId << ")\n";
    }
    return kExitWritten;
}
