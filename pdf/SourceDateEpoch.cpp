/*
 * Reads SOURCE_DATE_EPOCH and accepts it only as unsigned decimal digits that parse completely and
 * stay no later than kLastSecondOf9999; an unset, empty or malformed value gives none.
 */
#include "SourceDateEpoch.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string_view>

std::optional<std::chrono::sys_seconds> SourceDateEpoch() {
    constexpr long long kLastSecondOf9999 = 253402300799LL;
    const char* value = std::getenv("SOURCE_DATE_EPOCH");
    if (value == nullptr) {
        return std::nullopt;
    }
    const std::string_view text(value);
    // The digit check turns away a sign, which from_chars would read for '-'; a number too large
    // for long long fails through the error code.
    const bool digitsOnly = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    long long seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (!digitsOnly || error != std::errc() || end != text.data() + text.size() ||
        seconds > kLastSecondOf9999) {
        return std::nullopt;
    }
    return std::chrono::sys_seconds{std::chrono::seconds{seconds}};
}
