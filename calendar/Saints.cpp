/*
 * Answers the saint and patron questions declared in Saints.h from the generated tables in
 * SaintsTable.h. SaintOfDay indexes the 366-row saint table by a day's position in a leap year.
 * PatronFeastDay turns a patron's FeastRule into a date in the requested year, and PatronLabel
 * adds the Italian title that fits the saint's name.
 */
#include "Saints.h"

#include "Holidays.h"
#include "SaintsTable.h"

#include <algorithm>

namespace chr = std::chrono;

namespace {

chr::sys_days NthWeekdayOfMonth(chr::year year, chr::month month, unsigned nth,
                                chr::weekday weekday) {
    // nth 0 selects the last such weekday of the month; any other nth counts from the first.
    if (nth == 0) {
        return chr::sys_days{year / month / weekday[chr::last]};
    }
    return chr::sys_days{year / month / weekday[nth]};
}

// Patrons named with a woman's name, or as Our Lady.
bool IsPatroness(std::string_view saint) {
    constexpr std::string_view kOurLady[] = {"Madonna ", "Maria ", "N.S. ", "B.V. "};
    for (const std::string_view start : kOurLady) {
        if (saint.starts_with(start)) {
            return true;
        }
    }
    constexpr std::string_view kWomen[] = {"Agata", "Anna",  "Barbara", "Chiara", "Giulia",
                                           "Lucia", "Maria", "Rosa",    "Rosalia"};
    constexpr std::string_view kSaint = "S. ";
    // Apart from Our Lady, only "S. " followed by a listed first name counts as a woman's name;
    // "SS. " and every other start give false.
    if (!saint.starts_with(kSaint)) {
        return false;
    }
    const std::string_view name = saint.substr(kSaint.size());
    const std::string_view first = name.substr(0, name.find(' '));
    return std::find(std::begin(kWomen), std::end(kWomen), first) != std::end(kWomen);
}

} // namespace

std::string PatronLabel(std::string_view saint) {
    const char* title = saint.starts_with("SS. ") ? ", patroni"
                        : IsPatroness(saint)      ? ", patrona"
                                                  : ", patrono";
    return std::string(saint) + title;
}

std::string_view SaintOfDay(chr::month month, chr::day day, chr::year year) {
    const chr::year_month_day date{year, month, day};
    // A date that does not exist, 29 February of a common year included, gives an empty view.
    if (!date.ok()) {
        return {};
    }
    // Counted in a leap year, so that 29 February keeps its own row.
    constexpr chr::year kLeapYear{2000};
    // 1 March is 31 + 29 = 60 days after 1 January 2000, so each month and day has the same index
    // in every year.
    const auto index =
        (chr::sys_days{kLeapYear / month / day} - chr::sys_days{kLeapYear / chr::January / 1})
            .count(); // [0, 365]
    return kSaintOfLeapYearDay[index];
}

std::span<const PatronFeast> PatronFeasts() {
    return {kPatronFeasts, kPatronFeastCount};
}

std::optional<PatronFeast> PatronOf(std::string_view placeName) {
    const auto patrons = PatronFeasts();
    // Exact, case-sensitive comparison with the place name, without the folding that
    // FindBuiltInPlace uses.
    const auto found = std::find_if(patrons.begin(), patrons.end(),
                                    [&](const PatronFeast& p) { return p.place == placeName; });
    if (found == patrons.end()) {
        return std::nullopt;
    }
    return *found;
}

chr::year_month_day PatronFeastDay(const PatronFeast& patron, chr::year year) {
    const FeastRule& rule = patron.rule;
    switch (rule.kind) {
    case FeastKind::Fixed:
        return year / rule.month / rule.day;
    case FeastKind::NthWeekday:
        return NthWeekdayOfMonth(year, rule.month, rule.nth, rule.counted);
    case FeastKind::WeekdayAfterNthWeekday: {
        const auto next =
            NthWeekdayOfMonth(year, rule.month, rule.nth, rule.counted) + chr::days{1};
        // Weekday subtraction always gives 0 .. 6 days forward. For example, the second Saturday
        // of September 2024 is the 14th; next is Sunday the 15th; Tuesday - Sunday = 2, so the
        // result is Tuesday the 17th.
        return next + (rule.wanted - chr::weekday{next}); // [0, 6] days on
    }
    case FeastKind::MondayAfterPentecost: {
        const auto easter = ComputeEaster(static_cast<std::int16_t>(static_cast<int>(year)));
        return chr::sys_days{easter} + chr::days{50};
    }
    }
    // Reached only by a kind outside the enumerators; the default-built date is not ok().
    return {};
}
