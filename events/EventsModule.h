#pragma once
// The events code as a module of its own, almarion-events.so: the only code of the programs
// that links libical. The programs reach the functions below through its table
// (app/EventsLoaded.cpp); the tests, the benchmarks and the fuzz targets link them directly.
// What needs no iCalendar reader (the draft's list, the checks of an event, the export's
// choices and stamp) the programs link directly too.

#include "EventsFileEdit.h"
#include "EventsImport.h"
#include "MessageHook.h"
#include "YearExport.h"

inline constexpr char kEventsModuleFile[] = "almarion-events.so";
inline constexpr char kEventsModuleEntry[] = "AlmarionEventsModule";
// Raised with every change of the table or of the types it takes.
inline constexpr int kEventsModuleInterface = 2;

struct EventsModuleTable {
    DayEventList (*loadEventsFiles)(const std::vector<std::string>& paths, int year,
                                    const std::string& zone);
    std::string (*yearAsIcs)(std::int16_t year, const ExportChoices& choices,
                             const ShiftCycle& shift, std::span<const ShiftVariation> variations,
                             const OwnEventsFiles& own, std::chrono::sys_seconds stamp);
    OpenedEventsFile (*openEventsFile)(const std::string& path);
    std::string (*mergeEvents)(EventsFileDraft& draft, std::string_view text);
    std::string (*draftText)(const EventsFileDraft& draft, const std::string& stamp);
};

// The program's ShowMessage: what the module's code tells goes to the hook the program has
// installed, as if the code were the program's own.
using ProgramMessages = void (*)(const std::string& text, MessageIcon icon);

// The module's entry point: its table, or null when `version` (the program's) and `interface`
// are not the module's own.
using EventsModuleEntry = const EventsModuleTable* (*)(const char* version, int interface,
                                                       ProgramMessages tell);
