// The rota dialog: the draft it edits, the files it opens and writes, the strip of days, its
// failures, and the main window's "Imposta…" that makes a saved rota printable at once.

#include "Controls.h"
#include "DateText.h"
#include "PreviewCalendar.h"
#include "RotaDraft.h"
#include "UiTestSupport.h"
#include "frmTurno.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QTableWidget>
#include <QTest>

#include <sys/stat.h>

namespace {

using namespace uitest;
namespace chr = std::chrono;

// Pattern names are matched by exact text, both against the pattern list's items and against the
// names in CommonShiftPatterns. The continuous cycle yields the ten entries M M P P N N R R R R,
// as the saved file further down shows.
constexpr char kContinuousCycle[] = "Ciclo continuo: 2 mattine, 2 pomeriggi, 2 notti, 4 riposi";
// The weekly pattern's first entry is "L", and choosing it moves the reference day to a Monday, as
// the tests below check.
constexpr char kFiveDayWeek[] =
    "Settimana di 5 giorni: dal lunedì al venerdì, sabato e domenica liberi";

// What a person's choice in a list does: the item shown, then the choice reported.
void Choose(QComboBox* box, const QString& text) {
    // findText gives -1 for a missing item. A fatal assertion needs a void function, which is why
    // this helper returns nothing; a failure ends only this helper, and the test records it.
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so it is
    // emitted by hand to reach whatever is connected to it.
    emit box->activated(index);
}

// An empty cell counts as an empty string, so the list has one text per row and lines up with the
// table's rows.
QStringList ColumnTexts(QTableWidget* table, int column) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        texts << (table->item(row, column) ? table->item(row, column)->text() : QString());
    }
    return texts;
}

// The strip's cell of day `day` in month table `table`: "day\ntext".
QTableWidgetItem* StripCell(QWidget& dialog, int table, int day) {
    // Month tables are found by the name tblMese_<n>. A missing table leaves month null, which the
    // loop's condition turns into a plain nullptr result.
    auto* month = dialog.findChild<QTableWidget*>(QStringLiteral("tblMese_%1").arg(table));
    for (int row = 0; month && row < month->rowCount(); ++row) {
        for (int column = 0; column < month->columnCount(); ++column) {
            QTableWidgetItem* item = month->item(row, column);
            // Only the first line of the cell's text is compared, so a day number is never
            // mistaken for a shift text below it.
            if (item && item->text().section(QLatin1Char('\n'), 0, 0) == QString::number(day)) {
                return item;
            }
        }
    }
    // Reached when the table is missing or no cell shows that day, for example a day past the
    // month's end.
    return nullptr;
}

// The chrono year takes an int, while month and day take unsigned, matching the parameter types.
chr::year_month_day Ymd(int y, unsigned m, unsigned d) {
    return chr::year{y} / chr::month{m} / chr::day{d};
}

// Each row: the draft's entries and position before, one edit, then after.
struct DraftEditCase {
    // Each case's label, printed with every failed expectation so the failing row can be found.
    const char* what;
    std::vector<std::string> entries;
    // The 1-based number of the entry the reference day falls on. An empty cycle still holds 1, as
    // the empty-cycle cases show.
    std::int16_t position;
    std::function<void(RotaDraft&)> edit;
    std::vector<std::string> entriesAfter;
    std::int16_t positionAfter;
};

// For example, in the "insert before" case position 2 names "P". After "R" goes in at index 0, "P"
// is third, so the position becomes 3. Removing the named entry keeps the number, which then names
// the next entry, or the new last one when the removed entry was last.
TEST(frmTurnoDraftTest, ThePositionKeepsNamingTheSameEntry) {
    const DraftEditCase cases[] = {
        {"insert before",
         {"M", "P", "N"},
         2,
         [](RotaDraft& d) { d.InsertEntry(0, "R"); },
         {"R", "M", "P", "N"},
         3},
        {"insert after",
         {"M", "P", "N"},
         2,
         [](RotaDraft& d) { d.InsertEntry(2, "R"); },
         {"M", "P", "R", "N"},
         2},
        {"first into an empty cycle", {}, 1, [](RotaDraft& d) { d.InsertEntry(0); }, {""}, 1},
        {"remove before",
         {"M", "P", "N"},
         3,
         [](RotaDraft& d) { d.RemoveEntry(0); },
         {"P", "N"},
         2},
        {"remove the named one",
         {"M", "P", "N"},
         2,
         [](RotaDraft& d) { d.RemoveEntry(1); },
         {"M", "N"},
         2},
        {"remove the named last one",
         {"M", "P", "N"},
         3,
         [](RotaDraft& d) { d.RemoveEntry(2); },
         {"M", "P"},
         2},
        {"remove the only one", {"M"}, 1, [](RotaDraft& d) { d.RemoveEntry(0); }, {}, 1},
        {"named one moves down",
         {"M", "P", "N"},
         2,
         [](RotaDraft& d) { d.SwapEntries(1); },
         {"M", "N", "P"},
         3},
        {"named one moves up",
         {"M", "P", "N"},
         2,
         [](RotaDraft& d) { d.SwapEntries(0); },
         {"P", "M", "N"},
         1},
        {"others swap",
         {"M", "P", "N", "R"},
         1,
         [](RotaDraft& d) { d.SwapEntries(2); },
         {"M", "P", "R", "N"},
         1},
    };
    // A fresh draft for each case, so no edit carries over into the next case.
    for (const DraftEditCase& c : cases) {
        RotaDraft draft;
        draft.entries = c.entries;
        draft.position = c.position;
        c.edit(draft);
        EXPECT_EQ(draft.entries, c.entriesAfter) << c.what;
        EXPECT_EQ(draft.position, c.positionAfter) << c.what;
    }
}

