/*
 * Tests the built-in list of Italian provincial capitals, name lookup and coordinate parsing. The
 * list must hold unique names, sorted, each inside Italy's extreme points, and each must be found
 * again by its own name. Typed names match regardless of case, accents, Latin-1 bytes,
 * apostrophes, hyphens and surrounding blanks, but only as whole names. Coordinate strings either
 * resolve in range or fail with an error naming the reason, and a place with NaN or infinite
 * coordinates or an unknown zone is not usable.
 */
#include "Places.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

// The list: every capital inside Italy's extreme points, names unique and sorted, nothing
// missing of the regions' chief towns.
TEST(ItalianProvincialCapitals, NamesAndCoordinatesArePlausible) {
    const auto places = ItalianProvincialCapitals();
    // A lower bound, so adding capitals to the list keeps this passing.
    EXPECT_GE(places.size(), 107u);
    std::set<std::string> names;
    std::string previous;
    for (const BuiltInPlace& p : places) {
        EXPECT_TRUE(names.insert(p.name).second) << p.name;
        // The comparison is strict, so a repeated name fails here as well as at the set insert.
        EXPECT_LT(previous, p.name);
        previous = p.name;
        // Lampedusa 35.5 N, Vetta d'Italia 47.1 N; Bardonecchia 6.6 E, Otranto 18.5 E.
        EXPECT_GT(p.latitude, 35.4) << p.name;
        EXPECT_LT(p.latitude, 47.1) << p.name;
        EXPECT_GT(p.longitude, 6.6) << p.name;
        EXPECT_LT(p.longitude, 18.6) << p.name;
        // Every listed name must find itself, so the matching rules may not fold one capital's
        // name into another's.
        const auto found = FindBuiltInPlace(p.name);
        ASSERT_TRUE(found) << p.name;
        EXPECT_EQ(found->name, p.name);
    }
    for (const char* chief :
         {"Aosta",      "Torino",  "Milano",  "Trento",  "Bolzano",   "Venezia", "Trieste",
          "Genova",     "Bologna", "Firenze", "Perugia", "Ancona",    "Roma",    "L'Aquila",
          "Campobasso", "Napoli",  "Bari",    "Potenza", "Catanzaro", "Palermo", "Cagliari"}) {
        // A std::set count is 0 or 1, so it serves as a yes or no.
        EXPECT_TRUE(names.count(chief)) << chief;
    }
}

struct MatchCase {
    const char* typed;
    const char* found; // nullptr: no place
};

// "Milan" and "Reggio" find nothing although "Milano" and "Reggio Calabria" exist: lookup is never
// by prefix.
constexpr MatchCase kMatches[] = {
    {"Milano", "Milano"},
    {"milano", "Milano"},
    {"  MILANO ", "Milano"},
    {"forli", "Forlì"},
    {"FORLÌ", "Forlì"},
    {"Forl\xEC", "Forlì"}, // Latin-1
    {"Forlí", "Forlì"},
    {"l'aquila", "L'Aquila"},
    {"LAquila", "L'Aquila"},
    {"la spezia", "La Spezia"},
    {"reggio-calabria", "Reggio Calabria"},
    {"tortoli", "Tortolì"},
    {"Milan", nullptr},
    {"Milan\xC5\x8D", nullptr}, // a letter beyond Latin-1 matches none
    {"Rom\xCE\xB1", nullptr},
    {"Reggio", nullptr},
    {"", nullptr},
    {"'", nullptr},
    {"Parigi", nullptr},
};

TEST(FindBuiltInPlace, IgnoresCaseAccentsAndPunctuation) {
    for (const MatchCase& c : kMatches) {
        const auto place = FindBuiltInPlace(c.typed);
        if (c.found) {
            ASSERT_TRUE(place) << c.typed;
            EXPECT_EQ(place->name, c.found) << c.typed;
            // Every match, whatever was typed, carries the same zone.
            EXPECT_EQ(place->timeZone, "Europe/Rome");
        } else {
            EXPECT_FALSE(place) << c.typed;
        }
    }
}

struct CoordinateCase {
    const char* typed;
    bool ok;
    double latitude, longitude;
    const char* error; // part of the message when !ok
};

// Failing rows carry zero coordinates that are never read, since only the error text is checked.
// Exponents, hex, extra fields and embedded signs are refused; "45;9" is not taken as coordinates
// at all, so it gets the unknown-place message.
constexpr CoordinateCase kCoordinates[] = {
    {"45.4642,9.1900", true, 45.4642, 9.19, ""},
    {"-33.87,151.21", true, -33.87, 151.21, ""},
    {" 90 , -180 ", true, 90, -180, ""},
    {"+45,+9", true, 45, 9, ""},
    {"0,0", true, 0, 0, ""},
    {"90.0001,9", false, 0, 0, "latitudine"},
    {"-91,9", false, 0, 0, "latitudine"},
    {"45,180.5", false, 0, 0, "longitudine"},
    {"45,-181", false, 0, 0, "longitudine"},
    {"nan,9", false, 0, 0, "coordinate non valide"},
    {"45,inf", false, 0, 0, "coordinate non valide"},
    {"45,9,3", false, 0, 0, "coordinate non valide"},
    {"45;9", false, 0, 0, "luogo sconosciuto"},
    {"45,", false, 0, 0, "coordinate non valide"},
    {",9", false, 0, 0, "coordinate non valide"},
    {"1e1,9", false, 0, 0, "coordinate non valide"},
    {"0x10,9", false, 0, 0, "coordinate non valide"},
    {"45-1,9", false, 0, 0, "coordinate non valide"},
    {"45.1.2,9", false, 0, 0, "coordinate non valide"},
    {"1e400,9", false, 0, 0, "coordinate non valide"},
};

TEST(ResolvePlace, CoordinatesInRangeOrAClearReason) {
    for (const CoordinateCase& c : kCoordinates) {
        std::string error;
        const auto place = ResolvePlace(c.typed, &error);
        EXPECT_EQ(place.has_value(), c.ok) << c.typed;
        // Testing `place` as well keeps the dereference off an empty result when the has_value
        // expectation has already failed.
        if (c.ok && place) {
            EXPECT_DOUBLE_EQ(place->latitude, c.latitude) << c.typed;
            EXPECT_DOUBLE_EQ(place->longitude, c.longitude) << c.typed;
            EXPECT_EQ(place->timeZone, "Europe/Rome");
        } else if (!c.ok) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.typed << ": " << error;
        }
    }
    std::string error;
    EXPECT_FALSE(ResolvePlace("Atlantide", &error));
    // An unknown name is reported with the exact text typed after the prefix.
    EXPECT_EQ(error, "luogo sconosciuto: Atlantide");
}

TEST(IsUsablePlace, RejectsNaNCoordinatesAndUnknownZones) {
    // Each check starts again from Rome, so only one field is wrong at a time.
    SunPlace place = *FindBuiltInPlace("Roma");
    std::string error;
    EXPECT_TRUE(IsUsablePlace(place, &error)) << error;
    place.timeZone = "Europe/Atlantide";
    EXPECT_FALSE(IsUsablePlace(place, &error));
    EXPECT_NE(error.find("Europe/Atlantide"), std::string::npos) << error;
    place = *FindBuiltInPlace("Roma");
    place.latitude = std::nan("");
    // For the NaN and infinite cases only the refusal is checked, not the error text.
    EXPECT_FALSE(IsUsablePlace(place, &error));
    place = *FindBuiltInPlace("Roma");
    place.longitude = -std::numeric_limits<double>::infinity();
    EXPECT_FALSE(IsUsablePlace(place, &error));
}

} // namespace
