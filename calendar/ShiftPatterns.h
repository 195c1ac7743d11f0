#pragma once
// Rotas that many Italian shift workers follow, to start a cycle from instead of writing it
// entry by entry.

#include <span>
#include <string_view>
#include <vector>

struct ShiftPattern {
    std::string_view name; // as the rota dialog lists it, in Italian
    std::vector<std::string_view> entries;
    // A pattern that follows the days of the week: its first entry is a Monday's.
    bool startsOnMonday = false;
};

std::span<const ShiftPattern> CommonShiftPatterns();