TEST(frmTurnoDraftTest, WeeklyPatternsStartOnAMondayWithinTheUsableYears) {
    const auto patterns = CommonShiftPatterns();
    const auto weekly = std::find_if(patterns.begin(), patterns.end(),
                                     [](const ShiftPattern& p) { return p.name == kFiveDayWeek; });
    ASSERT_NE(weekly, patterns.end());
    // In the 1583 case, 1 January is a Saturday, so the Monday before is 27 December 1582. The
    // draft moves a week forward instead, to 3 January 1583.
    const std::pair<chr::year_month_day, chr::year_month_day> cases[] = {
        {Ymd(2027, 3, 18), Ymd(2027, 3, 15)}, // a Thursday
        {Ymd(2027, 3, 15), Ymd(2027, 3, 15)}, // a Monday
        {Ymd(2027, 3, 21), Ymd(2027, 3, 15)}, // a Sunday
        {Ymd(1583, 1, 1), Ymd(1583, 1, 3)},   // its Monday lies in 1582: a week later
    };
    for (const auto& [reference, monday] : cases) {
        RotaDraft draft;
        draft.referenceDay = reference;
        draft.entries = {"x", "y", "z"};
        draft.position = 3;
        // The entries x, y, z and position 3 are replaced, so the checks show what UsePattern
        // resets, not leftovers.
        draft.UsePattern(*weekly);
        EXPECT_EQ(draft.referenceDay, monday) << IsoDateText(reference);
        EXPECT_EQ(draft.position, 1);
        EXPECT_TRUE(draft.Holds(*weekly));
        // StripMonth's days are counted from 0, hence day - 1. The Monday shows "L", the weekly
        // pattern's first entry, because position is 1.
        EXPECT_EQ(StripMonth(draft, {monday.year(), monday.month()})
                      .at(static_cast<unsigned>(monday.day()) - 1)
                      .text,
                  "L");
    }
}

class frmTurnoTest : public UiTest {
protected:
    // The configuration folder lives under the test's own folder_, so every file written here
    // stays inside the test's area.
    fs::path ConfigFolder() const { return folder_ / "config" / "almarion"; }
    std::string WriteConfigFile(const char* name, const std::string& content) {
        fs::create_directories(ConfigFolder());
        // Binary mode writes "\r\n" and NUL bytes exactly as given, as the opening cases need.
        std::ofstream(ConfigFolder() / name, std::ios::binary) << content;
        return (ConfigFolder() / name).string();
    }
    // The dialog of the configuration folder's Turno.txt ("" none) for the main window's
    // `year`; its questions are recorded and answered with `answer`.
    std::unique_ptr<frmTurno> Open(const std::string& shiftFile, int year = 2027) {
        // The callback reads answer when a question is asked, not when the dialog is made, so a
        // test can set answer after Open.
        return std::make_unique<frmTurno>(shiftFile, year, nullptr, [this](const QString& q) {
            questions << q;
            return answer;
        });
    }
    // Every question the dialog asks, in order. Tests clear it before the cases that count
    // questions.
    QStringList questions;
    bool answer = true;
};

struct OpeningCase {
    const char* what;
    // A missing value means no Turno.txt at all, unlike an empty file.
    std::optional<std::string> content; // none: no file
    QStringList entries;
    const char* position; // the position list's text; "" none
    QDate date;           // invalid: today
    const char* note;     // a part of lblNota; "" hidden
};

