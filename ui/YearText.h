#pragma once
// The year typed or chosen in the year box.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The year that `text` names: a whole number, blanks around it allowed, within the years the
// calendar computes correctly (1583 ... 2941). Nothing for any other text.
std::optional<std::int16_t> YearFromText(std::string_view text);

// What the person is told when the year box holds no such year.
std::string BadYearText();
