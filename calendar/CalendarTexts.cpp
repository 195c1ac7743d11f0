/*
 * Looks up fixed Italian calendar texts in constant tables: a weekday abbreviation for a date, the
 * zodiac period that begins on an exact day, and up to four notes for a month. Each function reads
 * only its own table and returns a new string, so no state is shared and the calls may come in any
 * order.
 */
#include "CalendarTexts.h"

namespace chr = std::chrono;

namespace {

// Indexed by c_encoding, so Sunday comes first; 2027-08-02 is a Monday, encoding 1, giving "Lun".
constexpr const char* kWeekdays[7] = {"Dom", "Lun", "Mar", "Mer", "Gio", "Ven", "Sab"};

struct ZodiacStart {
    unsigned month;
    unsigned day;
    const char* name;
};

constexpr ZodiacStart kZodiac[] = {
    {1, 20, "Acquario"}, {2, 20, "Pesci"},      {3, 20, "Ariete"},      {4, 21, "Toro"},
    {5, 21, "Gemelli"},  {6, 21, "Cancro"},     {7, 23, "Leone"},       {8, 23, "Vergine"},
    {9, 23, "Bilancia"}, {10, 23, "Scorpione"}, {11, 22, "Sagittario"}, {12, 22, "Capricorno"},
};

// Index 0 is January; a month with fewer than four notes leaves the rest empty.
constexpr const char* kNotes[12][4] = {
    {},
    {"14 S. Valentino: festa degli innamorati"},
    {"8 festa delle donne", "19 festa del papà", "21 inizio primavera",
     "Ultima domenica del mese inizio ora legale (aggiungere un'ora all'orologio)"},
    {},
    {"Seconda domenica: festa della mamma"},
    {"21 inizio estate"},
    {},
    {},
    {"23 inizio autunno"},
    {"2 festa del nonno", "31 notte di Halloween",
     "Ultima domenica del mese fine ora legale (togliere un'ora all'orologio)"},
    {"4 giornata delle forze armate"},
    {"21 inizio inverno"},
};

} // namespace

std::string WeekdayAbbreviation(chr::year_month_day date) {
    return kWeekdays[chr::weekday{chr::sys_days{date}}.c_encoding()]; // 0 = Sunday
}

std::string ZodiacSignStarting(unsigned month, unsigned day) {
    // Only the exact first day of a period matches; every other day gives an empty string, so the
    // caller must keep the sign already shown.
    for (const ZodiacStart& z : kZodiac) {
        if (z.month == month && z.day == day) {
            return z.name;
        }
    }
    return {};
}

std::array<std::string, 4> MonthNotes(unsigned month) {
    std::array<std::string, 4> notes;
    // An out-of-range month returns four empty strings rather than reading past the table.
    if (month < 1 || month > 12) {
        return notes;
    }
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Notes the initializer left out are null pointers and are skipped, so their strings stay
        // empty; February has one note, so places 1..3 stay empty.
        if (const char* text = kNotes[month - 1][i]) {
            notes[i] = text;
        }
    }
    return notes;
}