// The dialog is opened for year 2031. A file without a date therefore counts its position from 1
// January 2031.
TEST_F(frmTurnoTest, OpensTheFileAsItIsAndSaysWhatItCannotUse) {
    // In the first case the "\r\n" ending and the missing last ';' still leave "Riposo" as an
    // entry, spaces are kept, and the empty entry is listed as "(vuota)". In the other cases a
    // start of 7 with two entries, or a non-number, falls back to position 1 and explains why in
    // the note.
    const OpeningCase cases[] = {
        {"old form by hand, last ';' forgotten",
         "3;Mattino; Pomeriggio ;;Riposo\r\n",
         {"Mattino", " Pomeriggio ", "", "Riposo"},
         "3 · (vuota)",
         QDate(2031, 1, 1),
         "Il file indica la posizione del 1° gennaio di ogni anno; salvando, il turno proseguirà "
         "di giorno in giorno anche negli anni successivi."},
        {"dated form", "2@2028-02-29;M;P;N;\n", {"M", "P", "N"}, "2 · P", QDate(2028, 2, 29), ""},
        {"start past the end",
         "7@2028-02-29;M;P;\n",
         {"M", "P"},
         "1 · M",
         QDate(2028, 2, 29),
         "non è tra 1 e 2"},
        {"start not a number",
         "x;M;P;\n",
         {"M", "P"},
         "1 · M",
         QDate(2031, 1, 1),
         "non è un numero di partenza"},
        {"NUL byte", std::string("1;M;\0;\n", 7), {}, "", QDate(), "sostituito"},
        {"no file", std::nullopt, {}, "", QDate(), ""},
    };
    for (const OpeningCase& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty path opens the dialog with no file.
        const std::string file = c.content ? WriteConfigFile("Turno.txt", *c.content) : "";
        const auto dialog = Open(file, 2031);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Turno"));
        EXPECT_EQ(ColumnTexts(Control<QTableWidget>(*dialog, "tblVoci"), 0), c.entries);
        EXPECT_EQ(Control<QComboBox>(*dialog, "cboPosizione")->currentText().toStdString(),
                  c.position);
        EXPECT_EQ(Control<QDateEdit>(*dialog, "dtRiferimento")->date(),
                  c.date.isValid() ? c.date : QDate::currentDate());
        auto* note = Control<QLabel>(*dialog, "lblNota");
        // isVisibleTo answers without showing the dialog: it tells whether the label would be
        // visible once the dialog is.
        EXPECT_EQ(note->isVisibleTo(dialog.get()), *c.note != '\0');
        // find("") always gives 0, so cases without a note check only that the label is hidden.
        EXPECT_NE(note->text().toStdString().find(c.note), std::string::npos)
            << note->text().toStdString();
        // Each case starts without configuration files, so a file written for one case is not read
        // by the next.
        fs::remove_all(ConfigFolder());
    }
}

TEST_F(frmTurnoTest, ABadVariationLineIsNamedAndKeptAsANoteWhenSaved) {
    // The file is in the dated form with position 1, and the test expects it back unchanged after
    // saving.
    const std::string shift = WriteConfigFile("Turno.txt", "1@2027-01-01;M;P;\n");
    WriteConfigFile("Turno_Variazioni.txt",
                    "# ferie estive\n2027-08-02..2027-08-15;FERIE\n2027-13-01;Corso\n");
    const auto dialog = Open(shift);
    const std::string note = Control<QLabel>(*dialog, "lblNota")->text().toStdString();
    // The note counts lines from 1, including the comment line, so the month-13 line is "riga 3".
    // It is quoted as written.
    EXPECT_NE(note.find("riga 3 (\"2027-13-01;Corso\")"), std::string::npos) << note;
    auto* variations = Control<QTableWidget>(*dialog, "tblVariazioni");
    // Only the readable variation reaches the table. Its start date is shown as day/month/year in
    // column 0 and its text in column 2.
    EXPECT_EQ(ColumnTexts(variations, 0), QStringList{QStringLiteral("02/08/2027")});
    EXPECT_EQ(ColumnTexts(variations, 2), QStringList{QStringLiteral("FERIE")});

    // Saving succeeds without any message. The unreadable line is kept as a comment, placed after
    // the existing comment and before the variations.
    Control<QPushButton>(*dialog, "cmdSalva")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ReadFile(ConfigFolder() / "Turno.txt"), "1@2027-01-01;M;P;\n");
    EXPECT_EQ(ReadFile(ConfigFolder() / "Turno_Variazioni.txt"),
              "# ferie estive\n# 2027-13-01;Corso\n2027-08-02..2027-08-15;FERIE\n");
}

TEST_F(frmTurnoTest, StripCarriesTheCycleAcrossTheYearsEndUnderTheVariations) {
    // Reference day 30 December 2026 with position 1 names A, so the cycle A B C runs across the
    // year's end.
    const std::string shift = WriteConfigFile("Turno.txt", "1@2026-12-30;A;B;C;\n");
    WriteConfigFile("Turno_Variazioni.txt", "2027-01-02;FERIE\n");
    const auto dialog = Open(shift);
    // The strip opens on December 2026 even though the dialog's year is 2027.
    EXPECT_EQ(Control<QLabel>(*dialog, "lblMese_0")->text(), QStringLiteral("Dicembre 2026"));
    EXPECT_EQ(Control<QLabel>(*dialog, "lblMese_1")->text(), QStringLiteral("Gennaio 2027"));
    struct Day {
        int table, day;
        const char* text;
        bool bold;
    };
    // Each day's second text line is its shift text or variation. Only variations are bold.
    const auto expectDays = [&](std::initializer_list<Day> days) {
        for (const Day& d : days) {
            QTableWidgetItem* cell = StripCell(*dialog, d.table, d.day);
            ASSERT_NE(cell, nullptr) << d.table << "/" << d.day;
            EXPECT_EQ(cell->text().section(QLatin1Char('\n'), 1).toStdString(), d.text)
                << d.table << "/" << d.day;
            EXPECT_EQ(cell->font().bold(), d.bold) << d.table << "/" << d.day;
        }
    };
    // 30 December is A; 2 January is a variation, and the cycle counts on beneath it.
    expectDays({{0, 29, "C", false},
                {0, 30, "A", false},
                {0, 31, "B", false},
                {1, 1, "C", false},
                {1, 2, "FERIE", true},
                {1, 3, "B", false}});
    // 1 December is a Tuesday: the first row starts on Monday 30 November's empty cell.
    auto* december = Control<QTableWidget>(*dialog, "tblMese_0");
    // Column 0 is Monday and 1 December 2026 is a Tuesday, so row 0 column 0 has no item and the
    // 1st is in column 1.
    EXPECT_EQ(december->item(0, 0), nullptr);
    EXPECT_EQ(december->item(0, 1)->text().section(QLatin1Char('\n'), 0, 0), QStringLiteral("1"));

    // Redrawn at once: another position, then a month on.
    Choose(Control<QComboBox>(*dialog, "cboPosizione"), QStringLiteral("2 · B"));
    expectDays({{0, 30, "B", false}, {1, 1, "A", false}, {1, 2, "FERIE", true}});
    // Both tables move on one month: table 0 becomes January and table 1 February. 1 February is
    // 31 days after 1 January, and 31 mod 3 = 1, so one step past A gives B.
    Control<QPushButton>(*dialog, "cmdMeseSuccessivo")->click();
    EXPECT_EQ(Control<QLabel>(*dialog, "lblMese_0")->text(), QStringLiteral("Gennaio 2027"));
    expectDays({{0, 1, "A", false}, {1, 1, "B", false}}); // 31 days later: 1 February
}

