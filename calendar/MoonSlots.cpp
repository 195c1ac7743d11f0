#include "DayNumbering.h"

#include "Luna.h"

MoonSlots MonthMoonPhases(std::int16_t month, std::int16_t year) {
    MoonSlots slots{};
    ComputeMoonPhases(year, month);
    // The window spans about three months around this one, so the month number alone
    // identifies the page's month.
    std::size_t next = 0;
    for (int i = 0; i < MoonPhaseList.count && next < slots.size(); ++i) {
        const MoonPhaseEntry& entry = MoonPhaseList.entries[i];
        if (static_cast<unsigned>(entry.PhaseDate.month()) == static_cast<unsigned>(month)) {
            slots[next].Day =
                static_cast<std::int16_t>(static_cast<unsigned>(entry.PhaseDate.day()));
            slots[next].PhaseCode = static_cast<std::int16_t>(entry.PhaseCode);
            ++next;
        }
    }
    return slots;
}
