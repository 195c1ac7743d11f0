/*
 * Writes one year's calendar as a PDF of twelve month pages. CreateCalendar picks the output path
 * and checks the year. It then gathers into a local JobState the shift cycle and its variations,
 * the year's events, Easter, the patron feast and the place's sun times, and hands that state to
 * DrawMonthPage for each month in turn. Failures go into the returned CalendarJobResult, and some
 * are also shown with ShowMessage. A shift file without a usable cycle switches chkTurno off in
 * the caller's options, which outlive the call.
 */
#include "Vazozodora.h"

#include "DayNumbering.h"
#include "FailureText.h"
#include "Holidays.h"
#include "JobState.h"
#include "MessageHook.h"
#include "MonthPage.h"
#include "PlaceSunTimes.h"
#include "Saints.h"
#include "ShiftCycle.h"
#include "ShiftVariations.h"
#include "clsPaginor.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace chr = std::chrono;
namespace fs = std::filesystem;

namespace {

// result.outputPath must be set first, since the message names it.
void ReportFailure(CalendarJobResult& result, const std::string& cause) {
    result.written = false;
    result.error = cause;
    ShowMessage("Impossibile scrivere il calendario " + result.outputPath + ": " + cause + ".",
                MessageIcon::Error);
}

// The shift cycle of the job, from the position of 1 January of `year`; false, with the
// reason in `problem`, when it gives no usable cycle.
bool LoadJobShiftCycle(const std::string& shiftFile, std::int16_t year, JobState& state,
                       std::string& problem) {
    // With no shift file the cycle is empty, and its ShiftStart of -1 makes it unusable. The
    // problem then names the missing file, because Problem would be empty.
    ShiftCycle cycle = shiftFile.empty() ? ShiftCycle{} : LoadShiftCycle(shiftFile);
    problem = shiftFile.empty() ? "nessun file Turno.txt" : cycle.Problem;
    if (!IsUsableShiftCycle(cycle)) {
        return false;
    }
    // This is the position of 1 January of the printed year. For an undated cycle it is the start
    // itself; for a dated cycle it is counted across years from the reference day.
    state.ShiftIndex = ShiftPositionOn(cycle, chr::sys_days{chr::year{year} / 1 / 1});
    state.ShiftLast = ShiftLastPosition(cycle.ShiftEntries);
    // The entries are moved only after ShiftLastPosition has read them.
    state.ShiftEntries = std::move(cycle.ShiftEntries);
    return true;
}

// The days of `year` that differ from the cycle; what could not be read goes to `problem`.
YearShiftVariations LoadJobShiftVariations(const std::string& file, std::int16_t year,
                                           std::string& problem) {
    const ShiftVariations read = LoadShiftVariations(file);
    problem = ShiftVariationsLeftOutText(file, read);
    return YearShiftVariations(read.variations, year);
}

// The sun box's texts of every month at `place`; none, with the reason, when one of them
// cannot be computed.
std::optional<std::array<SunTimes, 12>>
PlaceSunTimesOfYear(std::int16_t year, const SunPlace& place, std::string* error) {
    // All or nothing: if one month cannot be computed, the other months are discarded and the
    // calendar keeps the fixed table.
    if (!IsUsablePlace(place, error)) {
        return std::nullopt;
    }
    std::array<SunTimes, 12> months;
    for (unsigned month = 1; month <= 12; ++month) {
        auto times = SunTimesForPlace(year, month, place, error);
        if (!times) {
            return std::nullopt;
        }
        months[month - 1] = std::move(*times);
    }
    return months;
}

} // namespace

CalendarOptions& SharedCalendarOptions() {
    // One instance serves the whole program; it is made on the first call.
    static CalendarOptions options;
    return options;
}

void SwitchOnStartUpOptions(CalendarOptions& options) {
    // Only these options are set; all others, chkTurno among them, keep their values.
    options.TextColor = kBlackTextColor;
    options.chkProgressivi = true;
    options.chkPrintMese_P_S = true;
    options.chkPrintColor = true;
    options.chkNote = true;
    options.chkZodiaco = true;
    options.chkFasiSoleLuna = true;
    options.chkTesto3D = true;
}

std::string CalendarOutputPath(const CalendarJobEnvironment& environment) {
    if (!environment.outputPath.empty()) {
        return environment.outputPath;
    }
    if (environment.outputFolder.empty()) {
        return {}; // never the working folder in place of a missing one
    }
    // The folder is joined without a separator, so it must already end with one: "out/" gives
    // "out/Almarion.pdf".
    return environment.outputFolder + "Almarion" + ".pdf";
}