// The entry editor open in the table (one closed before may wait for its deletion).
QLineEdit* EntryEditor(QWidget& dialog) {
    // Several editors may share the name txtVoce while a closed one awaits deletion. Only a
    // visible one is the editor in use.
    for (QLineEdit* editor : dialog.findChildren<QLineEdit*>(QStringLiteral("txtVoce"))) {
        if (editor->isVisible()) {
            return editor;
        }
    }
    return nullptr;
}

// Entries written in place through the editor, which takes only what the file can hold.
TEST_F(frmTurnoTest, EntriesAreEditedInPlaceAndThePositionListFollows) {
    // The dialog is shown so that the table's editors become visible and EntryEditor can find
    // them.
    const auto dialog = Open("");
    dialog->show();
    auto* table = Control<QTableWidget>(*dialog, "tblVoci");
    auto* positions = Control<QComboBox>(*dialog, "cboPosizione");
    // The ';' typed after "M" is refused by the editor, so the table gets "M" alone, as the next
    // check shows.
    for (const char* typed : {"M;", "P", "N"}) {
        Control<QPushButton>(*dialog, "cmdAggiungiVoce")->click();
        QLineEdit* editor = EntryEditor(*dialog);
        ASSERT_NE(editor, nullptr) << typed;
        QTest::keyClicks(editor, QString::fromLatin1(typed));
        QTest::keyClick(editor, Qt::Key_Return);
        // Pending events are run so the editor's text is in the table before the next click opens
        // another editor.
        QCoreApplication::processEvents(); // the table takes the text once Enter has passed
    }
    EXPECT_EQ(ColumnTexts(table, 0), (QStringList{"M", "P", "N"}));
    Choose(positions, QStringLiteral("3 · N"));

    // Moving N from row 2 up to row 1 gives M N P. The position list follows N from 3 to 2.
    table->setCurrentCell(2, 0);
    Control<QPushButton>(*dialog, "cmdVoceSu")->click();
    EXPECT_EQ(ColumnTexts(table, 0), (QStringList{"M", "N", "P"}));
    EXPECT_EQ(positions->currentText(), QStringLiteral("2 · N"));
    // Removing M, which sits before N, shifts N to the front and its position to 1.
    table->setCurrentCell(0, 0);
    Control<QPushButton>(*dialog, "cmdRimuoviVoce")->click();
    EXPECT_EQ(positions->currentText(), QStringLiteral("1 · N"));
    // Clearing P's text relabels its position item as "(vuota)" without any other call.
    table->item(1, 0)->setText(QString());
    EXPECT_EQ(positions->itemText(1), QStringLiteral("2 · (vuota)"));
    // A cycle built from nothing is still written in the dated form, position then '@'.
    EXPECT_EQ(dialog->Draft().ShiftFileText().substr(0, 2), "1@");

    // The editor's and the variation's rules, byte for byte.
    const QString letter = QStringLiteral("à"); // two bytes in UTF-8
    struct RuleCase {
        QString text;
        bool entry, variation; // acceptable as an entry, as a variation's text
    };
    // The ';' is refused only as an entry, while line breaks and carriage returns are refused in
    // both fields.
    const RuleCase rules[] = {
        {QStringLiteral("Rep"), true, true},
        {QStringLiteral("a;b"), false, true},
        {QStringLiteral("a\nb"), false, false},
        {QStringLiteral("a\rb"), false, false},
        {letter.repeated(127) + QStringLiteral("a"), true, true}, // 255 bytes
        {letter.repeated(128), false, false},                     // 256 bytes
    };
    // The table's editor is opened on the first row to reach its validator, the same one that
    // filtered typed text above.
    table->editItem(table->item(0, 0));
    QLineEdit* editor = EntryEditor(*dialog);
    ASSERT_NE(editor, nullptr);
    auto* variation = Control<QLineEdit>(*dialog, "txtVariazione");
    for (const RuleCase& rule : rules) {
        QString text = rule.text;
        int at = 0;
        EXPECT_EQ(editor->validator()->validate(text, at) == QValidator::Acceptable, rule.entry)
            << text.toStdString();
        EXPECT_EQ(variation->validator()->validate(text, at) == QValidator::Acceptable,
                  rule.variation)
            << text.toStdString();
    }
}

