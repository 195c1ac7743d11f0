// What goes into the year's export, as the calendar's options choose it, and the export's
// stamp: the parts of YearExport.h that do not write iCalendar.

#include "YearExport.h"

#include "SourceDateEpoch.h"

namespace chr = std::chrono;

ExportChoices ExportChoicesOf(const CalendarOptions& options) {
    ExportChoices choices;
    choices.moon = options.chkFasiSoleLuna;
    choices.zodiac = options.chkZodiaco;
    choices.rota = options.chkTurno;
    choices.saints = options.chkSanti;
    return choices;
}

chr::sys_seconds ExportStamp() {
    return SourceDateEpoch().value_or(chr::floor<chr::seconds>(chr::system_clock::now()));
}
