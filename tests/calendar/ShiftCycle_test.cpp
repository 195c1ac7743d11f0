/*
 * Tests the reading of shift-cycle files: text fields separated by ';', where field 0 holds the
 * start position (optionally followed by '@' and a reference date) and the fields after it are the
 * entries of positions 1 to last. ParseShiftCycle turns content into a ShiftCycle. When the
 * content can't be used, ShiftStart is -1 and Problem names the reason. LoadShiftCycle does the
 * same for a path, refusing folders, pipes, devices, link loops and oversized files. The rule
 * functions ShiftLastPosition, NextShiftPosition, PrintedShiftEntry and ShiftPositionOn are
 * checked against the day-by-day walk the calendar makes, and ShiftCycleFileText against a
 * read-back of its own output.
 */
#include "../TempFolder.h"
#include "DateText.h"
#include "ShiftCycle.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;
using Entries = std::vector<std::string>;

namespace {

// Every unusable cycle must show both marks, a ShiftStart of -1 and a false IsUsableShiftCycle;
// `what` labels the failing case in the output.
void ExpectNoCycle(const ShiftCycle& cycle, const std::string& what) {
    EXPECT_EQ(cycle.ShiftStart, -1) << what;
    EXPECT_FALSE(IsUsableShiftCycle(cycle)) << what;
}

// The entry printed on day `day` (0 = 1 January) when the position starts at ShiftStart,
// grows by one a day and continues at 1 after the last position.
std::string EntryOnDay(const ShiftCycle& cycle, int day) {
    // ShiftEntries holds field 0, the positions and the field after the last ';', so the positions
    // number size - 2; for "3;A;B;C;" the size is 5, which gives a last position of 3.
    const int last = static_cast<int>(cycle.ShiftEntries.size()) - 2;
    // Shifting to a 0-based index before the modulo and back after it keeps the result in 1 ..
    // last: for "3;A;B;C;", day 0 gives (2 + 0) % 3 + 1 = 3 (C) and day 1 gives (2 + 1) % 3 + 1 =
    // 1 (A).
    return cycle.ShiftEntries[(cycle.ShiftStart - 1 + day) % last + 1];
}

// One file content, the start and fields it must parse to, and the entries the first days of
// January must then show.
struct ExampleCase {
    const char* content;
    int start;
    Entries entries;
    Entries firstDays; // the entries of 1, 2, 3, ... January
};

// The shift-file examples of the help page and the format's description.
TEST(ParseShiftCycle, FormatExamples) {
    // The third case shows that a file without a final ';' still ends with an empty last field,
    // and the last case shows that entries keep their spaces and line ends as read.
    const ExampleCase cases[] = {
        {"1;A;B;C;", 1, {"1", "A", "B", "C", ""}, {"A", "B", "C", "A", "B"}},
        {"3;A;B;C;", 3, {"3", "A", "B", "C", ""}, {"C", "A", "B"}},
        {"1;A;B;C", 1, {"1", "A", "B", "C", ""}, {"A", "B", "C", "A"}},
        {"1;A;;;", 1, {"1", "A", "", "", ""}, {"A", "", "", "A"}},
        {"5;M;P;P;S;R;M;M;S;P;S;D;M;M;P;P;R;D;D;D;D;D;S;R;M;M;P;P;S;R;",
         5,
         {"5", "M", "P", "P", "S", "R", "M", "M", "S", "P", "S", "D", "M", "M", "P", "P",
          "R", "D", "D", "D", "D", "D", "S", "R", "M", "M", "P", "P", "S", "R", ""},
         {"R", "M", "M", "S"}},
        {"1; a ;b\r\n", 1, {"1", " a ", "b\r\n", ""}, {" a ", "b\r\n"}}, // not trimmed
    };
    for (const ExampleCase& c : cases) {
        const ShiftCycle cycle = ParseShiftCycle(c.content);
        EXPECT_EQ(cycle.ShiftStart, c.start) << c.content;
        EXPECT_EQ(cycle.ShiftEntries, c.entries) << c.content;
        // Each listed day goes through EntryOnDay, so the cycle must wrap; for example, day 3 of
        // "1;A;B;C;" is A again.
        for (std::size_t day = 0; day < c.firstDays.size(); ++day) {
            EXPECT_EQ(EntryOnDay(cycle, static_cast<int>(day)), c.firstDays[day])
                << c.content << " day " << day;
        }
    }
}

TEST(ParseShiftCycle, AWeeklyCycleShowsTheSameEntryOn1JanuaryAnd31December) {
    // Seven positions from 1: day 364 gives 364 % 7 + 1 = 1, the same as day 0.
    const ShiftCycle cycle = ParseShiftCycle("1;Lu;Ma;Me;Gi;Ve;Sa;Do;");
    ASSERT_EQ(cycle.ShiftStart, 1);
    EXPECT_EQ(EntryOnDay(cycle, 364), EntryOnDay(cycle, 0)); // a common year
}

TEST(ParseShiftCycle, OnCallRotaOfOneWeekInFour) {
    std::string content = "1;";
    for (int i = 0; i < 7; ++i) {
        content += "Rep;";
    }
    // Seven "Rep" entries followed by 21 more ';' give 21 empty entries plus an empty final field,
    // so the cycle has 28 positions.
    content += std::string(21, ';');
    const ShiftCycle cycle = ParseShiftCycle(content);
    ASSERT_EQ(cycle.ShiftStart, 1);
    // 1 field 0 + 7 Rep + 21 empty entries + 1 final field = 30.
    EXPECT_EQ(cycle.ShiftEntries.size(), 30u); // start, 28 entries, the part after the last ";"
    EXPECT_EQ(EntryOnDay(cycle, 6), "Rep");
    EXPECT_EQ(EntryOnDay(cycle, 7), "");
    // Day 28 gives 28 % 28 + 1 = 1, the first Rep of the next four-week round.
    EXPECT_EQ(EntryOnDay(cycle, 28), "Rep");
}

// Which texts of field 0 count as a start position (A;B;C;D;E gives positions 1 .. 5).
TEST(ParseShiftCycle, StartPositionForms) {
    struct Form {
        std::string field;
        int start; // -1: no cycle
    };
    // Signs, leading zeros, surrounding spaces, tabs and line ends are accepted, and '.' and ','
    // both mark decimals. A value exactly halfway goes to the even neighbour (2.5 to 2, 3.5 to 4),
    // while anything above half rounds up (2.5001 to 3). The rounded value must lie in 1 .. 5, so
    // 0.5 and 5.5 fail. Exponents, hex forms, a bare '.' and values past the 16-bit range are
    // refused.
    const Form forms[] = {
        {"2", 2},
        {" 2 ", 2},
        {"\t2\t", 2},
        {"\r\n2\r\n", 2},
        {"+2", 2},
        {"02", 2},
        {"0002", 2},
        {"2.0", 2},
        {"2,0", 2},
        {"2.5", 2},
        {"3.5", 4},
        {"1,5", 2},
        {"2.51", 3},
        {"2.49", 2},
        {"2.500", 2},
        {"2.5001", 3},
        {"4.5", 4},
        {"5.4", 5},
        {"0.5", -1},
        {"0.51", 1},
        {"-0.5", -1},
        {"0", -1},
        {"-0", -1},
        {"-2", -1},
        {"6", -1},
        {"5.5", -1},
        {"", -1},
        {" ", -1},
        {"x", -1},
        {"2x", -1},
        {"x2", -1},
        {"2 2", -1},
        {"- 2", -1},
        {"+-2", -1},
        {"2.", -1},
        {".5", -1},
        {"2.5.1", -1},
        {"2e0", -1},
        {"0x2", -1},
        {"&H2", -1},
        {"2\v", -1},
        {"\xC2\xA0"
         "2",
         -1},
        {"\xEF\xBC\x92", -1},
        {"32768", -1},
        {"99999999999999999999999", -1},
        {"-32769", -1},
        {"32767.5", -1},
    };
    for (const Form& f : forms) {
        // Five entries follow the tested field, so the valid starts are 1 to 5.
        const std::string content = f.field + ";A;B;C;D;E;";
        const ShiftCycle cycle = ParseShiftCycle(content);
        if (f.start < 0) {
            ExpectNoCycle(cycle, "field 0 \"" + f.field + "\"");
        } else {
            EXPECT_EQ(cycle.ShiftStart, f.start) << "field 0 \"" << f.field << "\"";
            // The number is read from the trimmed text, but the first field keeps the text exactly
            // as written.
            EXPECT_EQ(cycle.ShiftEntries.front(), f.field); // kept untrimmed
        }
    }
}

// Each unusable content says which limit, entry or position made it so.
TEST(ParseShiftCycle, UnusableContentsSayWhy) {
    // A million bytes in one entry, far past the 255-byte limit.
    const std::string huge(1000 * 1000, 'x');
    // Each case gives the content, a label for failure output, and a piece of text that Problem
    // must contain.
    const struct {
        std::string content;
        const char* what;
        const char* reason;
    } cases[] = {
        {"", "empty", "vuoto"},
        {";", "nothing but a separator", "almeno una voce"},
        {"1", "no separator", "almeno una voce"},
        {"1;", "no entry", "almeno una voce"},
        {"0;A;B;C;", "start 0", "partenza 0 non è tra 1 e 3"},
        {"4;A;B;C;", "start past the last entry", "partenza 4 non è tra 1 e 3"},
        {"-1;A;B;C;", "negative start", "partenza -1"},
        {"x;A;B;C;", "not a number", "\"x\" non è un numero"},
        {"1;A\0B;C;"s, "NUL inside an entry", "byte nullo (posizione 4)"},
        {"1;A;B;C;\0"s, "NUL after the last separator", "byte nullo (posizione 9)"},
        {"\0"
         "1;A;"s,
         "NUL first", "byte nullo (posizione 1)"},
        {"\xEF\xBB\xBF", "byte-order mark only", "vuoto"},
        {"1;A;" + std::string(256, 'x') + ";C;", "an entry of 256 bytes",
         "voce 2 (\"xxxxxxxxxxxxxxxxxxxx…\") ha 256 byte, più dei 255"},
        {"1;" + huge + ";", "one entry of a million bytes", "voce 1"},
    };
    for (const auto& c : cases) {
        const ShiftCycle cycle = ParseShiftCycle(c.content);
        ExpectNoCycle(cycle, c.what);
        // Problem is matched by substring, so each case fixes only its telling part. NUL positions
        // count bytes from 1 (in "1;A\0B;C;" the NUL is byte 4), and an over-long entry is quoted
        // by its opening bytes followed by an ellipsis.
        EXPECT_NE(cycle.Problem.find(c.reason), std::string::npos)
            << c.what << ": " << cycle.Problem;
    }
    // 255 bytes is the limit, in the file's bytes; the unused field n is not an entry.
    EXPECT_EQ(ParseShiftCycle("1;" + std::string(255, 'x') + ";B;").ShiftStart, 1);
    // The 300 spaces after the last ';' form the blank final field, which is no entry and so is
    // not held to the 255-byte limit.
    EXPECT_EQ(ParseShiftCycle("1;A;B;" + std::string(300, ' ')).ShiftStart, 1);
}

TEST(ParseShiftCycle, PositionsUpToTheSixteenBitLimit) {
    // Builds "start;" followed by `entries` copies of "E;".
    const auto cycleOf = [](int entries, int start) {
        std::string content = std::to_string(start) + ";";
        for (int i = 0; i < entries; ++i) {
            content += "E;";
        }
        return content;
    };
    // The position passes last + 1 before it continues at 1, so the last one is 32766.
    const ShiftCycle largest = ParseShiftCycle(cycleOf(32766, 32766));
    EXPECT_EQ(largest.ShiftStart, 32766);
    // 32766 entries + field 0 + the empty final field = 32768 fields.
    EXPECT_EQ(largest.ShiftEntries.size(), 32768u);
    // One more entry than the largest usable cycle is refused, even with start 1.
    ExpectNoCycle(ParseShiftCycle(cycleOf(32767, 1)), "32767 entries");
    // A maximum-size file made of separators alone gives no cycle.
    ExpectNoCycle(ParseShiftCycle(std::string(kMaxShiftFileBytes, ';')), "a file of separators");
}

TEST(ParseShiftCycle, SizeLimit) {
    std::string content = "1;A;B;";
    // Pads with spaces so the content is exactly kMaxShiftFileBytes long; the spaces form the
    // blank final field.
    content += std::string(kMaxShiftFileBytes - content.size(), ' ');
    EXPECT_EQ(ParseShiftCycle(content).ShiftStart, 1);
    // One byte past the limit.
    content += ' ';
    ExpectNoCycle(ParseShiftCycle(content), "one byte over 1 MiB");
}

// Decoding comes before splitting. Content that is valid UTF-8 as a whole is kept as it is;
// otherwise every byte is mapped from Windows-1252. That is why, in the third case, the bytes that
// were already UTF-8 are each re-encoded.
TEST(ParseShiftCycle, DecodesUtf8OrWindows1252) {
    // Valid UTF-8 stays as it is.
    EXPECT_EQ(ParseShiftCycle("1;Caff\xC3\xA8;\xE2\x82\xAC;").ShiftEntries,
              (Entries{"1", "Caff\xC3\xA8", "\xE2\x82\xAC", ""}));
    // Anything else is read as Windows-1252: e-grave, euro sign, right quote.
    EXPECT_EQ(ParseShiftCycle("1;Caff\xE8;\x80;l\x92"
                              "a;")
                  .ShiftEntries,
              (Entries{"1", "Caff\xC3\xA8", "\xE2\x82\xAC",
                       "l\xE2\x80\x99"
                       "a",
                       ""}));
    // One invalid byte decides for the whole file.
    EXPECT_EQ(ParseShiftCycle("1;\xC3\xA8;\xE8;").ShiftEntries,
              (Entries{"1", "\xC3\x83\xC2\xA8", "\xC3\xA8", ""}));
    // A UTF-8 byte-order mark (Notepad) does not hide the start number.
    const ShiftCycle bom = ParseShiftCycle("\xEF\xBB\xBF"
                                           "2;A;B;");
    // The byte-order mark is dropped before field 0 is read, and it is also absent from the stored
    // first field.
    EXPECT_EQ(bom.ShiftStart, 2);
    EXPECT_EQ(bom.ShiftEntries, (Entries{"2", "A", "B", ""}));
}

// ---------------------------------------------------------------------------------------
// The rule of the cycle: usable or not, last position, advance, printed entry

// What the days from 1 January show when the position starts at ShiftStart and advances
// after every day, as the calendar and the export do.
Entries PrintedDays(const ShiftCycle& cycle, int days) {
    // Starts at ShiftStart on 1 January and advances once after each day through
    // NextShiftPosition, giving one printed entry per day.
    const std::int16_t last = ShiftLastPosition(cycle.ShiftEntries);
    Entries printed;
    std::int16_t position = cycle.ShiftStart;
    for (int day = 0; day < days; ++day) {
        printed.emplace_back(PrintedShiftEntry(cycle.ShiftEntries, position));
        position = NextShiftPosition(position, last);
    }
    return printed;
}

// A cycle of `count` positions, all "E", with field 0 "1" and an empty final field, so
// ShiftLastPosition sees exactly `count` positions.
Entries EntriesOf(int count) {
    Entries entries(static_cast<std::size_t>(count) + 2, "E");
    entries.front() = "1";
    entries.back() = "";
    return entries;
}

TEST(ShiftRule, UsableCyclesAndTheirLastPosition) {
    const Entries abc{"1", "A", "B", "C", ""};
    // Usable needs a start within 1 .. last. The last position is the field count minus two: 0 for
    // an empty list or for field 0 plus one field, and 0 too when the positions exceed
    // kMaxShiftPositions.
    const struct {
        const char* what;
        Entries entries;
        int start;
        bool usable;
        int last;
    } cases[] = {
        {"first of three", abc, 1, true, 3},
        {"last of three", abc, 3, true, 3},
        {"past the last entry", abc, 4, false, 3},
        {"start 0", abc, 0, false, 3},
        {"no start (-1)", abc, -1, false, 3},
        {"one entry", {"1", "A", ""}, 1, true, 1},
        {"field n only", {"1", "A"}, 1, false, 0},
        {"no fields", {}, 1, false, 0},
        {"the 16-bit limit", EntriesOf(kMaxShiftPositions), kMaxShiftPositions, true,
         kMaxShiftPositions},
        {"one entry past the 16-bit limit", EntriesOf(kMaxShiftPositions + 1), 1, false, 0},
    };
    for (const auto& c : cases) {
        // The cycle is built by hand, without the parser, so that only the rule is tested.
        ShiftCycle cycle;
        cycle.ShiftEntries = c.entries;
        cycle.ShiftStart = static_cast<std::int16_t>(c.start);
        EXPECT_EQ(IsUsableShiftCycle(cycle), c.usable) << c.what;
        EXPECT_EQ(ShiftLastPosition(c.entries), c.last) << c.what;
    }
}

// The days the calendar shows for a file, from 1 January on.
TEST(ShiftRule, FilesGiveTheirDays) {
    // In the last case the fields " N \r\n", "\tM\t" and "" give three positions; start 2 prints
    // M, then the empty third, then N trimmed, then M again.
    const struct {
        const char* content;
        bool usable;
        int last;
        Entries firstDays;
    } cases[] = {
        {"1;A;B;C;", true, 3, {"A", "B", "C", "A", "B"}},
        {"3;A;B;C;", true, 3, {"C", "A", "B", "C"}},
        {"4;A;B;C;", false, 3, {}},
        {"0;A;B;C;", false, 3, {}},
        {"1;A;B;C", true, 3, {"A", "B", "C", "A"}},
        {"1;A;;;", true, 3, {"A", "", "", "A", ""}},
        {"2; N \r\n;\tM\t;;\r\n", true, 3, {"M", "", "N", "M"}},
    };
    for (const auto& c : cases) {
        const ShiftCycle cycle = ParseShiftCycle(c.content);
        EXPECT_EQ(IsUsableShiftCycle(cycle), c.usable) << c.content;
        EXPECT_EQ(ShiftLastPosition(cycle.ShiftEntries), c.last) << c.content;
        if (c.usable) {
            // Days are walked only for usable cycles.
            EXPECT_EQ(PrintedDays(cycle, static_cast<int>(c.firstDays.size())), c.firstDays)
                << c.content;
        }
    }
}

TEST(ShiftRule, AWeeklyCycleShowsTheSameEntryOn1JanuaryAnd31December) {
    // A common year ends on day 364, and 364 % 7 = 0 brings Lu back; the 366th day of a leap year
    // is one step further, Ma.
    const Entries common = PrintedDays(ParseShiftCycle("1;Lu;Ma;Me;Gi;Ve;Sa;Do;"), 365);
    EXPECT_EQ(common.front(), "Lu");
    EXPECT_EQ(common.back(), "Lu");
    const Entries leap = PrintedDays(ParseShiftCycle("1;Lu;Ma;Me;Gi;Ve;Sa;Do;"), 366);
    EXPECT_EQ(leap.back(), "Ma");
}

TEST(ShiftRule, AdvancingContinuesAt1AfterTheLastPosition) {
    const struct {
        int position, last, next;
    } cases[] = {
        {1, 3, 2},
        {2, 3, 3},
        {3, 3, 1},
        {1, 1, 1},
        {0, 3, 1},
        {4, 3, 1}, // past the end: back to the start of the cycle
        {kMaxShiftPositions - 1, kMaxShiftPositions, kMaxShiftPositions},
        {kMaxShiftPositions, kMaxShiftPositions, 1},
        {INT16_MAX, INT16_MAX, 1}, // never through a 16-bit overflow
    };
    // Positions outside 1 .. last, such as 0 or 4 of 3, are sent to 1, the start of the cycle.
    for (const auto& c : cases) {
        EXPECT_EQ(NextShiftPosition(static_cast<std::int16_t>(c.position),
                                    static_cast<std::int16_t>(c.last)),
                  c.next)
            << c.position << " of " << c.last;
    }
}

TEST(ShiftRule, PrintedEntryIsTrimmedAndOnlyInsideTheCycle) {
    // Seven fields give five positions. Position 4 holds only whitespace and prints empty, and
    // position 5 keeps its inner double space. The final field "C" lies after the last ';', so it
    // is never printed.
    const Entries entries{"1", " A ", "\tB\r\n", "", " \r\n ", "Notte  lunga", "C"};
    const struct {
        int position;
        std::string_view printed;
    } cases[] = {
        {1, "A"},        {2, "B"}, {3, ""}, {4, ""}, {5, "Notte  lunga"},
        {0, ""},  // field 0, the start position
        {6, ""},  // field n, after the last ";"
        {7, ""},  // past every field
        {-1, ""}, // a negative position
        {INT16_MAX, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrintedShiftEntry(entries, static_cast<std::int16_t>(c.position)), c.printed)
            << "position " << c.position;
    }
    // With only two fields there are no positions, so even position 1 prints nothing.
    EXPECT_EQ(PrintedShiftEntry(Entries{"1", "A"}, 1), "") << "no cycle";
}

// Text after the last ";" that is not blank is an entry too; files that end with ";" (and
// perhaps a line end) read as they always have.
TEST(ParseShiftCycle, TextAfterTheLastSeparatorIsTheLastEntry) {
    const struct {
        const char* content;
        int start;
        Entries printed; // positions 1 .. last
    } cases[] = {
        {"1;A;B;C", 1, {"A", "B", "C"}},
        {"1;A;B;C;", 1, {"A", "B", "C"}},
        {"1;A;B;C;\r\n", 1, {"A", "B", "C"}},
        {"1;A;B;C;\n\n \t", 1, {"A", "B", "C"}},
        {"1;A;B;C\r\n", 1, {"A", "B", "C"}},
        {"1;A;;C", 1, {"A", "", "C"}},
        {"1;A", 1, {"A"}},
        {"2;A;B", 2, {"A", "B"}},
        {"3;A;B", -1, {}}, // the start lies past the two entries
        {"4;M;M;P;P;N;N;R;R;R;R", 4, {"M", "M", "P", "P", "N", "N", "R", "R", "R", "R"}},
    };
    // A non-blank text after the last ';' becomes the last entry, with an empty final field added,
    // as the format examples show. A blank one, even several line ends and a tab, stays the final
    // field. An entry's trailing "\r\n" is removed only when it is printed.
    for (const auto& c : cases) {
        const ShiftCycle cycle = ParseShiftCycle(c.content);
        EXPECT_EQ(cycle.ShiftStart, c.start) << c.content;
        if (c.start < 0) {
            continue;
        }
        Entries printed;
        // Collects the printed text of every position from 1 to last.
        for (int p = 1; p <= ShiftLastPosition(cycle.ShiftEntries); ++p) {
            printed.emplace_back(
                PrintedShiftEntry(cycle.ShiftEntries, static_cast<std::int16_t>(p)));
        }
        EXPECT_EQ(printed, c.printed) << c.content;
    }
    // The last entry is held to the same limit as the others.
    const ShiftCycle long_ = ParseShiftCycle("1;A;" + std::string(256, 'x'));
    EXPECT_EQ(long_.ShiftStart, -1);
    EXPECT_NE(long_.Problem.find("voce 2"), std::string::npos) << long_.Problem;
}

TEST(ParseShiftCycle, DatedStartForms) {
    using namespace std::chrono;
    // Field 0 may be position@date, with the date written year-month-day or day/month/year, digits
    // unpadded and spaces allowed around the parts. Any of these makes the file unusable: an
    // impossible date, an empty side, a second '@', a two-digit year, year/month/day with slashes,
    // a time part, a year-1582 date, or a position outside 1 .. 5.
    const struct {
        const char* field;
        int start; // -1: unusable
        year_month_day day;
    } cases[] = {
        {"3@2027-03-15", 3, 2027y / 3 / 15},
        {" 3 @ 2027-3-5 ", 3, 2027y / 3 / 5},
        {"3@15/03/2027", 3, 2027y / 3 / 15},
        {"1@29/2/2024", 1, 2024y / 2 / 29},
        {"5@2027-01-01", 5, 2027y / 1 / 1},
        {"3@2027-02-29", -1, {}},
        {"3@", -1, {}},
        {"@2027-01-01", -1, {}},
        {"3@2027-03-15@1", -1, {}},
        {"6@2027-01-01", -1, {}}, // five entries
        {"0@2027-01-01", -1, {}},
        {"3@1582-12-31", -1, {}},
        {"3@27-03-15", -1, {}},
        {"3@2027/03/15", -1, {}},
        {"3@2027-03-15T00:00", -1, {}},
    };
    for (const auto& c : cases) {
        const ShiftCycle cycle = ParseShiftCycle(std::string(c.field) + ";A;B;C;D;E;");
        EXPECT_EQ(cycle.ShiftStart, c.start) << c.field;
        if (c.start > 0) {
            ASSERT_TRUE(cycle.ReferenceDay) << c.field;
            EXPECT_EQ(year_month_day{*cycle.ReferenceDay}, c.day) << c.field;
        } else {
            EXPECT_FALSE(cycle.Problem.empty()) << c.field;
            // Field 0, the five entries and the empty final field are kept even when the start
            // fails.
            EXPECT_EQ(cycle.ShiftEntries.size(), 7u) << c.field << ": the entries stay";
        }
    }
    // A plain number sets no reference day.
    EXPECT_FALSE(ParseShiftCycle("3;A;B;C;D;E;").ReferenceDay);
}

// A dated cycle gives every day the position reached by counting day by day from its
// reference day, forwards and backwards, across the ends of the years (leap days included).
TEST(ShiftRule, ADatedCycleRunsOnAcrossTheYearsInBothDirections) {
    using namespace std::chrono;
    // Each case walks 800 days each way from its reference day, so every year end and leap day
    // crossed must keep the count. The walk goes forward with NextShiftPosition and backward by
    // stepping down, with 1 wrapping to last.
    const struct {
        int entries;
        int position;
        year_month_day reference;
    } cases[] = {
        {10, 4, 2027y / 1 / 1},
        {5, 2, 2024y / 2 / 29},
        {28, 1, 2027y / 3 / 1},
        {7, 1, 2026y / 12 / 28},
        {1, 1, 2027y / 6 / 30},
        {21, 21, 2028y / 12 / 31},
        {kMaxShiftPositions, 32000, 2000y / 1 / 1},
    };
    for (const auto& c : cases) {
        ShiftCycle cycle;
        cycle.ShiftEntries = EntriesOf(c.entries);
        cycle.ShiftStart = static_cast<std::int16_t>(c.position);
        cycle.ReferenceDay = sys_days{c.reference};
        const auto last = static_cast<std::int16_t>(c.entries);
        std::int16_t forward = cycle.ShiftStart;
        std::int16_t backward = cycle.ShiftStart;
        for (int step = 0; step <= 800; ++step) {
            const sys_days after = sys_days{c.reference} + days{step};
            const sys_days before = sys_days{c.reference} - days{step};
            // ASSERT stops the case at the first wrong day, which the message names in ISO form.
            ASSERT_EQ(ShiftPositionOn(cycle, after), forward) << IsoDateText(year_month_day{after});
            ASSERT_EQ(ShiftPositionOn(cycle, before), backward)
                << IsoDateText(year_month_day{before});
            forward = NextShiftPosition(forward, last);
            // The inverse of NextShiftPosition: 1 goes back to last.
            backward = backward == 1 ? last : static_cast<std::int16_t>(backward - 1);
        }
    }
}

// The plain number is the position of 1 January of every year, as it always was.
TEST(ShiftRule, APlainStartBeginsEveryYearAgain) {
    using namespace std::chrono;
    // Without a reference day, each 1 January takes position 3 again.
    const ShiftCycle cycle = ParseShiftCycle("3;A;B;C;D;E;");
    for (const year y : {2023y, 2024y, 2027y, 2028y}) {
        EXPECT_EQ(ShiftPositionOn(cycle, sys_days{y / 1 / 1}), 3) << static_cast<int>(y);
        // 3 January is two steps on from 3: position 5.
        EXPECT_EQ(ShiftPositionOn(cycle, sys_days{y / 1 / 3}), 5) << static_cast<int>(y);
        const int daysBefore =
            static_cast<int>((sys_days{y / 12 / 31} - sys_days{y / 1 / 1}).count());
        // Expected (start - 1 + days since 1 January) % 5 + 1. In 2027, 364 days give (2 + 364) %
        // 5 + 1 = 2; in 2024, 365 days give 3.
        EXPECT_EQ(ShiftPositionOn(cycle, sys_days{y / 12 / 31}), (2 + daysBefore) % 5 + 1)
            << static_cast<int>(y);
    }
    // An unusable cycle (start 0) gives position 0 on any day.
    EXPECT_EQ(ShiftPositionOn(ParseShiftCycle("0;A;B;"), sys_days{2027y / 1 / 1}), 0);
}

// What the rota dialog writes reads back as the same cycle.
TEST(ShiftRule, TheDatedFileTextReadsBack) {
    using namespace std::chrono;
    const Entries entries{"M", "", " P ", "Notte;lunga\r\n"};
    // The entries are written after "position@ISO date", each closed by ';', with a newline at the
    // end. Any ';', CR and LF are dropped from an entry while spaces stay, so "Notte;lunga\r\n" is
    // written as "Nottelunga".
    const std::string text = ShiftCycleFileText(entries, 2, 2027y / 3 / 5);
    EXPECT_EQ(text, "2@2027-03-05;M;; P ;Nottelunga;\n");
    const ShiftCycle cycle = ParseShiftCycle(text);
    EXPECT_EQ(cycle.ShiftStart, 2);
    // The trailing newline comes back as the final field.
    EXPECT_EQ(cycle.ShiftEntries, (Entries{"2@2027-03-05", "M", "", " P ", "Nottelunga", "\n"}));
    // On the reference day itself, the position is the stored one.
    EXPECT_EQ(ShiftPositionOn(cycle, sys_days{2027y / 3 / 5}), 2);
}

// Files in a private folder under $TMPDIR.
class ShiftFileTest : public ::testing::Test {
protected:
    // Writes in binary mode so the file holds exactly `content`, NUL and '\r' included, and
    // returns its path.
    std::string Write(const std::string& content, const std::string& name = "Turno.txt") {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }
    testsupport::TempFolder folder_{"shiftfile"};
    // A reference to the folder's path; it is declared after folder_, so it binds only once the
    // folder exists.
    const fs::path& dir_ = folder_.path();
};

TEST_F(ShiftFileTest, ReadsTheWholeFile) {
    // The whole file is read, its final line end included as the last field.
    const ShiftCycle cycle = LoadShiftCycle(Write("2;A;B;C;\r\n"));
    EXPECT_EQ(cycle.ShiftStart, 2);
    EXPECT_EQ(cycle.ShiftEntries, (Entries{"2", "A", "B", "C", "\r\n"}));
}

TEST_F(ShiftFileTest, UnusableFilesGiveNoCycle) {
    ExpectNoCycle(LoadShiftCycle((dir_ / "missing.txt").string()), "missing");
    // An empty path gives no cycle, like a missing file.
    ExpectNoCycle(LoadShiftCycle(""), "no name");
    ExpectNoCycle(LoadShiftCycle(Write("")), "empty");
    // "1;A;B;" plus a full kMaxShiftFileBytes of spaces is over the size limit.
    ExpectNoCycle(LoadShiftCycle(Write("1;A;B;" + std::string(kMaxShiftFileBytes, ' '))),
                  "larger than 1 MiB");
    ExpectNoCycle(LoadShiftCycle(Write("1;A;\0;"s)), "NUL byte");

    fs::create_directory(dir_ / "Cartella.txt");
    ExpectNoCycle(LoadShiftCycle((dir_ / "Cartella.txt").string()), "a folder");

    // A pipe would block a plain read forever.
    ASSERT_EQ(mkfifo((dir_ / "Pipe.txt").c_str(), 0600), 0);
    // LoadShiftCycle has to refuse it without blocking, or the test would hang.
    ExpectNoCycle(LoadShiftCycle((dir_ / "Pipe.txt").string()), "a pipe");
}

// The reason names the true cause: a link loop is no missing file, a folder no pipe.
TEST_F(ShiftFileTest, UnusableFilesSayWhy) {
    ASSERT_EQ(mkfifo((dir_ / "Pipe.txt").c_str(), 0600), 0);
    fs::create_directory(dir_ / "Cartella.txt");
    // Two links pointing at each other form a loop that never reaches a file.
    fs::create_symlink(dir_ / "Anello2.txt", dir_ / "Anello1.txt");
    fs::create_symlink(dir_ / "Anello1.txt", dir_ / "Anello2.txt");
    // A link to a device: the reason must name the kind of its target.
    fs::create_symlink("/dev/zero", dir_ / "Zero.txt");
    const struct {
        std::string file;
        std::string reason;
    } cases[] = {
        {(dir_ / "missing.txt").string(), "il file non esiste"},
        {(dir_ / "Pipe.txt").string(), "non è un file normale"},
        {(dir_ / "Zero.txt").string(), "non è un file normale"},
        {(dir_ / "Cartella.txt").string(), "il percorso è una cartella"},
        {(dir_ / "Anello1.txt").string(), "troppi collegamenti simbolici"},
        {Write("1;A;B;" + std::string(kMaxShiftFileBytes, ' ')), "il file supera 1048576 byte"},
    };
    for (const auto& c : cases) {
        const ShiftCycle cycle = LoadShiftCycle(c.file);
        ExpectNoCycle(cycle, c.file);
        // Here the whole Problem text is compared, not a fragment.
        EXPECT_EQ(cycle.Problem, c.reason) << c.file;
    }
}

TEST_F(ShiftFileTest, UnreadableFileGivesNoCycle) {
    const std::string file = Write("1;A;B;");
    // With every permission bit removed, only a process that ignores permissions can still read
    // the file.
    fs::permissions(file, fs::perms::none);
    if (geteuid() != 0) {
        ExpectNoCycle(LoadShiftCycle(file), "unreadable");
        return;
    }
    // Root reads anything: try as an unprivileged user in a child process.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // setgid comes before setuid, because once the user is dropped the group can no longer be
        // changed. If either call fails, or the file still opens, exit code 77 tells the parent to
        // skip.
        if (setgid(65534) != 0 || setuid(65534) != 0 || std::ifstream(file)) {
            _exit(77);
        }
        const ShiftCycle cycle = LoadShiftCycle(file);
        // _exit ends the child without running exit handlers or test reporting inherited from the
        // parent; 0 means the load gave no cycle and no entries.
        _exit(cycle.ShiftStart == -1 && cycle.ShiftEntries.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "cannot make the file unreadable";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "an unreadable file gave a cycle";
}

} // namespace