struct PatternCase {
    // Each case's label, shown through SCOPED_TRACE.
    const char* what;
    const char* file; // nullptr: none
    const char* pattern;
    bool answer;
    bool asked;
    // The first three table entries joined together. "ABC" marks a case where the file's entries
    // stayed.
    const char* firstEntries; // the first three, joined
    QDate date;
    // The position list's expected text after the choice.
    const char* position;
};

// The cases show that no question is asked for an empty table or for entries equal to the
// pattern's. A "no" keeps A B C. A "yes" keeps the position number, now naming M. The weekly
// pattern also moves the date to Monday 15 March and the position to 1.
TEST_F(frmTurnoTest, APatternReplacesDifferentEntriesOnlyAfterAYes) {
    const PatternCase cases[] = {
        {"empty table", nullptr, kContinuousCycle, false, false, "MMP", QDate(2027, 3, 18),
         "1 · M"},
        {"other entries, no", "2@2027-03-18;A;B;C;\n", kContinuousCycle, false, true, "ABC",
         QDate(2027, 3, 18), "2 · B"},
        {"other entries, yes", "2@2027-03-18;A;B;C;\n", kContinuousCycle, true, true, "MMP",
         QDate(2027, 3, 18), "2 · M"},
        {"the same entries", "3@2027-03-18;M;M;P;P;N;N;R;R;R;R;\n", kContinuousCycle, false, false,
         "MMP", QDate(2027, 3, 18), "3 · P"},
        {"weekly: Monday and 1", "2@2027-03-18;A;B;C;\n", kFiveDayWeek, true, true, "LLL",
         QDate(2027, 3, 15), "1 · L"},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.what);
        questions.clear();
        answer = c.answer;
        // With no file the dialog opens on an empty table.
        const auto dialog = Open(c.file ? WriteConfigFile("Turno.txt", c.file) : std::string());
        if (!c.file) {
            // Without a file the date would be today. It is fixed so the expected dates hold on
            // any day.
            Control<QDateEdit>(*dialog, "dtRiferimento")->setDate(QDate(2027, 3, 18));
        }
        auto* patterns = Control<QComboBox>(*dialog, "cboModello");
        // Item 0 is a prompt, not a pattern, and index 0 means no pattern is shown.
        EXPECT_EQ(patterns->itemText(0), QStringLiteral("Scegli un turno comune…"));
        Choose(patterns, QString::fromUtf8(c.pattern));
        EXPECT_EQ(questions.size(), c.asked ? 1 : 0);
        if (c.asked) {
            EXPECT_EQ(questions.front(),
                      QStringLiteral("Sostituire le voci del ciclo con il turno scelto?"));
        }
        const QStringList entries = ColumnTexts(Control<QTableWidget>(*dialog, "tblVoci"), 0);
        EXPECT_EQ(entries.mid(0, 3).join(QString()).toStdString(), c.firstEntries);
        // The list shows the pattern only while the table holds it.
        EXPECT_EQ(patterns->currentIndex() != 0, std::string(c.firstEntries) != "ABC");
        EXPECT_EQ(Control<QDateEdit>(*dialog, "dtRiferimento")->date(), c.date);
        EXPECT_EQ(Control<QComboBox>(*dialog, "cboPosizione")->currentText().toStdString(),
                  c.position);
        fs::remove_all(ConfigFolder());
    }
}

