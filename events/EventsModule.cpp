// The entry point of almarion-events.so.

#include "EventsModule.h"

#include "AlmarionVersion.h"

#include <cstring>

namespace {

std::string MergeEvents(EventsFileDraft& draft, std::string_view text) {
    return draft.Merge(text);
}

std::string DraftText(const EventsFileDraft& draft, const std::string& stamp) {
    return draft.Text(stamp);
}

} // namespace

extern "C" __attribute__((visibility("default"))) const EventsModuleTable*
AlmarionEventsModule(const char* version, int interface, ProgramMessages tell) {
    static constexpr EventsModuleTable kTable{&LoadEventsFiles, &YearAsIcs, &OpenEventsFile,
                                              &MergeEvents, &DraftText};
    if (interface != kEventsModuleInterface || std::strcmp(version, ALMARION_VERSION) != 0 ||
        tell == nullptr) {
        return nullptr;
    }
    // The module's own copy of the message hook hands every message to the program's.
    SetMessageHook([tell](const std::string& text, MessageIcon icon) { tell(text, icon); });
    return &kTable;
}
