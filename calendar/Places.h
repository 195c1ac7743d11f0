#pragma once
// Where the sun box's times are computed: a built-in Italian provincial capital or a pair
// of coordinates, with the time zone of the clock times.

#include "LocalTime.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

struct SunPlace {
    std::string name;     // the built-in name, or the coordinates as typed
    double latitude = 0;  // degrees north, -90 .. 90
    double longitude = 0; // degrees east, -180 .. 180
    std::string timeZone = kItalianTimeZone;
};

struct BuiltInPlace {
    const char* name; // UTF-8, as the person sees it
    double latitude;
    double longitude;
};

// The capoluoghi di provincia, in alphabetical order.
std::span<const BuiltInPlace> ItalianProvincialCapitals();

// The built-in place whose name matches `name` without regard to case, accents, blanks,
// apostrophes and hyphens ("forli" finds "Forlì", "laquila" finds "L'Aquila").
std::optional<SunPlace> FindBuiltInPlace(std::string_view name);

// "LAT,LON" in decimal degrees, north and east positive, "." as decimal separator.
std::optional<SunPlace> ParseCoordinates(std::string_view text, std::string* error = nullptr);

// A built-in name or a pair of coordinates; otherwise nothing, with the reason in Italian.
std::optional<SunPlace> ResolvePlace(std::string_view text, std::string* error = nullptr);

// True when the place's coordinates are in range and its time zone is known; otherwise the
// reason in Italian.
bool IsUsablePlace(const SunPlace& place, std::string* error = nullptr);
