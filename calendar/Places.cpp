/*
 * Resolves typed text into a SunPlace. A name is folded by MatchKey into lower-case letters and
 * digits and compared with the folded name of each built-in provincial capital. Text containing a
 * comma is read instead as latitude and longitude, then checked for range and time zone by
 * IsUsablePlace. Failures leave an Italian reason in the optional error string through SetError,
 * which does nothing when given a null pointer.
 */
#include "Places.h"

#include "TextTrim.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace {

// Coordinates of the town centre (the town hall or the main square), in degrees.
constexpr BuiltInPlace kCapitals[] = {
    {"Agrigento", 37.3111, 13.5765},
    {"Alessandria", 44.9133, 8.6150},
    {"Ancona", 43.6158, 13.5189},
    {"Andria", 41.2270, 16.2955},
    {"Aosta", 45.7372, 7.3206},
    {"Arezzo", 43.4633, 11.8797},
    {"Ascoli Piceno", 42.8536, 13.5749},
    {"Asti", 44.9000, 8.2069},
    {"Avellino", 40.9146, 14.7906},
    {"Bari", 41.1171, 16.8719},
    {"Barletta", 41.3193, 16.2826},
    {"Belluno", 46.1425, 12.2167},
    {"Benevento", 41.1298, 14.7826},
    {"Bergamo", 45.6950, 9.6700},
    {"Biella", 45.5667, 8.0533},
    {"Bologna", 44.4949, 11.3426},
    {"Bolzano", 46.4981, 11.3548},
    {"Brescia", 45.5389, 10.2203},
    {"Brindisi", 40.6327, 17.9418},
    {"Cagliari", 39.2238, 9.1217},
    {"Caltanissetta", 37.4901, 14.0629},
    {"Campobasso", 41.5603, 14.6627},
    {"Carbonia", 39.1672, 8.5222},
    {"Caserta", 41.0724, 14.3311},
    {"Catania", 37.5079, 15.0830},
    {"Catanzaro", 38.9098, 16.5877},
    {"Chieti", 42.3510, 14.1675},
    {"Como", 45.8103, 9.0861},
    {"Cosenza", 39.2983, 16.2537},
    {"Cremona", 45.1333, 10.0222},
    {"Crotone", 39.0808, 17.1272},
    {"Cuneo", 44.3933, 7.5511},
    {"Enna", 37.5670, 14.2790},
    {"Fermo", 43.1605, 13.7183},
    {"Ferrara", 44.8381, 11.6198},
    {"Firenze", 43.7696, 11.2558},
    {"Foggia", 41.4622, 15.5446},
    {"Forlì", 44.2225, 12.0408},
    {"Frosinone", 41.6400, 13.3510},
    {"Genova", 44.4056, 8.9463},
    {"Gorizia", 45.9402, 13.6202},
    {"Grosseto", 42.7603, 11.1136},
    {"Iglesias", 39.3103, 8.5372},
    {"Imperia", 43.8858, 8.0273},
    {"Isernia", 41.5943, 14.2331},
    {"L'Aquila", 42.3498, 13.3995},
    {"La Spezia", 44.1025, 9.8244},
    {"Lanusei", 39.8780, 9.5409},
    {"Latina", 41.4676, 12.9036},
    {"Lecce", 40.3515, 18.1750},
    {"Lecco", 45.8533, 9.3903},
    {"Livorno", 43.5485, 10.3106},
    {"Lodi", 45.3142, 9.5031},
    {"Lucca", 43.8429, 10.5027},
    {"Macerata", 43.3003, 13.4533},
    {"Mantova", 45.1564, 10.7914},
    {"Massa", 44.0354, 10.1397},
    {"Matera", 40.6664, 16.6043},
    {"Messina", 38.1938, 15.5540},
    {"Milano", 45.4642, 9.1900},
    {"Modena", 44.6471, 10.9252},
    {"Monza", 45.5845, 9.2744},
    {"Napoli", 40.8518, 14.2681},
    {"Novara", 45.4469, 8.6222},
    {"Nuoro", 40.3211, 9.3297},
    {"Olbia", 40.9234, 9.4963},
    {"Oristano", 39.9036, 8.5918},
    {"Padova", 45.4064, 11.8768},
    {"Palermo", 38.1157, 13.3615},
    {"Parma", 44.8015, 10.3279},
    {"Pavia", 45.1847, 9.1582},
    {"Perugia", 43.1122, 12.3888},
    {"Pesaro", 43.9098, 12.9131},
    {"Pescara", 42.4618, 14.2161},
    {"Piacenza", 45.0526, 9.6930},
    {"Pisa", 43.7228, 10.4017},
    {"Pistoia", 43.9333, 10.9167},
    {"Pordenone", 45.9626, 12.6563},
    {"Potenza", 40.6404, 15.8056},
    {"Prato", 43.8808, 11.0966},
    {"Ragusa", 36.9269, 14.7255},
    {"Ravenna", 44.4184, 12.2035},
    {"Reggio Calabria", 38.1113, 15.6473},
    {"Reggio Emilia", 44.6989, 10.6297},
    {"Rieti", 42.4026, 12.8629},
    {"Rimini", 44.0594, 12.5683},
    {"Roma", 41.9028, 12.4964},
    {"Rovigo", 45.0703, 11.7906},
    {"Salerno", 40.6824, 14.7681},
    {"Sanluri", 39.5617, 8.8994},
    {"Sassari", 40.7259, 8.5557},
    {"Savona", 44.3081, 8.4811},
    {"Siena", 43.3188, 11.3308},
    {"Siracusa", 37.0755, 15.2866},
    {"Sondrio", 46.1697, 9.8711},
    {"Taranto", 40.4644, 17.2470},
    {"Tempio Pausania", 40.9007, 9.1047},
    {"Teramo", 42.6589, 13.7044},
    {"Terni", 42.5636, 12.6427},
    {"Torino", 45.0703, 7.6869},
    {"Tortolì", 39.9266, 9.6566},
    {"Trani", 41.2774, 16.4100},
    {"Trapani", 38.0176, 12.5365},
    {"Trento", 46.0667, 11.1211},
    {"Treviso", 45.6669, 12.2430},
    {"Trieste", 45.6495, 13.7768},
    {"Udine", 46.0711, 13.2346},
    {"Varese", 45.8206, 8.8250},
    {"Venezia", 45.4375, 12.3358},
    {"Verbania", 45.9214, 8.5519},
    {"Vercelli", 45.3256, 8.4231},
    {"Verona", 45.4386, 10.9928},
    {"Vibo Valentia", 38.6761, 16.1015},
    {"Vicenza", 45.5481, 11.5475},
    {"Villacidro", 39.4578, 8.7395},
    {"Viterbo", 42.4207, 12.1077},
};

