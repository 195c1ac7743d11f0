// libFuzzer target for the rota's two file parsers: any bytes give either no cycle (with its
// reason) or a cycle whose start lies within its entries and whose days all have a position,
// and variations whose texts and dates are sound; never a crash, a hang or an escaping
// exception.

#include "ShiftCycle.h"
#include "ShiftVariations.h"
#include "Windows1252.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    const ShiftCycle cycle = ParseShiftCycle(content);
    const ShiftVariations variations = ParseShiftVariations(content);
    for (const ShiftVariation& variation : variations.variations) {
        if (variation.text.empty() || variation.text.size() > kMaxShiftVariationTextBytes ||
            !IsValidUtf8(variation.text) || !variation.first.ok() || !variation.last.ok() ||
            std::chrono::sys_days{variation.last} < std::chrono::sys_days{variation.first}) {
            std::abort();
        }
    }
    const YearShiftVariations year(variations.variations, 2027);
    for (unsigned day = 1; day <= 31; ++day) {
        using namespace std::chrono;
        if (const std::string* text = year.On(2027y / January / day); text && text->empty()) {
            std::abort();
        }
    }

    if (cycle.ShiftStart == -1) {
        if (cycle.Problem.empty()) {
            std::abort(); // no cycle comes without its reason
        }
        return 0;
    }
    const auto last = static_cast<long>(cycle.ShiftEntries.size()) - 2;
    if (cycle.ShiftStart < 1 || cycle.ShiftStart > last || last > kMaxShiftPositions) {
        std::abort();
    }
    using namespace std::chrono;
    for (const sys_days day :
         {sys_days{1583y / 1 / 1}, sys_days{2027y / 1 / 1}, sys_days{2941y / 12 / 31}}) {
        const std::int16_t position = ShiftPositionOn(cycle, day);
        if (position < 1 || position > last) {
            std::abort();
        }
    }
    for (const std::string& entry : cycle.ShiftEntries) {
        if (entry.find('\0') != std::string::npos || entry.find(';') != std::string::npos ||
            !IsValidUtf8(entry)) {
            std::abort();
        }
    }
    return 0;
}
