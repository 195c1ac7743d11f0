// Sunrise and sunset against PyEphem: every built-in place on a sample of days from 1900 to
// 2100 (the summer-time change weeks included), and the sun box's texts.
#include "CalendarTestSupport.h"

#include "PlaceSunTimes.h"
#include "Places.h"
#include "SunRiseSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace calendartest;
namespace chr = std::chrono;

namespace {

// What the reference script reports for one query: the instants of sunrise and sunset and their
// local clock minutes, each left empty when the script prints "-".
struct Reference {
    std::optional<double> rise, set;           // Unix seconds
    std::optional<double> riseLocal, setLocal; // minutes after local midnight
};

// One day at one place. id keys the script's answer, and noon is given both to the script and to
// SunriseSunset.
struct Query {
    std::string id;
    double latitude, longitude;
    std::string zone;
    chr::sys_seconds noon; // local noon
};

std::string ReferenceScript() {
    // The path is built from the source directory macro given at build time.
    return ALMARION_SOURCE_DIR "/tests/calendar/tools/sun_reference.py";
}

// PyEphem's times for `queries`; none when Debian's python3 with python3-ephem is missing.
std::optional<std::map<std::string, Reference>> AskEphem(const std::vector<Query>& queries,
                                                         const TempFolder& folder) {
    const std::string python = fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    // Checks first that Python can import ephem and zoneinfo, so a machine without them skips the
    // tests instead of failing them.
    if (RunProcess({python, "-c", "import ephem, zoneinfo"}, folder.path()).status != 0) {
        return std::nullopt;
    }
    std::ostringstream input;
    input.precision(10);
    for (const Query& q : queries) {
        // One line per query: id, latitude, longitude, zone, and local noon in Unix seconds,
        // written with ten significant digits.
        input << q.id << ' ' << q.latitude << ' ' << q.longitude << ' ' << q.zone << ' '
              << q.noon.time_since_epoch().count() << '\n';
    }
    const fs::path in = folder.path() / "queries.txt";
    WriteFile(in, input.str());
    const ProcessResult run =
        RunProcess({"sh", "-c", "\"$0\" \"$1\" < \"$2\"", python, ReferenceScript(), in.string()},
                   folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<std::string, Reference> answers;
    std::istringstream lines(run.out);
    std::string id, fields[4];
    // Each answer line has the id and four fields: rise, set, local rise minutes and local set
    // minutes.
    while (lines >> id >> fields[0] >> fields[1] >> fields[2] >> fields[3]) {
        std::optional<double> values[4];
        for (int i = 0; i < 4; ++i) {
            if (fields[i] != "-") {
                values[i] = std::stod(fields[i]);
            }
        }
        answers[id] = {values[0], values[1], values[2], values[3]};
    }
    // Every query needs an answer; a missing one would also make a later `at` throw.
    EXPECT_EQ(answers.size(), queries.size());
    return answers;
}

// Local noon of `day` in `zone`, as the calendar computes it.
chr::sys_seconds NoonIn(chr::sys_days day, const std::string& zone) {
    // Takes 12:00 of the day as if it were UTC, then subtracts the zone's offset at that instant.
    // In Rome under summer time the offset is two hours, so 12:00 UTC becomes 10:00 UTC, which is
    // 12:00 local.
    const chr::sys_seconds noon = day + chr::hours{12};
    const auto info = LocalTimeAt(zone, noon);
    EXPECT_TRUE(info) << zone;
    // If the zone can't be resolved, the failure is recorded and UTC noon is used.
    return noon - (info ? info->offset : chr::seconds{0});
}

double Seconds(const SunInstant& t) {
    return t.time_since_epoch().count();
}

// Minutes after midnight of "H:MM"; -1 for "--:--".
double MinutesOf(const std::string& text) {
    if (text == "--:--") {
        return -1;
    }
    const auto colon = text.find(':');
    // For "6:05" this gives 6 * 60 + 5 = 365.
    return std::stod(text.substr(0, colon)) * 60 + std::stod(text.substr(colon + 1));
}

// A sample of days from 1900 to 2100 for each place, different from place to place, and
// the weeks of the changes to and from summer time in 2026 and 2027.
std::vector<chr::sys_days> SampleDays(std::size_t placeIndex) {
    const chr::sys_days first{chr::year{1900} / 1 / 1};
    const chr::sys_days last{chr::year{2100} / 12 / 31};
    const long span = (last - first).count() + 1;
    std::vector<chr::sys_days> days;
    for (long k = 0; k < 24; ++k) {
        // Spreads 24 days over the 1900–2100 span by a fixed formula; the place index shifts the
        // whole set, so places get different days.
        const long offset = (static_cast<long>(placeIndex) * 7919 + k * 104729 + k * k * 31) % span;
        days.push_back(first + chr::days{offset});
    }
    for (const auto change : {chr::year{2026} / 3 / 29, chr::year{2026} / 10 / 25,
                              chr::year{2027} / 3 / 28, chr::year{2027} / 10 / 31}) {
        for (int d = -3; d <= 3; d += 2) {
            // Four days around each change day: -3, -1, 1 and 3 for even places, -2, 0, 2 and 4
            // for odd ones. Together they cover every day from three before to four after.
            days.push_back(chr::sys_days{change} + chr::days{d + (placeIndex % 2)});
        }
    }
    return days;
}

TEST(SunriseSunset, EveryBuiltInPlaceWithinAMinuteOfEphemFrom1900To2100) {
    TempFolder folder("sun-reference");
    std::vector<Query> queries;
    const auto places = ItalianProvincialCapitals();
    for (std::size_t p = 0; p < places.size(); ++p) {
        for (const chr::sys_days day : SampleDays(p)) {
            // The id is the query count at push time, so each id is unique and matches the key of
            // its answer.
            queries.push_back({std::to_string(queries.size()), places[p].latitude,
                               places[p].longitude, kItalianTimeZone,
                               NoonIn(day, kItalianTimeZone)});
        }
    }
    const auto reference = AskEphem(queries, folder);
    if (!reference) {
        GTEST_SKIP() << "python3-ephem is not installed";
    }
    double worst = 0;
    for (const Query& q : queries) {
        const Reference& r = reference->at(q.id);
        // Our events are computed from the same noon instant that the script was given.
        const SunEvents ours = SunriseSunset(SunInstant{q.noon}, q.latitude, q.longitude);
        // Every sampled day at these latitudes must have both a sunrise and a sunset, in both
        // results.
        ASSERT_TRUE(ours.sunrise && ours.sunset && r.rise && r.set) << q.id;
        const double riseError = std::abs(Seconds(*ours.sunrise) - *r.rise);
        const double setError = std::abs(Seconds(*ours.sunset) - *r.set);
        worst = std::max({worst, riseError, setError});
        // The allowed error is 30 seconds either way.
        EXPECT_LT(riseError, 30) << q.latitude << "," << q.longitude << " noon "
                                 << q.noon.time_since_epoch().count();
        EXPECT_LT(setError, 30) << q.latitude << "," << q.longitude << " noon "
                                << q.noon.time_since_epoch().count();
    }
    // The largest error is recorded in the test report and also printed.
    RecordProperty("worst_seconds", std::to_string(worst));
    std::printf("worst difference from ephem: %.1f s over %zu days\n", worst, queries.size());
}

// The printed clock times of whole years: Milan and Palermo in 2027 (Europe/Rome, summer time
// from 28 March to 31 October), a place in another zone, and the far north without sunrise
// or sunset.
TEST(SunTimesForPlace, PrintedTimesAgreeWithEphemInLocalTime) {
    TempFolder folder("sun-texts");
    struct PlaceCase {
        SunPlace place;
        int year;
    };
    // Whole years from 1950 to 2100 at built-in places, plus three places in other zones, one of
    // them far enough north to have days without sunrise or sunset.
    std::vector<PlaceCase> cases = {
        {*FindBuiltInPlace("Milano"), 2027},
        {*FindBuiltInPlace("Palermo"), 2027},
        {*FindBuiltInPlace("Aosta"), 1950},
        {*FindBuiltInPlace("Lecce"), 2100},
        {{"Tromsø", 69.6496, 18.9560, "Europe/Oslo"}, 2026},
        {{"New York", 40.7128, -74.0060, "America/New_York"}, 2026},
        {{"Sydney", -33.8688, 151.2093, "Australia/Sydney"}, 2026},
    };
    std::vector<Query> queries;
    std::vector<std::array<std::string, 2>> printed;
    std::vector<std::string> labels;
    for (const PlaceCase& c : cases) {
        for (unsigned month = 1; month <= 12; ++month) {
            std::string error;
            const auto times =
                SunTimesForPlace(static_cast<std::int16_t>(c.year), month, c.place, &error);
            ASSERT_TRUE(times) << error;
            const unsigned days[] = {1, 10, 20};
            for (std::size_t i = 0; i < 3; ++i) {
                const std::string& line = (*times)[i];
                const auto gap = line.find("       ");
                ASSERT_NE(gap, std::string::npos) << line;
                // Rise and set are split at a run of exactly seven spaces: the first non-space
                // after the gap must be seven bytes on.
                EXPECT_EQ(line.find_first_not_of(' ', gap), gap + 7) << line;
                printed.push_back({line.substr(0, gap), line.substr(gap + 7)});
                const chr::sys_days day{chr::year{c.year} / chr::month{month} / chr::day{days[i]}};
                // The same day goes to the reference script as a query at its local noon.
                queries.push_back({std::to_string(queries.size()), c.place.latitude,
                                   c.place.longitude, c.place.timeZone,
                                   NoonIn(day, c.place.timeZone)});
                labels.push_back(c.place.name + " " + std::to_string(c.year) + "-" +
                                 std::to_string(month) + "-" + std::to_string(days[i]));
            }
        }
    }
    const auto reference = AskEphem(queries, folder);
    if (!reference) {
        GTEST_SKIP() << "python3-ephem is not installed";
    }
    for (std::size_t i = 0; i < queries.size(); ++i) {
        const Reference& r = reference->at(queries[i].id);
        const std::optional<double> expected[2] = {r.riseLocal, r.setLocal};
        for (int e = 0; e < 2; ++e) {
            // When the reference has no event, the line must print "--:--".
            if (!expected[e]) {
                EXPECT_EQ(printed[i][e], "--:--") << labels[i];
                continue;
            }
            const double ours = MinutesOf(printed[i][e]);
            const double diff = std::abs(ours - *expected[e]);
            // The difference is taken round the clock, so 23:59 against 00:00 counts as one
            // minute: 1440 - 1439 = 1.
            EXPECT_LE(std::min(diff, 1440 - diff), 1.0) << labels[i] << " " << printed[i][e];
            // Hours carry no leading zero: a time is either four characters (H:MM) or does not
            // start with '0'.
            EXPECT_TRUE(printed[i][e].size() == 4 || printed[i][e][0] != '0') << printed[i][e];
        }
    }
}

// One expected label, given by zone, year, month and label text.
struct LabelCase {
    const char* zone;
    int year;
    unsigned month;
    const char* label;
};

// The label tells the time in force on the 20th: the change days of March and October fall
// after it in Italy, so both months keep the label of their first part.
TEST(SunTimesForPlace, ClockTimeLabelOfTheTwentieth) {
    constexpr LabelCase kLabels[] = {
        {"Europe/Rome", 2027, 2, "ora solare"},
        {"Europe/Rome", 2027, 3, "ora solare"},
        {"Europe/Rome", 2027, 4, "ora legale"},
        {"Europe/Rome", 2027, 10, "ora legale"},
        {"Europe/Rome", 2027, 11, "ora solare"},
        {"Europe/Rome", 1950, 7, "ora solare"},
        {"Europe/Rome", 1970, 7, "ora legale"},
        {"America/New_York", 2026, 3, "ora legale"},
        {"Australia/Sydney", 2026, 1, "ora legale"},
        {"Australia/Sydney", 2026, 7, "ora solare"},
        {"UTC", 2026, 7, "ora solare"},
    };
    for (const LabelCase& c : kLabels) {
        SunPlace place = *FindBuiltInPlace("Roma");
        // Only the zone matters for the label, so Rome's place is reused with its zone replaced.
        place.timeZone = c.zone;
        const auto times = SunTimesForPlace(static_cast<std::int16_t>(c.year), c.month, place);
        ASSERT_TRUE(times) << c.zone;
        // The fourth element of the month's result is the label.
        EXPECT_EQ((*times)[3], c.label) << c.zone << " " << c.year << "-" << c.month;
    }
}

} // namespace
