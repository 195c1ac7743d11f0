#pragma once
// The saint that Italian wall calendars print under each day, and the patron saint of each
// built-in place with the day its comune keeps the feast.

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// How a patron's feast finds its day in a year.
enum class FeastKind : std::uint8_t {
    Fixed,                  // the same month and day every year
    NthWeekday,             // "first Tuesday of May", "last Sunday of August"
    WeekdayAfterNthWeekday, // "Tuesday after the second Saturday of September", strictly after
    MondayAfterPentecost,   // Easter Sunday + 50 days
};

struct FeastRule {
    FeastKind kind = FeastKind::Fixed;
    std::chrono::month month{};     // every kind but MondayAfterPentecost
    std::chrono::day day{};         // Fixed only
    unsigned nth = 0;               // the weekdays: 1 .. 4, or 0 for the last one of the month
    std::chrono::weekday counted{}; // the weekdays: the weekday counted in the month
    std::chrono::weekday wanted{};  // WeekdayAfterNthWeekday: the weekday that follows it
};

struct PatronFeast {
    std::string_view place; // a built-in place's name, spelled as in ItalianProvincialCapitals
    FeastRule rule;
    std::string_view saint; // short form, as printed ("S. Ambrogio")
};

// The saint of a day; empty for 29 February of a common year and for days that do not exist.
std::string_view SaintOfDay(std::chrono::month month, std::chrono::day day, std::chrono::year year);

// The patron of a built-in place, by its exact name; nothing for any other name.
std::optional<PatronFeast> PatronOf(std::string_view placeName);

// Every place with its patron, in the order of the place list.
std::span<const PatronFeast> PatronFeasts();

// The day of the patron's feast in a year (a fixed 29 February gives a date that is not ok()
// in a common year).
std::chrono::year_month_day PatronFeastDay(const PatronFeast& patron, std::chrono::year year);

// The feast's label on the page: the saint with "patrono", "patrona" or, for two or more
// saints, "patroni" ("S. Ambrogio, patrono", "S. Agata, patrona", "SS. Pietro e Paolo,
// patroni").
std::string PatronLabel(std::string_view saint);
