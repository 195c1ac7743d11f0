// The events functions that need libical, for the programs: through almarion-events.so, opened
// the first time one of them is called. A module that cannot be had is told as each function
// tells a file it cannot use.

#include "EventsModule.h"

#include "AlmarionVersion.h"
#include "ModuleLoader.h"

namespace {

void TellProgram(const std::string& text, MessageIcon icon) {
    ShowMessage(text, icon);
}

const EventsModuleTable* EventsModule(std::string& problem) {
    // The module is loaded only on the first call from any of these functions. A failed load is
    // kept as well, so later calls get the same problem without trying again.
    static const LoadedModule module =
        LoadModule(ModuleFolders(), kEventsModuleFile, kEventsModuleEntry, "degli eventi",
                   [](void* entry) -> const void* {
                       // The entry symbol is called with the program's version,
                       // kEventsModuleInterface and TellProgram, through which the module reports
                       // its own messages; what it returns becomes the table.
                       return reinterpret_cast<EventsModuleEntry>(entry)(
                           ALMARION_VERSION, kEventsModuleInterface, &TellProgram);
                   });
    problem = module.problem;
    // A null table means the module is unavailable, and the caller uses `problem` as the reason.
    return static_cast<const EventsModuleTable*>(module.table);
}

} // namespace

DayEventList LoadEventsFiles(const std::vector<std::string>& paths, int year,
                             const std::string& zone) {
    // With no files the module is not loaded at all, so a missing module stays silent.
    if (paths.empty()) {
        return {};
    }
    std::string problem;
    if (const EventsModuleTable* events = EventsModule(problem)) {
        return events->loadEventsFiles(paths, year, zone);
    }
    // Without the module, each file gets its own error message, and the calendar is still written,
    // only without events.
    for (const std::string& path : paths) {
        ShowMessage("Il file degli eventi " + path + " non è stato usato: " + problem +
                        ". Il calendario è scritto senza i suoi eventi.",
                    MessageIcon::Error);
    }
    return {};
}

std::string YearAsIcs(std::int16_t year, const ExportChoices& choices, const ShiftCycle& shift,
                      std::span<const ShiftVariation> variations, const OwnEventsFiles& own,
                      std::chrono::sys_seconds stamp) {
    std::string problem;
    if (const EventsModuleTable* events = EventsModule(problem)) {
        return events->yearAsIcs(year, choices, shift, variations, own, stamp);
    }
    ShowMessage("Il file iCalendar non si può scrivere: " + problem + ".", MessageIcon::Error);
    return {};
}

OpenedEventsFile OpenEventsFile(const std::string& path) {
    std::string problem;
    if (const EventsModuleTable* events = EventsModule(problem)) {
        return events->openEventsFile(path);
    }
    // No message is shown here: the caller gets the problem, with usable false and fileAtFault
    // false.
    OpenedEventsFile refused;
    refused.problem = problem;
    refused.usable = false;
    refused.fileAtFault = false;
    return refused;
}

std::string EventsFileDraft::Merge(std::string_view text) {
    std::string problem;
    const EventsModuleTable* events = EventsModule(problem);
    // Without the module, the reason itself is Merge's result and no message is shown.
    return events ? events->mergeEvents(*this, text) : problem;
}

std::string EventsFileDraft::Text(const std::string& stamp) const {
    std::string problem;
    if (const EventsModuleTable* events = EventsModule(problem)) {
        return events->draftText(*this, stamp);
    }
    ShowMessage("Il file degli eventi non si può scrivere: " + problem + ".", MessageIcon::Error);
    return {};
}
