#pragma once
// What the calendar benchmarks share: a folder of their own and the options they run with.

#include "Vazozodora.h"

#include <cstdlib>
#include <filesystem>

// A folder of one benchmark's own under $TMPDIR (else /tmp), made when missing.
inline std::filesystem::path BenchFolder(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder =
        std::filesystem::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / name;
    std::filesystem::create_directories(folder);
    return folder;
}

// Every option on, blue text: the busiest pages.
inline CalendarOptions EveryOption() {
    CalendarOptions o;
    o.chkFasiSoleLuna = o.chkNote = o.chkPrintColor = o.chkPrintMese_P_S = true;
    o.chkProgressivi = o.chkTesto3D = o.chkTurno = o.chkZodiaco = true;
    o.TextColor = kBlueTextColor;
    return o;
}
