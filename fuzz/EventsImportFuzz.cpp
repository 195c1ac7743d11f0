// libFuzzer target for the iCalendar import: any bytes give either a refusal with a reason
// or events of the asked year with one-line texts and start times within the day, and never
// a crash, a hang or an escaping exception; read whole and read cut in two halves alike. The
// text's preparation for libical is fuzzed on its own too: decoded text is UTF-8, and what
// libical is given nests no deeper than the text.

#include "EventsImport.h"
#include "IcalInput.h"
#include "Windows1252.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void CheckRead(const EventsReadResult& read) {
    if (!read.used) {
        if (read.problem.empty() || !read.events.empty()) {
            std::abort(); // a refusal says why and gives nothing
        }
        return;
    }
    for (const DayEvent& event : read.events) {
        if (event.day.year() != std::chrono::year{2026} || !event.day.ok() || event.text.empty() ||
            !IsValidUtf8(event.text)) {
            std::abort();
        }
        if (event.start && (event.start->count() < 0 || event.start->count() >= 24 * 60)) {
            std::abort();
        }
        for (const char c : event.text) {
            if (static_cast<unsigned char>(c) < 0x20) {
                std::abort();
            }
        }
    }
}

void CheckPreparation(std::string_view content) {
    std::string decoded;
    const EventsBytes bytes = AsUtf8Text(content, decoded);
    if (!bytes.problem.empty()) {
        return;
    }
    if (!decoded.empty() && !IsValidUtf8(decoded)) {
        std::abort(); // UTF-16 decodes to well-formed UTF-8, unpaired halves replaced
    }
    LibicalInputNotes notes;
    const std::string prepared = ForLibical(bytes.text, notes);
    if (NestsTooDeep(prepared) && !NestsTooDeep(bytes.text)) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    CheckPreparation(content);
    CheckRead(ParseEventsTextCutFrom(content, 2026, "Europe/Rome", std::string_view::npos));
    // The cut's place comes from the input too, so that every event line can be a cut.
    const std::size_t cutFrom = size == 0 ? 0 : data[0] * size / 256;
    CheckRead(ParseEventsTextCutFrom(content, 2026, "Europe/Rome", cutFrom));
    // And in many pieces, their size from the input.
    CheckRead(ParseEventsTextInPieces(content, 2026, "Europe/Rome", cutFrom / 4 + 64));
    return 0;
}