CalendarJobResult CreateCalendar(std::int16_t year, CalendarOptions& options,
                                 const CalendarJobEnvironment& environment) {
    CalendarJobResult result;
    JobState state;
    state.OutputPath = CalendarOutputPath(environment);
    result.outputPath = state.OutputPath;

    // Without a path there is nothing for ReportFailure's message to name, so the message is built
    // here.
    if (state.OutputPath.empty()) {
        result.written = false;
        result.error = environment.outputFolderProblem.empty()
                           ? "nessuna cartella in cui scrivere il calendario"
                           : environment.outputFolderProblem;
        ShowMessage("Impossibile scrivere il calendario. " + result.error, MessageIcon::Error);
        return result;
    }

    if (!IsUsableYear(year)) {
        ReportFailure(result, "l'anno " + std::to_string(year) +
                                  " non è utilizzabile (sono ammessi gli anni da " +
                                  std::to_string(kFirstUsableYear) + " a " +
                                  std::to_string(kLastUsableYear) + ")");
        return result;
    }

    state.TextColor = options.chkPrintColor ? options.TextColor : kBlackTextColor;
    state.MoonOffset = options.chkProgressivi ? 0.0 : 1.45;
    state.SideOffset = options.chkPrintMese_P_S ? 0.0 : 1.0;

    // The shift is switched off in the caller's options, not only for this job. shiftProblem keeps
    // the reason, and no message is shown here.
    if (options.chkTurno &&
        !LoadJobShiftCycle(environment.shiftFile, year, state, result.shiftProblem)) {
        options.chkTurno = false;
        result.shiftUnusable = true;
    }
    // This is reached only with a usable cycle, because a failed load has already turned chkTurno
    // off.
    if (options.chkTurno && !environment.shiftVariationsFile.empty()) {
        state.ShiftVariations = LoadJobShiftVariations(environment.shiftVariationsFile, year,
                                                       result.shiftVariationsProblem);
    }

    state.DaysInYear = DaysInYear(year);
    state.EasterSunday = ComputeEaster(year);
    // The date is advanced as a count of days, so month ends carry over: an Easter Sunday on 31
    // March gives 1 April.
    state.EasterMonday = chr::year_month_day{chr::sys_days{state.EasterSunday} + chr::days{1}};
    state.DayOfYear = 0;
    state.WeekCount = 0;
    // Only valid dates of this year are kept; they are then sorted for the month pages.
    for (const DayEvent& event : environment.events) {
        if (event.day.year() == chr::year{year} && event.day.ok()) {
            state.Events.push_back(event);
        }
    }
    SortDayEvents(state.Events);

    if (environment.place) {
        if (const auto patron = PatronOf(environment.place->name)) {
            state.PatronDay = PatronFeastDay(*patron, chr::year{year});
            state.PatronSaint = patron->saint;
        }
    }
    if (environment.place && options.chkFasiSoleLuna) {
        std::string cause;
        state.PlaceSunTimes = PlaceSunTimesOfYear(year, *environment.place, &cause);
        state.PlaceName = environment.place->name;
        // PlaceName is set even when the sun times fail.
        if (!state.PlaceSunTimes) {
            result.placeUnusable = true;
            ShowMessage("Gli orari di alba e tramonto di " + environment.place->name +
                            " non si possono calcolare (" + cause +
                            "): il calendario riporta la tabella fissa.",
                        MessageIcon::Error);
        }
    }

    try {
        clsPaginor pdf;
        if (!OpenCalendarDocument(pdf, state.OutputPath)) {
            if (IsAccessDenied(pdf.LastFileError())) {
                result.error = pdf.LastFileCause(); // the writer has told the person already
            } else {
                ReportFailure(result, pdf.LastFileCause());
            }
            return result;
        }
        // Each month is one page, drawn between BeginPage and EndPage, in calendar order.
        for (unsigned month = 1; month <= 12; ++month) {
            pdf.BeginPage();
            DrawMonthPage(pdf, year, month, options, state);
            pdf.EndPage();
        }
        pdf.ClosePDFFile();
    } catch (const std::exception& e) {
        ReportFailure(result, ItalianCause(e)); // the message names the file itself
        return result;
    }
    // This is set only after ClosePDFFile has returned without throwing.
    result.written = true;
    state.ShiftEntries.clear();

    if (environment.launchViewer) {
        std::error_code ec;
        // The viewer gets the absolute path when it can be computed, otherwise the path as given.
        const fs::path absolute = fs::absolute(state.OutputPath, ec);
        std::string cause;
        result.viewerStarted =
            environment.launchViewer(ec ? state.OutputPath : absolute.string(), &cause);
        // If the viewer does not start, written stays true and the cause goes to error. A message
        // saying where the file is appears only when tellViewerFailure is set.
        if (!result.viewerStarted && !environment.tellViewerFailure) {
            result.error = cause;
        } else if (!result.viewerStarted) {
            result.error = cause;
            ShowMessage("Non è stato possibile avviare il programma di visualizzazione dei PDF: "
                        "il calendario è stato salvato in " +
                            (ec ? state.OutputPath : absolute.string()) +
                            " e si può aprire a mano.",
                        MessageIcon::Error);
        }
    }
    return result;
}
