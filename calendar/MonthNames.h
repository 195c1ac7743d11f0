#pragma once
// Italian month names, built in so that the pages do not depend on the machine's locale.

#include <chrono>
#include <string>

std::string MonthName(std::chrono::month month);         // "gennaio" .. "dicembre"
std::string MonthAbbreviation(std::chrono::month month); // "gen" .. "dic"

// "mmmm yyyy" in upper case, e.g. "GENNAIO 2008".
std::string MonthTitle(std::chrono::year_month_day date);

// "mmm yy" in upper case, e.g. "DIC 07".
std::string SideColumnHeader(std::chrono::year_month_day date);
