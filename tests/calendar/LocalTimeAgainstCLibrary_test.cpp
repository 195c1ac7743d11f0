// LocalTimeAt against the C library's reading of the same zone files. glibc follows a file's
// table and, after its last transition, the rule written at the file's end, so the two must
// agree on the offset and on the daylight-saving flag for any year the calendar prints.
//
// The zones: Rome (the default); Moscow and Tehran, whose summer time ended (2011, 2022);
// New York; Sydney and Santiago, summer time across the new year; Casablanca, whose table
// runs to 2087 with an hour less during Ramadan, marked as daylight saving (tzdata's main
// form: +01 standard, +00 with the flag); Dublin, whose rule has the same negative saving in
// winter (IST standard, GMT with the flag). The flag is the file's tm_isdst, not "summer".

#include "LocalTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace chr = std::chrono;

namespace {

// TZ set to `zone` for the C library while alive; the previous TZ comes back afterwards.
class CLibraryZone {
public:
    explicit CLibraryZone(const std::string& zone) {
        if (const char* old = std::getenv("TZ")) {
            saved_ = old;
        }
        ::setenv("TZ", zone.c_str(), 1);
        ::tzset();
    }
    ~CLibraryZone() {
        if (saved_) {
            ::setenv("TZ", saved_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    CLibraryZone(const CLibraryZone&) = delete;
    CLibraryZone& operator=(const CLibraryZone&) = delete;

private:
    std::optional<std::string> saved_;
};

struct Local {
    chr::seconds offset;
    bool daylightSaving;
    bool operator==(const Local&) const = default;
};

Local CLibraryAt(chr::sys_seconds instant) {
    const std::time_t time = instant.time_since_epoch().count();
    std::tm fields{};
    EXPECT_NE(::localtime_r(&time, &fields), nullptr);
    return {chr::seconds{fields.tm_gmtoff}, fields.tm_isdst > 0};
}

// The instants of `year` (UTC) at which the C library's offset or flag changes: found day by
// day, then narrowed to the second.
std::vector<chr::sys_seconds> CLibrarySwitches(int year) {
    std::vector<chr::sys_seconds> switches;
    const chr::sys_seconds end{chr::sys_days{chr::year{year + 1} / 1 / 1}};
    for (chr::sys_seconds day{chr::sys_days{chr::year{year} / 1 / 1}}; day < end;
         day += chr::days{1}) {
        chr::sys_seconds before = day;
        chr::sys_seconds after = day + chr::days{1};
        if (CLibraryAt(before) == CLibraryAt(after)) {
            continue;
        }
        while (after - before > chr::seconds{1}) { // the switch lies in (before, after]
            const chr::sys_seconds middle = before + (after - before) / 2;
            (CLibraryAt(middle) == CLibraryAt(before) ? before : after) = middle;
        }
        switches.push_back(after);
    }
    return switches;
}

std::string Utc(chr::sys_seconds instant) {
    const chr::sys_days day = chr::floor<chr::days>(instant);
    const chr::year_month_day date{day};
    const chr::hh_mm_ss time{instant - day};
    char text[40];
    std::snprintf(text, sizeof text, "%d-%02u-%02u %02d:%02d:%02d UTC",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

class LocalTimeAgainstCLibrary : public ::testing::TestWithParam<const char*> {};

TEST_P(LocalTimeAgainstCLibrary, SameOffsetFlagAndSwitches) {
    const std::string zone = GetParam();
    const CLibraryZone cZone(zone);
    for (const int year : {2024, 2036, 2038, 2040, 2100, 2500, 2941}) {
        const std::vector<chr::sys_seconds> switches = CLibrarySwitches(year);
        std::vector<chr::sys_seconds> instants = {
            chr::sys_days{chr::year{year} / 1 / 15} + chr::hours{12},
            chr::sys_days{chr::year{year} / 6 / 15} + chr::hours{12}};
        for (const chr::sys_seconds at : switches) {
            for (const chr::seconds from :
                 {chr::seconds{-3600}, chr::seconds{-1}, chr::seconds{0}, chr::seconds{3600}}) {
                instants.push_back(at + from);
            }
        }
        for (const chr::sys_seconds instant : instants) {
            const auto ours = LocalTimeAt(zone, instant);
            ASSERT_TRUE(ours) << zone << " " << Utc(instant);
            const Local theirs = CLibraryAt(instant);
            EXPECT_EQ(ours->offset, theirs.offset) << zone << " " << Utc(instant);
            EXPECT_EQ(ours->summerTime, theirs.daylightSaving) << zone << " " << Utc(instant);
            EXPECT_LE(ours->from, instant) << zone << " " << Utc(instant);
            EXPECT_LT(instant, ours->until) << zone << " " << Utc(instant);
        }
        // The span told begins, and the one before ends, at each switch.
        for (const chr::sys_seconds at : switches) {
            EXPECT_EQ(LocalTimeAt(zone, at)->from, at) << zone << " " << Utc(at);
            EXPECT_EQ(LocalTimeAt(zone, at - chr::seconds{1})->until, at) << zone << " " << Utc(at);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Zones, LocalTimeAgainstCLibrary,
                         ::testing::Values("Europe/Rome", "Europe/Moscow", "Asia/Tehran",
                                           "America/New_York", "Australia/Sydney",
                                           "America/Santiago", "Africa/Casablanca",
                                           "Europe/Dublin"),
                         [](const auto& info) {
                             std::string name;
                             for (const char* c = info.param; *c; ++c) {
                                 if (*c != '/' && *c != '_') {
                                     name += *c;
                                 }
                             }
                             return name;
                         });

} // namespace
