#include "Holidays.h"

namespace chr = std::chrono;

namespace {

// Division and remainder rounded toward minus infinity. For the non-negative values of the
// computus they equal C++'s truncating operators; for a negative year they keep every
// intermediate value in its usual range, so the result is still a date in March or April.
constexpr int FloorDiv(int a, int b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
constexpr int FloorMod(int a, int b) {
    return a - b * FloorDiv(a, b);
}

struct NamedDay {
    unsigned month;
    unsigned day;
    const char* label;
    bool red;
};

// The fixed named days from May to December (January and April are handled apart, because
// Easter can take precedence in April).
constexpr NamedDay kFixedDays[] = {
    {5, 1, "Festa del lavoro", true},
    {6, 2, "Festa della Repubblica", true},
    {7, 11, "S. Benedetto da Norcia Patr. d'Europa", false},
    {8, 15, "Assunzione S. Vergine", true},
    {10, 4, "S. Francesco d'Assisi Patrono d'Italia", false}, // red from 2026 on
    {11, 1, "Tutti i Santi", true},
    {11, 2, "Defunti", false},
    {12, 8, "Immacolata Concezione", true},
    {12, 13, "S. Lucia", false},
    {12, 25, "Natale", true},
    {12, 26, "S. Stefano", true},
    {12, 31, "S. Silvestro papa", false},
};

// The labels above (and Easter's) that are short for the page, with their full names.
struct FullName {
    std::string_view label;
    const char* name;
};

constexpr FullName kFullNames[] = {
    {"Dell'Angelo", "Lunedì dell'Angelo"},
    {"S. Caterina da Siena Patr. d'Italia", "Santa Caterina da Siena, patrona d'Italia"},
    {"S. Benedetto da Norcia Patr. d'Europa", "San Benedetto da Norcia, patrono d'Europa"},
    {"Assunzione S. Vergine", "Assunzione della Beata Vergine Maria"},
    {"S. Francesco d'Assisi Patrono d'Italia", "San Francesco d'Assisi, patrono d'Italia"},
    {"Defunti", "Commemorazione dei defunti"},
    {"S. Lucia", "Santa Lucia"},
    {"S. Stefano", "Santo Stefano"},
    {"S. Silvestro papa", "San Silvestro papa"},
};

// 4 October, the day of St Francis, is a national holiday again from 2026 (law of 8 October
// 2025, n. 151); earlier years keep it as a named day only.
constexpr int kSaintFrancisHolidayFrom = 2026;

bool IsNationalHolidayFromYear(chr::year_month_day date, const NamedDay& named) {
    return named.month == 10 && named.day == 4 &&
           static_cast<int>(date.year()) >= kSaintFrancisHolidayFrom;
}

void Mark(DayMark& mark, const char* label, bool red) {
    mark.DayLabel = label;
    if (red) {
        mark.IsRedDay = true; // a label-only day never clears the Sunday's red
    }
}

// Easter Sunday and Easter Monday; true when the date is one of them.
bool MarkEaster(DayMark& mark, chr::year_month_day date, chr::year_month_day easterSunday,
                chr::year_month_day easterMonday) {
    if (date == easterSunday) {
        Mark(mark, "Pasqua", true);
        return true;
    }
    if (date == easterMonday) {
        Mark(mark, "Dell'Angelo", true);
        return true;
    }
    return false;
}

} // namespace

// Anonymous Gregorian algorithm (Meeus, Astronomical Algorithms, ch. 8; Jones 1876,
// Butcher 1876).
chr::year_month_day ComputeEaster(std::int16_t year) {
    const int y = year;
    const int a = FloorMod(y, 19);
    const int b = FloorDiv(y, 100);
    const int c = FloorMod(y, 100);
    const int d = FloorDiv(y, 400);
    const int e = FloorMod(b, 4);
    const int f = FloorDiv(b + 8, 25);
    const int g = FloorDiv(b - f + 1, 3);
    const int h = FloorMod(19 * a + b - d - g + 15, 30);
    const int i = c / 4; // c in [0, 99]
    const int k = c % 4;
    const int L = FloorMod(32 + 2 * e + 2 * i - h - k, 7);
    const int m = (a + 11 * h + 22 * L) / 451; // a + 11h + 22L in [0, 469]
    const int n = h + L - 7 * m + 114;
    const int month = n / 31; // 3 or 4
    const int day = n % 31 + 1;
    return chr::year{y} / chr::month{static_cast<unsigned>(month)} /
           chr::day{static_cast<unsigned>(day)};
}

DayMark ClassifyDay(chr::year_month_day date, chr::year_month_day EasterSunday,
                    chr::year_month_day EasterMonday) {
    DayMark mark;
    mark.IsRedDay = chr::weekday{chr::sys_days{date}} == chr::Sunday;

    const unsigned month = static_cast<unsigned>(date.month());
    const unsigned day = static_cast<unsigned>(date.day());
    switch (month) {
    case 1:
        if (day == 1) {
            Mark(mark, "Capodanno", true);
        } else if (day == 6) {
            Mark(mark, "Epifania", true);
        }
        break;
    case 2:
        break;
    case 3:
        MarkEaster(mark, date, EasterSunday, EasterMonday);
        break;
    case 4:
        if (MarkEaster(mark, date, EasterSunday, EasterMonday)) {
            break;
        }
        if (day == 25) {
            Mark(mark, "Festa della liberazione", true);
        } else if (day == 29) {
            Mark(mark, "S. Caterina da Siena Patr. d'Italia", false);
        }
        break;
    default:
        for (const NamedDay& named : kFixedDays) {
            if (named.month == month && named.day == day) {
                Mark(mark, named.label, named.red || IsNationalHolidayFromYear(date, named));
                break;
            }
        }
        break;
    }
    return mark;
}

std::string FullHolidayName(std::string_view label) {
    for (const FullName& full : kFullNames) {
        if (full.label == label) {
            return full.name;
        }
    }
    return std::string(label);
}
