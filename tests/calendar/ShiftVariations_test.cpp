/*
 * Tests the shift-variations file, made of lines with a day or a range (first..last), a ';' and a
 * text. ParseShiftVariations collects the variations, the notes (lines starting with '#') and the
 * lines it cannot read, each with its 1-based number and reason. ShiftVariationsLeftOutText turns
 * those lines, or a file problem, into one message. ShiftVariationsFileText writes notes and
 * variations in a form the parser reads back. YearShiftVariations builds a per-year lookup where a
 * later variation wins on a shared day, and LoadShiftVariations reads a path, treating a missing
 * file as no problem.
 */
#include "../TempFolder.h"
#include "DateText.h"
#include "ShiftVariations.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace std::chrono;
using namespace std::string_literals;

namespace {

TEST(ShiftVariations, ReadsDaysRangesTextsAndNotes) {
    // The byte-order mark and the blank line are skipped. Both date forms are read, with spaces
    // around dates and text trimmed. Only the first ';' separates date from text, so a later ';'
    // stays part of the text.
    const ShiftVariations read = ParseShiftVariations("\xEF\xBB\xBF"
                                                      "# ferie estive\r\n"
                                                      "2027-08-02..2027-08-15;FERIE\r\n"
                                                      "\r\n"
                                                      "4/3/2027; Corso di aggiornamento \n"
                                                      " 2027-1-1 .. 2/1/2027 ;Malattia\n"
                                                      "2027-05-01;Cambio; con Rossi");
    const std::vector<ShiftVariation> expected = {
        {2027y / 8 / 2, 2027y / 8 / 15, "FERIE"},
        {2027y / 3 / 4, 2027y / 3 / 4, "Corso di aggiornamento"},
        {2027y / 1 / 1, 2027y / 1 / 2, "Malattia"},
        {2027y / 5 / 1, 2027y / 5 / 1, "Cambio; con Rossi"},
    };
    EXPECT_EQ(read.variations, expected);
    // The comment line is kept as a note, without its line end.
    EXPECT_EQ(read.notes, std::vector<std::string>{"# ferie estive"});
    EXPECT_TRUE(read.unreadLines.empty());
    EXPECT_TRUE(read.problem.empty());
}

// A bad line is named by its number and says why; the other lines are used.
TEST(ShiftVariations, BadLinesAreNamedAndTheRestIsUsed) {
    const struct {
        std::string line;
        const char* why;
    } cases[] = {
        {"2027-08-02 FERIE", "manca il \";\""},
        {"2027-02-30;X", "\"2027-02-30\" non è una data"},
        {"30/02/2027;X", "\"30/02/2027\" non è una data"},
        {"2027-08-15..2027-08-02;X", "l'ultimo giorno viene prima del primo"},
        {"2027-08-02..;X", "\"\" non è una data"},
        {"1500-01-01;X", "non è una data"},
        {"domani;X", "\"domani\" non è una data"},
        {"2027-08-02;", "manca il testo"},
        {"2027-08-02;  \t", "manca il testo"},
        {"2027-08-02;" + std::string(256, 'x'), "256 byte, più dei 255"},
        {"2027-08-02;\xFF\xFE", "non è in UTF-8"},
        {"2027-08-02;A\0B"s, "byte nullo"},
    };
    for (const auto& c : cases) {
        const ShiftVariations read =
            ParseShiftVariations("2027-01-04;Corso\n\n" + c.line + "\n2027-01-05;Corso\n");
        ASSERT_EQ(read.unreadLines.size(), 1u) << c.line;
        EXPECT_EQ(read.unreadLines[0].number, 3u) << c.line;
        EXPECT_EQ(read.unreadLines[0].line, c.line);
        EXPECT_NE(read.unreadLines[0].why.find(c.why), std::string::npos)
            << c.line << ": " << read.unreadLines[0].why;
        EXPECT_EQ(read.variations.size(), 2u) << c.line;
    }
    // 255 bytes of text are allowed.
    EXPECT_EQ(ParseShiftVariations("2027-08-02;" + std::string(255, 'x')).variations.size(), 1u);

    const ShiftVariations many = ParseShiftVariations("a\nb\nc\nd\ne\nf\ng\n");
    // Seven bad lines: the message lists the first five with number, text and reason, then counts
    // the other two.
    EXPECT_EQ(ShiftVariationsLeftOutText("V.txt", many),
              "nel file delle variazioni del turno V.txt non si leggono queste righe: riga 1 "
              "(\"a\"): manca il \";\" tra la data e il testo; riga 2 (\"b\"): manca il \";\" "
              "tra la data e il testo; riga 3 (\"c\"): manca il \";\" tra la data e il testo; "
              "riga 4 (\"d\"): manca il \";\" tra la data e il testo; riga 5 (\"e\"): manca il "
              "\";\" tra la data e il testo; e altre 2 righe; le altre variazioni sono stampate");
}

TEST(ShiftVariations, FileTextReadsBackWithItsNotes) {
    const std::vector<ShiftVariation> variations = {
        {2027y / 8 / 2, 2027y / 8 / 15, "FERIE"},
        {2027y / 3 / 4, 2027y / 3 / 4, "Corso\r\ntagliato"},
    };
    const std::vector<std::string> notes = {"# mie note", "bad line kept as a note"};
    // A note without a leading '#' gets "# " when written, a one-day variation is written as a
    // single date, and a text is cut at its first line break.
    const std::string text = ShiftVariationsFileText(variations, notes);
    EXPECT_EQ(text, "# mie note\n# bad line kept as a note\n2027-08-02..2027-08-15;FERIE\n"
                    "2027-03-04;Corso\n");
    const ShiftVariations read = ParseShiftVariations(text);
    EXPECT_TRUE(read.unreadLines.empty());
    ASSERT_EQ(read.variations.size(), 2u);
    EXPECT_EQ(read.variations[0], variations[0]);
    EXPECT_EQ(read.variations[1].text, "Corso");
    EXPECT_EQ(read.notes, (std::vector<std::string>{"# mie note", "# bad line kept as a note"}));
}

TEST(ShiftVariations, EachDayOfTheYearHasTheLatestVariationOverIt) {
    const std::vector<ShiftVariation> variations = {
        {2026y / 12 / 28, 2027y / 1 / 3, "FERIE"},
        {2027y / 1 / 2, 2027y / 1 / 2, "Cambio"}, // later: wins inside the holidays
        {2028y / 2 / 29, 2028y / 2 / 29, "Corso"},
        {2027y / 12 / 31, 2028y / 1 / 1, "Notte"},
    };
    // Builds the lookup for the days of 2027 from all variations, including ranges that start or
    // end in other years.
    const YearShiftVariations y2027(variations, 2027);
    const struct {
        year_month_day day;
        const char* text; // null: none
    } cases[] = {
        {2027y / 1 / 1, "FERIE"},
        {2027y / 1 / 2, "Cambio"},
        {2027y / 1 / 3, "FERIE"},
        {2027y / 1 / 4, nullptr},
        {2027y / 12 / 31, "Notte"},
        {2026y / 12 / 30, nullptr}, // another year's day: not this year's table
        {2027y / 2 / 29, nullptr},
    };
    for (const auto& c : cases) {
        // On gives a pointer to the text or nullptr. 30 December 2026 lies inside FERIE but is not
        // a day of the 2027 table, and 29 February 2027 is no day at all.
        const std::string* text = y2027.On(c.day);
        if (c.text == nullptr) {
            EXPECT_EQ(text, nullptr) << IsoDateText(c.day);
        } else {
            ASSERT_NE(text, nullptr) << IsoDateText(c.day);
            EXPECT_EQ(*text, c.text) << IsoDateText(c.day);
        }
    }
    const YearShiftVariations y2028(variations, 2028);
    EXPECT_EQ(*y2028.On(2028y / 1 / 1), "Notte");
    EXPECT_EQ(*y2028.On(2028y / 2 / 29), "Corso");
    EXPECT_EQ(y2028.On(2028y / 3 / 1), nullptr);
    // A year that no variation touches gives an empty table.
    EXPECT_TRUE(YearShiftVariations(variations, 2030).empty());
}

TEST(ShiftVariations, FilesThatCannotBeReadSayWhyAndAMissingOneIsNoProblem) {
    testsupport::TempFolder folder("variations");
    // A missing file and an empty name both read as no variations, with no problem.
    EXPECT_TRUE(LoadShiftVariations((folder.path() / "none.txt").string()).problem.empty());
    EXPECT_TRUE(LoadShiftVariations("").problem.empty());
    // A folder is a problem; the left-out message then starts with the file's name, and the reason
    // follows in parentheses.
    const ShiftVariations fromFolder = LoadShiftVariations(folder.path().string());
    EXPECT_FALSE(fromFolder.problem.empty());
    EXPECT_EQ(ShiftVariationsLeftOutText("F", fromFolder)
                  .find("il file delle variazioni del "
                        "turno F non è utilizzabile ("),
              0u);
    const auto big = folder.path() / "big.txt";
    // One byte over the limit, all '#', so only the size can make the file fail.
    std::ofstream(big) << std::string(kMaxShiftVariationsFileBytes + 1, '#');
    EXPECT_NE(LoadShiftVariations(big.string()).problem.find("supera"), std::string::npos);
    const auto good = folder.path() / "good.txt";
    std::ofstream(good) << "2027-08-02;FERIE\n";
    EXPECT_EQ(LoadShiftVariations(good.string()).variations.size(), 1u);
}

} // namespace
