// libFuzzer target for the shift-file parser: any bytes give either no cycle or a cycle
// whose start lies within its entries, and never a crash, a hang or an escaping exception.

#include "ShiftCycle.h"
#include "Windows1252.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const ShiftCycle cycle = ParseShiftCycle(content);
    if (cycle.ShiftStart == -1) {
        if (!cycle.ShiftEntries.empty()) {
            std::abort(); // no cycle comes without entries
        }
        return 0;
    }
    const auto last = static_cast<long>(cycle.ShiftEntries.size()) - 2;
    if (cycle.ShiftStart < 1 || cycle.ShiftStart > last || last > kMaxShiftPositions) {
        std::abort();
    }
    for (const std::string& entry : cycle.ShiftEntries) {
        if (entry.find('\0') != std::string::npos || entry.find(';') != std::string::npos ||
            !IsValidUtf8(entry)) {
            std::abort();
        }
    }
    return 0;
}