TEST_F(frmTurnoTest, VariationsAreAddedInOrderAndABackwardRangeIsRefused) {
    const auto dialog = Open("");
    dialog->show();
    auto* from = Control<QDateEdit>(*dialog, "dtVariazioneDal");
    auto* to = Control<QDateEdit>(*dialog, "dtVariazioneAl");
    auto* text = Control<QLineEdit>(*dialog, "txtVariazione");
    auto* table = Control<QTableWidget>(*dialog, "tblVariazioni");

    from->setDate(QDate(2027, 8, 2));
    // Setting the start date also moves the end date, so a variation is a single day unless the
    // end is changed.
    EXPECT_EQ(to->date(), QDate(2027, 8, 2)) << "a single day unless told otherwise";
    to->setDate(QDate(2027, 8, 15));
    // The spaces around FERIE are dropped: the table and the saved text hold "FERIE".
    text->setText(QStringLiteral("  FERIE "));
    QTest::keyClick(text, Qt::Key_Return); // Enter adds it, and does not close the dialog
    EXPECT_TRUE(dialog->isVisible());
    from->setDate(QDate(2027, 8, 10));
    // The end date comes before the start date, so adding is refused with an error whose text
    // includes "prima", and nothing is added.
    to->setDate(QDate(2027, 8, 9));
    text->setText(QStringLiteral("Corso"));
    Control<QPushButton>(*dialog, "cmdAggiungiVariazione")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    EXPECT_NE(messages[0].text.find("prima"), std::string::npos) << messages[0].text;
    // Start and end are equal, so this is a single day. It is written without "..".
    to->setDate(QDate(2027, 8, 10));
    Control<QPushButton>(*dialog, "cmdAggiungiVariazione")->click();

    EXPECT_EQ(ColumnTexts(table, 2), (QStringList{"FERIE", "Corso"}));
    // A range is written as "start..end;text" and a single day as "day;text", one line each.
    EXPECT_EQ(dialog->Draft().VariationsFileText(),
              "2027-08-02..2027-08-15;FERIE\n2027-08-10;Corso\n");

    // A chosen row comes back into the form, to be changed in place.
    table->setCurrentCell(0, 0);
    EXPECT_EQ(from->date(), QDate(2027, 8, 2));
    EXPECT_EQ(to->date(), QDate(2027, 8, 15));
    EXPECT_EQ(text->text(), QStringLiteral("FERIE"));
    to->setDate(QDate(2027, 8, 20));
    text->setText(QStringLiteral("Ferie estive"));
    // The change replaces the chosen row rather than adding one, so "Corso" stays second.
    Control<QPushButton>(*dialog, "cmdModificaVariazione")->click();
    EXPECT_EQ(dialog->Draft().VariationsFileText(),
              "2027-08-02..2027-08-20;Ferie estive\n2027-08-10;Corso\n");
    text->clear();
    // An empty text is refused with a message mentioning "testo", and the row keeps its text.
    Control<QPushButton>(*dialog, "cmdModificaVariazione")->click(); // no text: told, kept
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[1].text.find("testo"), std::string::npos) << messages[1].text;
    EXPECT_EQ(ColumnTexts(table, 2), (QStringList{"Ferie estive", "Corso"}));
    // The message is dropped so the next count shows that removing a row adds none.
    messages.pop_back();

    table->setCurrentCell(0, 0);
    Control<QPushButton>(*dialog, "cmdRimuoviVariazione")->click();
    EXPECT_EQ(ColumnTexts(table, 2), QStringList{QStringLiteral("Corso")});
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(frmTurnoTest, AFailedSaveIsToldAndTheDialogStaysOpenWithTheEdits) {
    struct FailureCase {
        const char* what;
        bool entries;
        std::function<void()> prepare;
        const char* message; // a part of it
    };
    // The case with no entries fails before any file is touched, so its text is checked whole. For
    // Turno.txt being a folder, the empty part matches any text, so only the common prefix is
    // checked.
    const FailureCase cases[] = {
        {"no entry", false, [] {},
         "Il ciclo non ha voci: aggiungerne almeno una o scegliere un turno comune."},
        {"the configuration folder is a file", true,
         [this] { std::ofstream(folder_ / "config" / "almarion") << "x"; }, "non è una cartella."},
        {"Turno.txt is a folder", true,
         [this] { fs::create_directories(ConfigFolder() / "Turno.txt"); }, ""},
        // Refused at once: neither waited on until a reader comes nor written into.
        {"Turno.txt is a FIFO", true,
         [this] {
             fs::create_directories(ConfigFolder());
             // ASSERT inside the lambda ends only the lambda on failure. mkfifo makes a named pipe
             // where Turno.txt would go.
             ASSERT_EQ(::mkfifo((ConfigFolder() / "Turno.txt").c_str(), 0600), 0);
         },
         "non è un file normale."},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // The config folder exists, but its almarion child is missing, so each case starts from
        // the same state before prepare.
        fs::remove_all(folder_ / "config");
        fs::create_directories(folder_ / "config");
        c.prepare();
        // The dialog opens with no file, yet saving aims at the config folder's Turno.txt, as the
        // expected message's path shows.
        const auto dialog = Open("");
        dialog->show();
        if (c.entries) {
            // The pattern gives entries, so saving gets past the empty-cycle check and reaches the
            // file.
            Choose(Control<QComboBox>(*dialog, "cboModello"), QString::fromUtf8(kContinuousCycle));
        }
        Control<QPushButton>(*dialog, "cmdSalva")->click();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].icon, MessageIcon::Error);
        if (c.entries) {
            const std::string file = (ConfigFolder() / "Turno.txt").string();
            // rfind from index 0 returns 0 only when the text starts with the prefix.
            EXPECT_EQ(messages[0].text.rfind("Impossibile salvare il turno in " + file + ": ", 0),
                      0u)
                << messages[0].text;
        }
        EXPECT_NE(messages[0].text.find(c.message), std::string::npos) << messages[0].text;
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        // The edits survive the failed save: the pattern's ten entries, or none.
        EXPECT_EQ(dialog->Draft().entries.size(), c.entries ? 10u : 0u);
    }
}

class MainWindowRotaTest : public frmTurnoTest {
protected:
    // A loaded window whose modal windows are handed to `drive` while shown.
    std::unique_ptr<frmCalendario> Load(std::function<void(QDialog&)> drive) {
        // Services replaced for the test. showModal is swapped so the dialog is passed to drive
        // while shown, instead of waiting for a person.
        MainWindowServices services = StandIns();
        services.showModal = DrivenModal(std::move(drive));
        auto window = std::make_unique<frmCalendario>(std::move(services));
        // Form_Load runs before a window is handed out, so tests start from a loaded window.
        window->Form_Load();
        return window;
    }
};