// The plain letter of a Latin-1 letter from U+00C0 to U+00FF; 0 for the signs among them.
char PlainLetter(unsigned char code) {
    constexpr char kPlain[] = "aaaaaaaceeeeiiii"    // C0 .. CF
                              "dnooooo\0ouuuuy\0s"  // D0 .. DF
                              "aaaaaaaceeeeiiii"    // E0 .. EF
                              "dnooooo\0ouuuuy\0y"; // F0 .. FF
    // Codes below 0xC0 give 0, so a stray continuation byte or another high sign adds nothing to a
    // key.
    return code >= 0xC0 ? kPlain[code - 0xC0] : 0;
}

bool IsContinuation(std::string_view text, std::size_t i) {
    // True when byte i exists and has the 10xxxxxx form of a UTF-8 continuation byte.
    return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
}

// Lower-case letters and digits only, accents dropped; UTF-8 and Latin-1 input alike. A
// character beyond Latin-1 becomes "?", which no built-in name contains.
std::string MatchKey(std::string_view text) {
    std::string key;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A byte of 0xC0 or more followed by a continuation byte is read as UTF-8; without one it
        // is taken as a Latin-1 letter.
        if (c >= 0xC0 && IsContinuation(text, i + 1)) { // a UTF-8 sequence
            // A two-byte sequence led by 0xC3 maps onto Latin-1 0xC0 .. 0xFF. For example, "ì" is
            // C3 AC, and 0x40 + 0xAC = 0xEC, which PlainLetter then looks up. Any other sequence,
            // or a longer one, is skipped whole and becomes "?".
            if (c == 0xC3 && !IsContinuation(text, i + 2)) {
                c = static_cast<unsigned char>(0x40 + static_cast<unsigned char>(text[++i]));
            } else {
                while (IsContinuation(text, i + 1)) {
                    ++i;
                }
                key += '?';
                continue;
            }
        }
        // Upper case folds to lower case; blanks, apostrophes, hyphens and every other ASCII sign
        // add nothing to the key.
        if (c >= 'A' && c <= 'Z') {
            key += static_cast<char>(c - 'A' + 'a');
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            key += static_cast<char>(c);
        } else if (const char plain = PlainLetter(c)) {
            key += plain;
        }
    }
    return key;
}

