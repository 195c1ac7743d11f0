#pragma once
// The tables behind Saints.h, written at build time by tools/make_saints_table.py from
// data/santi.tsv and data/patroni.tsv.

#include "Saints.h"

#include <cstddef>
#include <string_view>

// Index 0 is 1 January, index 59 is 29 February, index 365 is 31 December.
extern const std::string_view kSaintOfLeapYearDay[366];

extern const PatronFeast kPatronFeasts[];
extern const std::size_t kPatronFeastCount;
