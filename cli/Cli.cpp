#include "Cli.h"

#include "CalendarRequest.h"
#include "CliOptions.h"
#include "DayNumbering.h"
#include "FailureText.h"
#include "Generic.h"
#include "MessageHook.h"
#include "OutputFile.h"
#include "PrintService.h"
#include "YearExport.h"

#include <cerrno>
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

// The shift file of the request: the one named with --turno, else the usual one.
std::string ShiftFile(const CliRequest& request) {
    return request.shiftFile.empty() ? ShiftFilePath() : request.shiftFile;
}

// The variations file of the request: the one named with --variazioni, else with the usual
// shift file the one beside it; none beside a file named with --turno.
std::string ShiftVariationsFile(const CliRequest& request) {
    if (!request.shiftVariationsFile.empty()) {
        return request.shiftVariationsFile;
    }
    return request.shiftFile.empty() ? ShiftVariationsFileBeside(ShiftFilePath()) : std::string{};
}

// What of the variations file could not be used, when something.
void TellVariationsLeftOut(std::ostream& err, const std::string& leftOut) {
    if (!leftOut.empty()) {
        err << kProgram << "nota: " << leftOut << '\n';
    }
}

// A variations file named with --variazioni that is not there: the usual one may be missing,
// a named one is a mistake worth a word.
void TellNamedVariationsMissing(std::ostream& err, const CliRequest& request) {
    struct stat st {};
    if (!request.shiftVariationsFile.empty() &&
        stat(request.shiftVariationsFile.c_str(), &st) != 0 && errno == ENOENT) {
        err << kProgram << "nota: il file delle variazioni del turno "
            << request.shiftVariationsFile << " non esiste: nessuna variazione è stampata\n";
    }
}

// Why the shift is left out of `what` ("il calendario", "il file iCalendar").
void TellShiftLeftOut(std::ostream& err, const std::string& shiftFile, const std::string& problem,
                      const char* what) {
    if (shiftFile.empty()) {
        err << kProgram << "nota: nessun file Turno.txt nella cartella del programma né in "
            << ConfigFolderPath() << "; " << what << " è scritto senza turni\n";
    } else {
        err << kProgram << "nota: il file dei turni " << shiftFile << " non è utilizzabile ("
            << (problem.empty() ? std::string("nessun turno") : problem) << "); " << what
            << " è scritto senza turni\n";
    }
}

// --ics: the year as an iCalendar file instead of the PDF.
int WriteYearIcs(const CliRequest& request, std::int16_t year, std::ostream& out,
                 std::ostream& err) {
    ShiftCycle shift;
    ShiftVariations variations;
    CalendarOptions options = request.options;
    if (options.chkTurno) {
        const std::string shiftFile = ShiftFile(request);
        if (!shiftFile.empty()) {
            shift = LoadShiftCycle(shiftFile);
        }
        if (!IsUsableShiftCycle(shift)) {
            options.chkTurno = false;
            TellShiftLeftOut(err, shiftFile, shift.Problem, "il file iCalendar");
        }
    }
    if (options.chkTurno) {
        TellNamedVariationsMissing(err, request);
        const std::string variationsFile = ShiftVariationsFile(request);
        variations = LoadShiftVariations(variationsFile);
        TellVariationsLeftOut(err, ShiftVariationsLeftOutText(variationsFile, variations));
    }
    ExportChoices choices = ExportChoicesOf(options);
    choices.holidays = !request.noHolidays;
    choices.easter = !request.noEaster;
    choices.ownEvents = request.ownEvents;
    if (request.place) {
        choices.patronPlace = request.place->name;
    }
    OwnEventsFiles own;
    if (request.ownEvents) {
        own.paths = EventsFiles(request);
        if (request.place) {
            own.zone = request.place->timeZone;
        }
    }
    std::string text;
    {
        StderrMessages eventsMessages(err);
        text = YearAsIcs(year, choices, shift, variations.variations, own, ExportStamp());
    }
    if (text.empty()) {
        return kExitNotWritten; // the events module could not be had, and why was told
    }
    if (request.icsPath == "-") {
        errno = 0;
        out << text;
        out.flush();
        if (!out.good()) {
            const int cause = errno;
            err << kProgram << "impossibile scrivere il file iCalendar sullo standard output"
                << (cause != 0 ? ": " + ItalianCause(cause) : std::string()) << '\n';
            return kExitNotWritten;
        }
        return kExitWritten;
    }
    std::string error;
    if (!WriteWholeFile(request.icsPath, text, &error)) {
        err << kProgram << "impossibile scrivere il file iCalendar " << request.icsPath << ": "
            << error << '\n';
        return kExitNotWritten;
    }
    if (!IsStandardOutput(request.icsPath)) {
        out << request.icsPath << '\n';
    }
    return kExitWritten;
}