// A decimal number in plain notation ("45.4642", "-9", "+7.5"); nothing for anything else,
// "nan" and "inf" included.
std::optional<double> ParseDegrees(std::string_view text) {
    text = TrimBlanks(text);
    // from_chars accepts a leading "-" but not "+", so a "+" is stripped here and "+-" is refused.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    // Only digits, points and minus signs may remain, which keeps out exponents, "nan" and "inf".
    // A misplaced sign, as in "4-5", then fails the end check below because from_chars stops after
    // "4".
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '.' || c == '-';
    });
    if (!plain) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, failure] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (failure != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

void SetError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

} // namespace

// A span over the whole static table, valid for the program's lifetime.
std::span<const BuiltInPlace> ItalianProvincialCapitals() {
    return kCapitals;
}

std::optional<SunPlace> FindBuiltInPlace(std::string_view name) {
    const std::string key = MatchKey(name);
    // Text that folds to nothing, such as blanks or punctuation alone, matches no place.
    if (key.empty()) {
        return std::nullopt;
    }
    for (const BuiltInPlace& place : kCapitals) {
        // Each capital is folded again on every call. The first one whose key equals the typed key
        // is returned, and its time zone keeps SunPlace's default.
        if (MatchKey(place.name) == key) {
            SunPlace found;
            found.name = place.name;
            found.latitude = place.latitude;
            found.longitude = place.longitude;
            return found;
        }
    }
    return std::nullopt;
}

std::optional<SunPlace> ParseCoordinates(std::string_view text, std::string* error) {
    const std::string_view typed = TrimBlanks(text);
    const std::size_t comma = typed.find(',');
    // Exactly one comma must separate latitude from longitude; none, or two or more, gives the
    // format message.
    if (comma == std::string_view::npos || typed.find(',', comma + 1) != std::string_view::npos) {
        SetError(error, "coordinate non valide: " + std::string(typed) +
                            " (si scrivono come LAT,LON in gradi decimali con il punto, "
                            "per esempio 45.4642,9.1900)");
        return std::nullopt;
    }
    const auto latitude = ParseDegrees(typed.substr(0, comma));
    const auto longitude = ParseDegrees(typed.substr(comma + 1));
    if (!latitude || !longitude) {
        SetError(error, "coordinate non valide: " + std::string(typed) +
                            " (si scrivono come LAT,LON in gradi decimali con il punto, "
                            "per esempio 45.4642,9.1900)");
        return std::nullopt;
    }
    SunPlace place;
    // The trimmed text itself becomes the name, so messages and the page show the coordinates as
    // they were typed.
    place.name = std::string(typed);
    place.latitude = *latitude;
    place.longitude = *longitude;
    if (!IsUsablePlace(place, error)) {
        return std::nullopt;
    }
    return place;
}

std::optional<SunPlace> ResolvePlace(std::string_view text, std::string* error) {
    // A built-in name takes precedence over coordinates. Only text containing a comma goes on to
    // ParseCoordinates, whose error message then stands.
    if (auto place = FindBuiltInPlace(text)) {
        return place;
    }
    if (TrimBlanks(text).find(',') != std::string_view::npos) {
        return ParseCoordinates(text, error);
    }
    SetError(error, "luogo sconosciuto: " + std::string(TrimBlanks(text)));
    return std::nullopt;
}

bool IsUsablePlace(const SunPlace& place, std::string* error) {
    // Written as a negated <= so that a NaN coordinate also fails.
    if (!(std::abs(place.latitude) <= 90)) {
        SetError(error, "latitudine fuori dall'intervallo da -90 a 90: " + place.name);
        return false;
    }
    if (!(std::abs(place.longitude) <= 180)) {
        SetError(error, "longitudine fuori dall'intervallo da -180 a 180: " + place.name);
        return false;
    }
    // A place in range is usable only if IsKnownTimeZone accepts its zone; that call reports its
    // own reason.
    return IsKnownTimeZone(place.timeZone, error);
}
