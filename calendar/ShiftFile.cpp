/*
 * Loads the cycle from ShiftFilePath; an empty path or any exception gives an empty, unusable
 * cycle.
 */
#include "ShiftCycle.h"

#include "Generic.h"

ShiftCycle LoadShiftCycle() {
    try {
        const std::string file = ShiftFilePath();
        return file.empty() ? ShiftCycle{} : LoadShiftCycle(file);
    } catch (...) {
        return {};
    }
}
