#pragma once
// The reproducible-builds convention: SOURCE_DATE_EPOCH, when set, is the instant that the
// files the program writes take as "now" (the PDF's creation date, the iCalendar export's
// time stamps), so that two runs give the same bytes.

#include <chrono>
#include <optional>

// SOURCE_DATE_EPOCH when it holds a plain number of seconds since 1970 (decimal digits only,
// no sign) up to the last second of 9999, the last year a PDF or iCalendar date can name;
// none when it is unset or holds anything else.
std::optional<std::chrono::sys_seconds> SourceDateEpoch();
