#include "CalendarTestSupport.h"

#include "ZoneFileCheck.h"

#include <gtest/gtest.h>

using namespace calendartest;

namespace {

std::string RomeFile() {
    return ReadFile(ZoneFolder() + "/Europe/Rome");
}

TEST(ZoneFileCheck, TheSystemsZoneFilesPass) {
    for (const char* zone : {"Europe/Rome", "Europe/Oslo", "America/New_York", "Australia/Sydney",
                             "UTC", "Asia/Kolkata"}) {
        EXPECT_TRUE(IsWellFormedZoneFile(ZoneFolder() + "/" + zone)) << zone;
    }
}

// Damaged copies of Europe/Rome: each is refused, none stops the program.
TEST(ZoneFileCheck, DamagedFilesAreRefused) {
    const std::string rome = RomeFile();
    ASSERT_GT(rome.size(), 100u);
    TempFolder folder("zone-files");
    const fs::path path = folder.path() / "zone";

    std::vector<std::pair<std::string, std::string>> damaged = {
        {"empty", ""},
        {"no magic", "TZix" + rome.substr(4)},
        {"text", std::string(200, 'x')},
        {"header only", rome.substr(0, 44)},
        {"no types", rome.substr(0, 36) + std::string(4, '\0') + rome.substr(40)},
        {"huge count", rome.substr(0, 32) + "\xff\xff\xff\xff" + rome.substr(36)},
    };
    // A transition pointing past the type table, in the first block. (The text rule after
    // the last block is not read: a file cut only there still passes.)
    std::string badIndex = rome;
    const auto timeCount = (static_cast<unsigned char>(rome[32]) << 24) |
                           (static_cast<unsigned char>(rome[33]) << 16) |
                           (static_cast<unsigned char>(rome[34]) << 8) |
                           static_cast<unsigned char>(rome[35]);
    ASSERT_GT(timeCount, 0);
    badIndex[44 + 4 * static_cast<std::size_t>(timeCount)] = '\x7f';
    damaged.emplace_back("index", badIndex);
    for (const std::size_t length : {rome.size() - 40, rome.size() / 2, rome.size() / 3, 45ul}) {
        damaged.emplace_back("cut at " + std::to_string(length), rome.substr(0, length));
    }
    for (const auto& [what, bytes] : damaged) {
        WriteFile(path, bytes);
        EXPECT_FALSE(IsWellFormedZoneFile(path.string())) << what;
    }
    WriteFile(path, rome);
    EXPECT_TRUE(IsWellFormedZoneFile(path.string()));
    EXPECT_FALSE(IsWellFormedZoneFile((folder.path() / "missing").string()));
    EXPECT_FALSE(IsWellFormedZoneFile(folder.path().string())); // a folder
}

} // namespace