// Raw text lines of page `page` of `pdf`.
QStringList PageLines(const fs::path& pdf, int page, const fs::path& folder) {
    const fs::path text = folder / "page.txt";
    // The page's text goes to page.txt in the given folder through pdftotext, with -raw keeping
    // text in its stream order. The paths are quoted for the shell.
    const std::string command = "pdftotext -raw -f " + std::to_string(page) + " -l " +
                                std::to_string(page) + " '" + pdf.string() + "' '" + text.string() +
                                "'";
    // When the command fails, an empty list comes back, and ShiftEntryOn then finds no day.
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    return QString::fromStdString(ReadFile(text)).split(QLatin1Char('\n'));
}

// The shift entry of day `day` in a month page's raw text: the day rows come in order, each
// "D Wkd" (twice, for the raised text) and its other texts, the shift entry last.
QString ShiftEntryOn(const QStringList& lines, int day) {
    // A line of only a day number and an abbreviated weekday opens each day's block.
    const QRegularExpression dayLine(QStringLiteral("^(\\d+) (Lun|Mar|Mer|Gio|Ven|Sab|Dom)$"));
    int found = -1;
    for (int index = 0; index < lines.size(); ++index) {
        const auto match = dayLine.match(lines[index]);
        const int number = match.hasMatch() ? match.captured(1).toInt() : 0;
        // Only the first line naming the day is taken. Its repeat has the same number and falls
        // through without changing found.
        if (found < 0 && number == day) {
            found = index;
        } else if (found >= 0 && (number == day + 1 || lines[index].startsWith("Almarion"))) {
            return lines[index - 1];
        }
    }
    return {};
}

TEST_F(MainWindowRotaTest, ASavedRotaIsPrintedAtOnceWithoutANewWindow) {
    // The check box must start disabled with no rota, which a Turno.txt beside the program would
    // prevent.
    if (ProgramFolderHasShiftFile()) {
        GTEST_SKIP() << "the test program's folder holds a Turno.txt";
    }
    const auto window = Load([](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("frmTurno"));
        Choose(Control<QComboBox>(dialog, "cboModello"), QString::fromUtf8(kContinuousCycle));
        Control<QDateEdit>(dialog, "dtRiferimento")->setDate(QDate(2027, 1, 1));
        // Position 4 on 1 January 2027 names the first P, so 1 January prints P and 2 January N.
        Choose(Control<QComboBox>(dialog, "cboPosizione"), QStringLiteral("4 · P"));
        Control<QDateEdit>(dialog, "dtVariazioneDal")->setDate(QDate(2027, 8, 2));
        Control<QDateEdit>(dialog, "dtVariazioneAl")->setDate(QDate(2027, 8, 15));
        Control<QLineEdit>(dialog, "txtVariazione")->setText(QStringLiteral("FERIE"));
        Control<QPushButton>(dialog, "cmdAggiungiVariazione")->click();
        Control<QPushButton>(dialog, "cmdSalva")->click();
    });
    auto* chkTurno = Control<QCheckBox>(*window, "chkTurno");
    ASSERT_FALSE(chkTurno->isEnabled());
    EXPECT_EQ(chkTurno->toolTip(), QStringLiteral("Nessun turno impostato: il pulsante «Imposta…» "
                                                  "accanto permette di impostarlo."));
    Control<QComboBox>(*window, "cboAnno")->setEditText(QStringLiteral("2027"));
    // The spy is made after the year is set, so it counts only changes caused by "Imposta…".
    QSignalSpy inputs(window.get(), &frmCalendario::CalendarInputsChanged);

    // The click opens the dialog as a modal owned by the window. The drive function fills it in
    // and saves before this call returns.
    Control<QPushButton>(*window, "cmdTurno")->click();
    ASSERT_EQ(log.modals.size(), 1u);
    EXPECT_EQ(log.modals[0].owner, window.get());
    EXPECT_TRUE(log.modals[0].modal);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ReadFile(ConfigFolder() / "Turno.txt"), "4@2027-01-01;M;M;P;P;N;N;R;R;R;R;\n");
    EXPECT_EQ(ReadFile(ConfigFolder() / "Turno_Variazioni.txt"), "2027-08-02..2027-08-15;FERIE\n");

    // Right after saving, the check box is usable, ticked, and recorded in the shared options,
    // with no new window.
    EXPECT_TRUE(chkTurno->isEnabled());
    EXPECT_TRUE(chkTurno->isChecked());
    EXPECT_TRUE(SharedCalendarOptions().chkTurno);
    EXPECT_TRUE(SamePicture(Control<QLabel>(*window, "imgSpunta_6")->pixmap(),
                            QPixmap(QStringLiteral(":/images/tick_green.png"))));
    EXPECT_EQ(chkTurno->toolTip(), QStringLiteral("Stampa il turno del file ") +
                                       QString::fromStdString(ShiftFilePath()));
    EXPECT_GE(inputs.count(), 1);

    // The preview's calendar of the window's request now.
    const std::optional<CalendarRequest> request = window->CurrentCalendarRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->shiftVariationsFile, (ConfigFolder() / "Turno_Variazioni.txt").string());
    const fs::path pdf = folder_ / "turno.pdf";
    // A PDF is written from the window's current request, so the printed rota is read back from
    // real output.
    const CalendarJobResult result = WriteCalendarCopy(request, pdf.string());
    ASSERT_TRUE(result.written) << result.error;
    // Page 1 is January. Page 8 is read for August, where the 2nd lies inside the FERIE range.
    const QStringList january = PageLines(pdf, 1, folder_);
    EXPECT_EQ(ShiftEntryOn(january, 1), QStringLiteral("P"));
    EXPECT_EQ(ShiftEntryOn(january, 2), QStringLiteral("N"));
    EXPECT_EQ(ShiftEntryOn(PageLines(pdf, 8, folder_), 2), QStringLiteral("FERIE"));
}

