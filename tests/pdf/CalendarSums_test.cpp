// The writer's output through whole calendars: for each year of option_sets.tsv, one SHA-256
// over the calendars of many option sets written one after the other, compared with the
// recorded sum. A change of how numbers, lines or arcs are written that moves one byte of
// one calendar shows here.
//
// "some" rows: all options off, all on, each one switched alone on and off (22 sets), run
// always. "all" rows: every combination of the nine switches and both text colours (1024
// sets a year, 5120 calendars: some 20 s of CPU and 2 GB written and removed in $TMPDIR),
// run when ALMARION_EVERY_OPTION_SET=1.

#include "PdfTestSupport.h"
#include "Sha256.h"

#include "Vazozodora.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using pdftest::ScopedEnv;

const std::string kIdentityFolder = std::string(ALMARION_SOURCE_DIR) + "/tests/identity/";

constexpr int kSwitches = 10; // nine option flags and the text colour

// Bit i of `set` switches the i-th flag of CalendarOptions on (declaration order); bit 9
// picks the blue text.
CalendarOptions OptionSet(unsigned set) {
    CalendarOptions o;
    bool* const flags[] = {&o.chkFasiSoleLuna,  &o.chkNote,        &o.chkPrintColor,
                           &o.chkPrintMese_P_S, &o.chkProgressivi, &o.chkSanti,
                           &o.chkTesto3D,       &o.chkTurno,       &o.chkZodiaco};
    for (unsigned i = 0; i < 9; ++i) {
        *flags[i] = (set >> i & 1) != 0;
    }
    o.TextColor = (set >> 9 & 1) != 0 ? kBlueTextColor : kBlackTextColor;
    return o;
}

std::vector<unsigned> OptionSets(const std::string& kind) {
    constexpr unsigned kAll = (1u << kSwitches) - 1;
    std::vector<unsigned> sets;
    if (kind == "all") {
        for (unsigned set = 0; set <= kAll; ++set) {
            sets.push_back(set);
        }
        return sets;
    }
    sets = {0, kAll};
    for (unsigned i = 0; i < kSwitches; ++i) {
        sets.push_back(1u << i);
        sets.push_back(kAll ^ (1u << i));
    }
    return sets;
}

struct RecordedSum {
    int year = 0;
    std::string kind; // "some" or "all"
    std::string sum;
};

std::vector<RecordedSum> ReadTable() {
    std::ifstream in(kIdentityFolder + "option_sets.tsv");
    std::vector<RecordedSum> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::istringstream fields(line);
        RecordedSum row;
        fields >> row.year >> row.kind >> row.sum;
        rows.push_back(row);
    }
    return rows;
}

// The year's calendars of every set in `sets`, in that order, through one SHA-256.
std::string SumOfCalendars(int year, const std::vector<unsigned>& sets,
                           const pdftest::fs::path& folder) {
    CalendarJobEnvironment environment;
    environment.outputPath = (folder / "Almarion.pdf").string();
    environment.shiftFile = kIdentityFolder + "Turno.txt";
    pdftest::Sha256 sha;
    for (const unsigned set : sets) {
        CalendarOptions options = OptionSet(set);
        const CalendarJobResult result =
            CreateCalendar(static_cast<std::int16_t>(year), options, environment);
        if (!result.written) {
            ADD_FAILURE() << year << ", set " << set << ": " << result.error;
            return {};
        }
        sha.Add(pdftest::ReadFile(environment.outputPath));
    }
    return sha.HexDigest();
}

void CheckRows(const std::string& kind) {
    const ScopedEnv epoch("SOURCE_DATE_EPOCH", "1800000000");
    const ScopedEnv zone("TZ", "Europe/Rome");
    const auto folder = pdftest::TestFolder();
    const auto sets = OptionSets(kind);
    int checked = 0;
    for (const RecordedSum& row : ReadTable()) {
        if (row.kind == kind) {
            EXPECT_EQ(SumOfCalendars(row.year, sets, folder), row.sum)
                << row.year << ", " << kind << " option sets";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0) << "no \"" << kind << "\" row in option_sets.tsv";
}

TEST(Sha256, KnownDigests) {
    const struct {
        std::string text;
        const char* digest;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {std::string(1000, 'a'),
         "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
    };
    for (const auto& c : cases) {
        pdftest::Sha256 sha;
        sha.Add(c.text.substr(0, c.text.size() / 3));
        sha.Add(c.text.substr(c.text.size() / 3));
        EXPECT_EQ(sha.HexDigest(), c.digest) << c.text.size() << " bytes";
    }
}

TEST(CalendarSums, SomeOptionSetsAsRecorded) {
    CheckRows("some");
}

TEST(CalendarSums, EveryOptionSetAsRecorded) {
    const char* every = std::getenv("ALMARION_EVERY_OPTION_SET");
    if (every == nullptr || std::string(every) != "1") {
        GTEST_SKIP() << "set ALMARION_EVERY_OPTION_SET=1 to write every option set";
    }
    CheckRows("all");
}

} // namespace
