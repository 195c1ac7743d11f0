#include "CalendarTestSupport.h"

#include "ZoneFileCheck.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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
    // A transition pointing past the type table, in the first block. (A file cut only in the
    // text rule after the last block still passes, without the rule.)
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
    damaged.emplace_back("over 1 MiB", rome + std::string(1 << 20, '\0'));
    for (const auto& [what, bytes] : damaged) {
        WriteFile(path, bytes);
        EXPECT_FALSE(IsWellFormedZoneFile(path.string())) << what;
    }
    WriteFile(path, rome);
    EXPECT_TRUE(IsWellFormedZoneFile(path.string()));
    EXPECT_FALSE(IsWellFormedZoneFile((folder.path() / "missing").string()));
    EXPECT_FALSE(IsWellFormedZoneFile(folder.path().string())); // a folder
}

// A FIFO in place of a zone file is refused at once: neither the open nor the read waits for
// a writer that never comes.
TEST(ZoneFileCheck, AFifoIsRefusedWithoutWaiting) {
    TempFolder folder("zone-fifo");
    const fs::path fifo = folder.path() / "zone";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(ReadZoneFile(fifo.string()));
}

// The rule after the table is the footer's line. A file without one, or with one that is not
// a single line of printable ASCII ending the file, is still well formed, without a rule.
TEST(ZoneFileCheck, TheFooterGivesTheRuleAfterTheTable) {
    const auto facts = ReadZoneFile(ZoneFolder() + "/Europe/Rome");
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->futureRule, "CET-1CEST,M3.5.0,M10.5.0/3");

    const std::string rome = RomeFile();
    const std::size_t opening = rome.rfind('\n', rome.size() - 2);
    ASSERT_NE(opening, std::string::npos);
    const std::string tables = rome.substr(0, opening);
    const std::string rule = "\nCET-1CEST,M3.5.0,M10.5.0/3";
    std::string versionOne = rome;
    versionOne[4] = '\0';
    const std::pair<std::string, std::string> withoutRule[] = {
        {"no footer", tables},
        {"empty footer", tables + "\n\n"},
        {"unclosed", tables + rule},
        {"two lines", tables + rule + "\nCET-1\n"},
        {"not ASCII", tables + rule + "\xc3\xa9\n"},
        {"control byte", tables + rule + "\t\n"},
        {"version 1", versionOne},
    };
    TempFolder folder("zone-footers");
    const fs::path path = folder.path() / "zone";
    for (const auto& [what, bytes] : withoutRule) {
        WriteFile(path, bytes);
        const auto read = ReadZoneFile(path.string());
        ASSERT_TRUE(read) << what;
        EXPECT_EQ(read->futureRule, "") << what;
    }
}

} // namespace