// What the command line asks for, as the calendar's request.
CalendarRequest CalendarRequestOf(const CliRequest& request, std::int16_t year,
                                  const ViewerLauncher& openViewer) {
    CalendarRequest calendar;
    calendar.year = year;
    calendar.options = request.options;
    calendar.place = request.place;
    calendar.eventsFiles = EventsFiles(request);
    if (request.shift) {
        calendar.shiftFile = ShiftFile(request);
        calendar.shiftVariationsFile = ShiftVariationsFile(request);
    }
    calendar.outputPath = request.outputPath;
    if (request.open) {
        calendar.launchViewer = openViewer;
    }
    return calendar;
}

// --print: the finished calendar to the print service.
int PrintCalendar(const CliRequest& request, std::int16_t year, const std::string& path,
                  std::ostream& err) {
    PrintChoices choices;
    if (request.firstMonth != 1 || request.lastMonth != 12) {
        choices.pages =
            std::to_string(request.firstMonth) + "-" + std::to_string(request.lastMonth);
    }
    const PrintSubmission printed =
        SubmitPdfToPrinter(path, request.printer, "Almarion " + std::to_string(year), choices);
    if (!printed.submitted) {
        err << kProgram << "impossibile stampare: " << printed.error << '\n';
        return kExitNotWritten;
    }
    err << kProgram << "inviato alla stampante " << printed.printer << " (lavoro " << printed.jobId
        << ")\n";
    return kExitWritten;
}

// The PDF calendar, then its path on standard output (unless the calendar went there) and,
// with --print, to the printer.
int WriteCalendar(const CliRequest& request, std::int16_t year, std::ostream& out,
                  std::ostream& err, const ViewerLauncher& openViewer) {
    CalendarRequest calendar = CalendarRequestOf(request, year, openViewer);
    CalendarJobEnvironment environment;
    {
        StderrMessages eventsMessages(err);
        environment = CalendarJobEnvironmentFor(calendar);
    }
    if (CalendarOutputPath(environment).empty()) {
        err << kProgram << environment.outputFolderProblem
            << " Nessun file scritto; con -o si sceglie dove.\n";
        return kExitNotWritten;
    }

    StderrMessages messages(err);
    const CalendarJobResult result = CreateCalendar(year, *calendar.options, environment);
    if (result.shiftUnusable) {
        TellShiftLeftOut(err, environment.shiftFile, result.shiftProblem, "il calendario");
    }
    if (calendar.options->chkTurno) {
        TellNamedVariationsMissing(err, request);
    }
    TellVariationsLeftOut(err, result.shiftVariationsProblem);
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
        // Out at once: printing may take a while, and the file is written whatever it does.
        out << result.outputPath << '\n' << std::flush;
    }
    if (!request.print) {
        return kExitWritten;
    }
    if (toStandardOutput) {
        err << kProgram << "impossibile stampare: il calendario è andato sullo standard output\n";
        return kExitNotWritten;
    }
    return PrintCalendar(request, year, result.outputPath, err);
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
    switch (request.action) {
    case CliRequest::Action::Help:
        out << CliHelpText();
        return kExitWritten;
    case CliRequest::Action::Version:
        out << CliVersionText();
        return kExitWritten;
    case CliRequest::Action::ListPlaces:
        out << CliPlacesText();
        return kExitWritten;
    case CliRequest::Action::Write:
        break;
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
        return WriteYearIcs(request, static_cast<std::int16_t>(year), out, err);
    }
    return WriteCalendar(request, static_cast<std::int16_t>(year), out, err, openViewer);
}