TEST_F(MainWindowRotaTest, AnnullaAndEscWriteNothingAndChangeNothing) {
    if (ProgramFolderHasShiftFile()) {
        GTEST_SKIP() << "the test program's folder holds a Turno.txt";
    }
    const std::function<void(QDialog&)> closings[] = {
        [](QDialog& d) { Control<QPushButton>(d, "cmdAnnulla")->click(); },
        [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
    };
    for (const auto& close : closings) {
        // A fresh window for each way of closing, so the second run does not see the first run's
        // state.
        const auto window = Load([&](QDialog& dialog) {
            Choose(Control<QComboBox>(dialog, "cboModello"), QString::fromUtf8(kContinuousCycle));
            close(dialog);
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        });
        QSignalSpy inputs(window.get(), &frmCalendario::CalendarInputsChanged);
        // Called directly, the handler opens the same dialog through the replaced showModal.
        window->cmdTurno_Click();
        // Although a pattern was chosen, no file exists, the check box stays disabled, and no
        // input change is signalled.
        EXPECT_FALSE(fs::exists(ConfigFolder() / "Turno.txt"));
        EXPECT_FALSE(Control<QCheckBox>(*window, "chkTurno")->isEnabled());
        EXPECT_EQ(inputs.count(), 0);
    }
}

TEST_F(MainWindowRotaTest, ImpostaStandsBesideStampaTurnoAndFollowsItWithTab) {
    // A shift file is added so the check box's tooltip names it, as checked at the end.
    AddShiftFile();
    const auto window = Load([](QDialog&) {});
    auto* button = Control<QPushButton>(*window, "cmdTurno");
    auto* chkTurno = Control<QCheckBox>(*window, "chkTurno");
    EXPECT_EQ(button->text(), QStringLiteral("Imposta…"));
    EXPECT_EQ(button->toolTip(),
              QStringLiteral("Imposta il ciclo dei turni, dove si trova e le variazioni"));
    // TwipsRect gives the button's expected place and size.
    EXPECT_EQ(button->geometry(), TwipsRect(2100, 5700, 1300, 375));
    EXPECT_GE(button->width(), button->sizeHint().width()) << "the caption fits";
    // Nothing drawn under it; a check box draws its box and caption centred in its place,
    // which is taller (the bottom of "Stampa note fine pagina"'s reaches the button's top).
    for (QWidget* other : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other == button || !other->isVisible() || other->geometry().isEmpty()) {
            continue;
        }
        const QRect drawn =
            qobject_cast<QCheckBox*>(other)
                ? QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter,
                                      other->sizeHint().boundedTo(other->size()), other->geometry())
                : other->geometry();
        EXPECT_FALSE(drawn.intersects(button->geometry())) << other->objectName().toStdString();
    }
    // The widget at the button's centre is the button itself, so nothing lies on top of it.
    EXPECT_EQ(window->childAt(button->geometry().center()), button);
    // Tab moves from the check box straight to the button.
    EXPECT_EQ(chkTurno->nextInFocusChain(), button);
    EXPECT_EQ(chkTurno->toolTip(), QStringLiteral("Stampa il turno del file ") +
                                       QString::fromStdString(ShiftFilePath()));
}

// A variations file the calendar cannot use entirely is told after "Crea calendario pdf",
// once for each new problem.
TEST_F(MainWindowRotaTest, VariationsLeftOutAreToldOnceAfterCreating) {
    MainWindowServices services = StandIns();
    std::string problem = "nel file X non si leggono queste righe: riga 2";
    // The captured problem is read on each call, so changing it before the third creation changes
    // what that creation reports.
    services.createCalendar = [&](const CalendarRequest&) {
        CalendarJobResult result;
        result.written = true;
        result.shiftVariationsProblem = problem;
        return result;
    };
    frmCalendario window(std::move(services));
    window.Form_Load();
    // The first creation tells the problem. The second repeats the same problem and is silent. The
    // third has a new problem and tells it, so there are two messages, each ending with an added
    // full stop.
    window.cmdCrea_Click();
    window.cmdCrea_Click();
    problem = "nel file X non si leggono queste righe: riga 3";
    window.cmdCrea_Click();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "nel file X non si leggono queste righe: riga 2.");
    EXPECT_EQ(messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages[1].text, "nel file X non si leggono queste righe: riga 3.");
}

} // namespace
