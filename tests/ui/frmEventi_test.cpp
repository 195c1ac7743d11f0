// The events dialog and its edit form: the events added, changed and deleted, the imported
// ones kept byte for byte, another file merged in, a failed save, and the main window's
// "Eventi…" that makes the saved events printable at once.

#include "Controls.h"
#include "PreviewCalendar.h"
#include "UiTestSupport.h"
#include "frmEventi.h"
#include "frmEvento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>

#include <deque>

namespace {

using namespace uitest;

// What a person types into the edit form.
struct FormInput {
    const char* kind; // cboTipo's text
    const char* summary;
    QDate day;
    QDate lastDay = {}; // invalid: none
    QTime start = {};   // invalid: all day
    QTime end = {};
    // Ticks chkEta, the age shown with a yearly event.
    bool age = false;
};

// The kind is chosen first, because it decides which controls are enabled. ASSERT failures here
// return only from Fill. The form's OK is clicked last, so a rejected input leaves the form open
// for a second Fill.
void Fill(QDialog& form, const FormInput& in) {
    ASSERT_EQ(form.objectName(), QStringLiteral("frmEvento"));
    auto* kind = Control<QComboBox>(form, "cboTipo");
    // findText gives -1 for an unknown kind, which clears the selection; the next check then stops
    // the fill.
    kind->setCurrentIndex(kind->findText(QString::fromUtf8(in.kind)));
    ASSERT_GE(kind->currentIndex(), 0) << in.kind;
    Control<QLineEdit>(form, "txtDescrizione")->setText(QString::fromUtf8(in.summary));
    Control<QDateEdit>(form, "dtData")->setDate(in.day);
    auto* until = Control<QCheckBox>(form, "chkFino");
    // For a kind with a mandatory last day, chkFino is greyed and already ticked, so it is left
    // alone.
    if (until->isEnabled()) {
        until->setChecked(in.lastDay.isValid());
    }
    if (in.lastDay.isValid()) {
        Control<QDateEdit>(form, "dtFine")->setDate(in.lastDay);
    }
    Control<QCheckBox>(form, "chkOra")->setChecked(in.start.isValid());
    if (in.start.isValid()) {
        Control<QTimeEdit>(form, "timeOra")->setTime(in.start);
        // An end time only makes sense with a start time, so it is set only inside this branch.
        Control<QCheckBox>(form, "chkOraFine")->setChecked(in.end.isValid());
        if (in.end.isValid()) {
            Control<QTimeEdit>(form, "timeFine")->setTime(in.end);
        }
    }
    Control<QCheckBox>(form, "chkEta")->setChecked(in.age);
    Control<QPushButton>(form, "cmdOK")->click();
}

// Collects the text of one column, top row first, for comparison with a whole list.
QStringList Column(QTableWidget* table, int column) {
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        texts << table->item(row, column)->text();
    }
    return texts;
}

// Raw text of pages `first` to `last` of `pdf`.
QString PagesText(const fs::path& pdf, int first, int last, const fs::path& folder) {
    const fs::path text = folder / "pages.txt";
    // The paths are single-quoted for the shell. -raw keeps the text in content order. A failed
    // command gives an empty string, so a later search finds nothing and the check fails.
    const std::string command = "pdftotext -raw -f " + std::to_string(first) + " -l " +
                                std::to_string(last) + " '" + pdf.string() + "' '" + text.string() +
                                "'";
    return std::system(command.c_str()) == 0 ? QString::fromStdString(ReadFile(text)) : QString();
}

// An event of another program: a rule with BYDAY and COUNT, a reminder, a zone.
const std::string kImported = "BEGIN:VEVENT\r\n"
                              "UID:corso@altro\r\n"
                              "DTSTART;TZID=Europe/Rome:20270301T183000\r\n"
                              "RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=4\r\n"
                              "SUMMARY:Corso\r\n"
                              "BEGIN:VALARM\r\n"
                              "ACTION:DISPLAY\r\n"
                              "TRIGGER:-PT15M\r\n"
                              "DESCRIPTION:Corso\r\n"
                              "END:VALARM\r\n"
                              "END:VEVENT\r\n";
const std::string kZone = "BEGIN:VTIMEZONE\r\n"
                          "TZID:Europe/Rome\r\n"
                          "BEGIN:STANDARD\r\n"
                          "DTSTART:19701025T030000\r\n"
                          "TZOFFSETFROM:+0200\r\n"
                          "TZOFFSETTO:+0100\r\n"
                          "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
                          "END:STANDARD\r\n"
                          "END:VTIMEZONE\r\n";
const std::string kHead = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Altro//IT\r\n";
// A plain all-day event that the form can edit.
const std::string kSimple = "BEGIN:VEVENT\r\nUID:gita@almarion\r\n"
                            "DTSTART;VALUE=DATE:20270705\r\nSUMMARY:Gita\r\nEND:VEVENT\r\n";

class frmEventiTest : public UiTest {
protected:
    fs::path EventsPath() const { return folder_ / "config" / "almarion" / "Eventi.ics"; }
    // Binary mode keeps CRLF, which the byte-for-byte comparisons of the saved file rely on.
    void WriteEvents(const std::string& text) {
        fs::create_directories(EventsPath().parent_path());
        std::ofstream(EventsPath(), std::ios::binary) << text;
    }
    // The dialog of EventsPath(); its edit forms go to `forms` in turn, its questions are
    // answered with `answer`, its file dialog with `chosen`.
    std::unique_ptr<frmEventi> Open() {
        EventsDialogServices services;
        // Each edit form is handed to the next driver in `forms`, first in first out. The driver
        // is moved out before pop_front destroys its slot.
        services.showModal = [this](QDialog& form) {
            ASSERT_FALSE(forms.empty()) << "an unexpected edit form";
            const auto drive = std::move(forms.front());
            forms.pop_front();
            drive(form);
        };
        // Records the question's text and answers with `answer`, which defaults to yes.
        services.ask = [this](const QString& question) {
            questions << question;
            return answer;
        };
        // An empty `chosen` stands for a cancelled file dialog.
        services.chooseFile = [this](QWidget*) { return chosen; };
        services.openFile = openFile;
        return std::make_unique<frmEventi>(EventsPath().string(), nullptr, std::move(services));
    }
    std::deque<std::function<void(QDialog&)>> forms;
    QStringList questions;
    bool answer = true;
    QString chosen;
    std::function<OpenedEventsFile(const std::string&)> openFile; // empty: the real one
};

// The file holds the imported event before the editable one, so it takes row 0 and "Gita" takes
// row 1.
TEST_F(frmEventiTest, ImportedEventsSurviveAnEditOfAnotherByteForByte) {
    const std::string file = kHead + kZone + kImported + kSimple + "END:VCALENDAR\r\n";
    WriteEvents(file);
    const auto dialog = Open();
    auto* table = Control<QTableWidget>(*dialog, "tblEventi");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(Column(table, 1), (QStringList{"Corso (importato, non modificabile)", "Gita"}));
    EXPECT_EQ(Column(table, 2),
              (QStringList{"promemoria, fuso orario, regola di ripetizione", "Appuntamento"}));
    // The imported row is drawn in a different colour. Selecting it disables editing but still
    // allows deletion.
    EXPECT_NE(table->item(0, 1)->foreground().color(), table->item(1, 1)->foreground().color());
    table->setCurrentCell(0, 0);
    EXPECT_FALSE(Control<QPushButton>(*dialog, "cmdModificaEvento")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(*dialog, "cmdEliminaEvento")->isEnabled());

    table->setCurrentCell(1, 0);
    // The driver first checks that the form opens prefilled with the row's summary. It then turns
    // the event into an absence from 5 to 6 July.
    forms.push_back([](QDialog& form) {
        EXPECT_EQ(Control<QLineEdit>(form, "txtDescrizione")->text(), QStringLiteral("Gita"));
        Fill(form, {"Assenza di più giorni", "Gita al lago", QDate(2027, 7, 5), QDate(2027, 7, 6)});
    });
    QTest::keyClick(table, Qt::Key_Return); // as "Modifica…"
    // An empty queue shows that the form was shown exactly once.
    EXPECT_TRUE(forms.empty());
    EXPECT_EQ(table->item(1, 0)->text(), QStringLiteral("05/07/2027 – 06/07/2027"));
    Control<QPushButton>(*dialog, "cmdSalva")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(messages.empty());

    const std::string saved = ReadFile(EventsPath());
    // The header, zone and imported event must open the saved file unchanged. The edited event is
    // rewritten and keeps its UID. An all-day DTEND is exclusive in iCalendar, so a last day of 6
    // July is saved as 7 July.
    EXPECT_EQ(saved.rfind(kHead + kZone + kImported, 0), 0u) << saved;
    EXPECT_EQ(saved.find(kSimple), std::string::npos);
    EXPECT_NE(saved.find("UID:gita@almarion"), std::string::npos);
    EXPECT_NE(saved.find("DTEND;VALUE=DATE:20270707"), std::string::npos) << saved;
}

TEST_F(frmEventiTest, ImportedEventsAreDeletedWholeAfterAYesAndMergedFromAFile) {
    WriteEvents(kHead + kZone + kImported + kSimple + "END:VCALENDAR\r\n");
    const auto dialog = Open();
    auto* table = Control<QTableWidget>(*dialog, "tblEventi");
    table->setCurrentCell(0, 0);
    // Answering no to the question leaves both rows. The Delete key then asks again and removes
    // the event with yes, so the same question is recorded twice.
    answer = false;
    Control<QPushButton>(*dialog, "cmdEliminaEvento")->click();
    EXPECT_EQ(table->rowCount(), 2);
    answer = true;
    QTest::keyClick(table, Qt::Key_Delete); // as "Elimina"
    EXPECT_EQ(Column(table, 1), QStringList{"Gita"});
    EXPECT_EQ(questions, (QStringList{"Eliminare l'evento importato «Corso», per intero?",
                                      "Eliminare l'evento importato «Corso», per intero?"}));

    // Another program's file, merged in whole; one that cannot be read is told with why.
    const fs::path other = folder_ / "altro.ics";
    // A complete calendar with one imported event. The broken file lacks its END:VCALENDAR and
    // must be refused, with that cause in the error.
    std::ofstream(other, std::ios::binary) << kHead + kZone + kImported + "END:VCALENDAR\r\n";
    const fs::path broken = folder_ / "rotto.ics";
    std::ofstream(broken, std::ios::binary) << kHead + kImported;
    chosen = QString::fromStdString(broken.string());
    Control<QPushButton>(*dialog, "cmdAggiungiDaFile")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages[0].text, "Gli eventi del file " + broken.string() +
                                    " non sono stati aggiunti: il file è incompleto (manca "
                                    "END:VCALENDAR).");
    chosen = QString::fromStdString(other.string());
    Control<QPushButton>(*dialog, "cmdAggiungiDaFile")->click();
    // A merged event is appended at the end and becomes the current row.
    EXPECT_EQ(Column(table, 1), (QStringList{"Gita", "Corso (importato, non modificabile)"}));
    EXPECT_EQ(table->currentRow(), 1);
    chosen.clear(); // the file dialog cancelled
    Control<QPushButton>(*dialog, "cmdAggiungiDaFile")->click();
    EXPECT_EQ(table->rowCount(), 2);

    Control<QPushButton>(*dialog, "cmdSalva")->click();
    const std::string saved = ReadFile(EventsPath());
    // The imported event is saved right after its own file's zone text. rfind finds that last copy
    // of the zone after the "Gita" event, so the merged zone is not folded into the first one.
    EXPECT_NE(saved.find(kZone + kImported), std::string::npos) << saved;
    EXPECT_LT(saved.find("SUMMARY:Gita"), saved.rfind(kZone)); // the file's own zone stays
}

TEST_F(frmEventiTest, AFailedSaveIsToldAndTheDialogStaysOpenWithTheEdits) {
    const auto dialog = Open();
    // The dialog is shown so that isVisible checks whether a failed save closed it.
    dialog->show();
    // A form without a description stays open and says why.
    forms.push_back([this](QDialog& form) {
        form.show();
        // A summary of spaces only counts as empty: the form stays shown and not accepted, with
        // one message. The second Fill then succeeds.
        Fill(form, {"Appuntamento", "  ", QDate(2027, 1, 5)});
        EXPECT_TRUE(form.isVisible());
        EXPECT_NE(form.result(), QDialog::Accepted);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Scrivere la descrizione dell'evento.");
        messages.clear();
        Fill(form, {"Appuntamento", "Visita", QDate(2027, 1, 5), {}, QTime(9, 30)});
        EXPECT_EQ(form.result(), QDialog::Accepted);
    });
    Control<QPushButton>(*dialog, "cmdAggiungiEvento")->click();
    // A timed event shows its date and the hour without a leading zero.
    EXPECT_EQ(Column(Control<QTableWidget>(*dialog, "tblEventi"), 0),
              QStringList{"05/01/2027 9:30"});

    // A folder at the file's path makes the save fail.
    fs::create_directories(EventsPath()); // a folder where the file goes
    Control<QPushButton>(*dialog, "cmdSalva")->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    // The message starts with the path, a period and CRLF. The rest is the system's reason.
    EXPECT_EQ(messages[0].text.rfind(
                  "Impossibile salvare il file degli eventi " + EventsPath().string() + ".\r\n", 0),
              0u)
        << messages[0].text;
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    // The draft still holds the added event, so a later save can write it.
    EXPECT_EQ(dialog->Draft().Count(), 1u);

    // Once the empty folder is removed, the same draft saves. Its start is written as local time
    // with no zone.
    fs::remove(EventsPath());
    Control<QPushButton>(*dialog, "cmdSalva")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_NE(ReadFile(EventsPath()).find("DTSTART:20270105T093000"), std::string::npos);
}

// A file that cannot be read is named with its cause, and with who can mend it: the person,
// or, when the program lacks its events module, a new installation.
TEST_F(frmEventiTest, AFileThatCannotBeReadIsNamedAndLeftAlone) {
    WriteEvents(kHead + kSimple); // no END:VCALENDAR
    const struct {
        bool moduleMissing;
        const char* cause;
        const char* mend;
    } cases[] = {
        {false, "(manca END:VCALENDAR)", "Corretto il file, si può riaprire questa finestra."},
        {true, "manca il modulo degli eventi almarion-events.so",
         "Reinstallato il programma, si può riaprire questa finestra."},
    };
    for (const auto& c : cases) {
        // openFile is reset on each row, so the first row reads the file with the real parser.
        openFile = nullptr;
        if (c.moduleMissing) {
            // The lambda captures `c` by reference. That is valid because it runs inside Open, in
            // the same loop iteration.
            openFile = [&c](const std::string&) {
                OpenedEventsFile refused;
                refused.problem = c.cause;
                refused.usable = false;
                // fileAtFault false selects the advice to reinstall rather than to correct the
                // file.
                refused.fileAtFault = false;
                return refused;
            };
        }
        const auto dialog = Open();
        auto* note = Control<QLabel>(*dialog, "lblNota");
        EXPECT_FALSE(note->isHidden());
        EXPECT_TRUE(
            note->text().contains(QString::fromUtf8(c.cause) + ". " + QString::fromUtf8(c.mend)))
            << note->text().toStdString();
        for (const char* name : {"cmdAggiungiEvento", "cmdAggiungiDaFile", "cmdSalva"}) {
            EXPECT_FALSE(Control<QPushButton>(*dialog, name)->isEnabled()) << name;
        }
        // The unreadable file must be left byte for byte as it was.
        EXPECT_EQ(ReadFile(EventsPath()), kHead + kSimple);
    }
}

// Each kind shows the controls it uses; an absence always has a last day, which a weekly
// event chosen after it does not take over.
TEST_F(frmEventiTest, TheFormShowsOnlyWhatTheKindUses) {
    struct Case {
        const char* kind;
        bool lastDay, lastDayOptional, lastDayTicked, time, age;
    };
    const Case cases[] = {
        {"Compleanno o anniversario", false, false, false, false, true},
        {"Appuntamento", false, false, false, true, false},
        {"Assenza di più giorni", true, false, true, false, false},
        {"Settimanale", true, true, false, true, false},
    };
    // The form is built with an empty optional and never shown. The checks therefore use isHidden,
    // since isVisible would be false for every control. The kinds are set one after another on the
    // same form.
    frmEvento form(std::nullopt);
    auto* kind = Control<QComboBox>(form, "cboTipo");
    for (const Case& c : cases) {
        kind->setCurrentIndex(kind->findText(QString::fromUtf8(c.kind)));
        EXPECT_EQ(!Control<QDateEdit>(form, "dtFine")->isHidden(), c.lastDay) << c.kind;
        EXPECT_EQ(Control<QCheckBox>(form, "chkFino")->isEnabled(), c.lastDayOptional) << c.kind;
        if (c.lastDay) {
            EXPECT_EQ(Control<QCheckBox>(form, "chkFino")->isChecked(), c.lastDayTicked) << c.kind;
            // dtFine is enabled only while chkFino is ticked.
            EXPECT_EQ(Control<QDateEdit>(form, "dtFine")->isEnabled(), c.lastDayTicked) << c.kind;
        }
        EXPECT_EQ(!Control<QTimeEdit>(form, "timeOra")->isHidden(), c.time) << c.kind;
        EXPECT_EQ(!Control<QCheckBox>(form, "chkEta")->isHidden(), c.age) << c.kind;
    }
}

class MainWindowEventsTest : public frmEventiTest {
protected:
    // A loaded window whose modal windows (the dialog, then its forms) are driven while
    // shown: the dialog by `drive`, the forms by `forms` in turn.
    std::unique_ptr<frmCalendario> Load(std::function<void(QDialog&)> drive) {
        // The usual events path resolves inside `folder_`: the test expects its tooltip and
        // request to name EventsPath().
        MainWindowServices services = StandIns();
        services.eventsFilePath = UsualEventsFilePath;
        services.showModal = DrivenModal([this, drive = std::move(drive)](QDialog& dialog) {
            // The events dialog goes to `drive`. Every other modal, the edit forms, is taken from
            // `forms` in order.
            if (dialog.objectName() == QStringLiteral("frmEventi")) {
                drive(dialog);
            } else {
                ASSERT_FALSE(forms.empty());
                const auto form = std::move(forms.front());
                forms.pop_front();
                form(dialog);
            }
        });
        auto window = std::make_unique<frmCalendario>(std::move(services));
        window->Form_Load();
        return window;
    }
};

TEST_F(MainWindowEventsTest, SavedEventsArePrintedAtOnceWithTheAge) {
    // Worked values: the yearly event from 1987 gives ages 40 in 2027 and 44 in 2031. The absence
    // covers 2, 3 and 4 August. The weekly event meets on the Wednesdays of 3, 10 and 17 March, so
    // each of the last two appears three times in the printed year.
    const FormInput inputs[] = {
        {"Compleanno o anniversario", "Anna", QDate(1987, 5, 10), {}, {}, {}, true},
        {"Assenza di più giorni", "Ferie", QDate(2027, 8, 2), QDate(2027, 8, 4)},
        {"Settimanale", "Coro", QDate(2027, 3, 3), QDate(2027, 3, 17), QTime(21, 0)},
    };
    for (const FormInput& in : inputs) {
        // `in` is copied, because the drivers run later, during the click on cmdEventi.
        forms.push_back([in](QDialog& form) { Fill(form, in); });
    }
    const auto window = Load([](QDialog& dialog) {
        // Each click consumes one queued form, three in all.
        for (int i = 0; i < 3; ++i) {
            Control<QPushButton>(dialog, "cmdAggiungiEvento")->click();
        }
        EXPECT_EQ(Column(Control<QTableWidget>(dialog, "tblEventi"), 0),
                  (QStringList{"10/05 ogni anno, dal 1987", "02/08/2027 – 04/08/2027",
                               "ogni mercoledì dal 03/03/2027 al 17/03/2027 21:00"}));
        Control<QPushButton>(dialog, "cmdSalva")->click();
    });
    auto* chkEventi = Control<QCheckBox>(*window, "chkEventi");
    // Before any events file exists, the window's check box is greyed and its tooltip points to
    // the button beside it.
    ASSERT_FALSE(chkEventi->isEnabled());
    EXPECT_EQ(chkEventi->toolTip(), QStringLiteral("Nessun evento personale: il pulsante "
                                                   "«Eventi…» accanto permette di aggiungerne."));
    // The year is typed before the spy is created, so that change is not counted.
    Control<QComboBox>(*window, "cboAnno")->setEditText(QStringLiteral("2027"));
    QSignalSpy changed(window.get(), &frmCalendario::CalendarInputsChanged);

    Control<QPushButton>(*window, "cmdEventi")->click();
    // One events dialog and three edit forms, all recorded in order.
    ASSERT_EQ(log.modals.size(), 4u);
    EXPECT_EQ(log.modals[0].name, QStringLiteral("frmEventi"));
    EXPECT_EQ(log.modals[0].owner, window.get());
    EXPECT_EQ(log.modals[1].name, QStringLiteral("frmEvento"));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(chkEventi->isEnabled());
    EXPECT_TRUE(chkEventi->isChecked());
    EXPECT_EQ(chkEventi->toolTip(), QStringLiteral("Stampa gli eventi del file ") +
                                        QString::fromStdString(EventsPath().string()));
    EXPECT_GE(changed.count(), 1);

    // The preview's calendar of the window's request now, and of a later year.
    for (const auto& [year, birthday] : {std::pair{2027, "Anna (40)"}, {2031, "Anna (44)"}}) {
        Control<QComboBox>(*window, "cboAnno")->setEditText(QString::number(year));
        // The request is built from the window's current state. It must name the saved file, so
        // the new events print without reopening anything.
        const std::optional<CalendarRequest> request = window->CurrentCalendarRequest();
        ASSERT_TRUE(request);
        EXPECT_EQ(request->eventsFiles, std::vector<std::string>{EventsPath().string()});
        const fs::path pdf = folder_ / "eventi.pdf";
        const CalendarJobResult result = WriteCalendarCopy(request, pdf.string());
        ASSERT_TRUE(result.written) << result.error;
        EXPECT_NE(PagesText(pdf, 5, 5, folder_).indexOf(QString::fromUtf8(birthday)), -1) << year;
        if (year == 2027) {
            EXPECT_EQ(PagesText(pdf, 3, 3, folder_).count(QStringLiteral("21:00 Coro")), 3);
            EXPECT_EQ(PagesText(pdf, 8, 8, folder_).count(QStringLiteral("Ferie")), 3);
        }
    }
}

// An events file exists, so the cancelled dialog has something it must leave untouched.
TEST_F(MainWindowEventsTest, EventiStandsBesideTheCheckBoxAndFollowsItWithTab) {
    WriteEvents(kHead + kSimple + "END:VCALENDAR\r\n");
    const auto window =
        Load([](QDialog& dialog) { Control<QPushButton>(dialog, "cmdAnnulla")->click(); });
    auto* button = Control<QPushButton>(*window, "cmdEventi");
    auto* box = Control<QCheckBox>(*window, "chkEventi");
    EXPECT_EQ(button->text(), QStringLiteral("Eventi…"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Modifica gli eventi personali"));
    // Both captions fit: the button's with its margins (its size hint asks for a width of
    // 80 pixels whatever its caption).
    EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 12);
    EXPECT_GE(box->width(), box->sizeHint().width());
    // The button is centred vertically on the check box, lies right of it, stays 6 pixels inside
    // the window's edge and is not covered by another widget. Tab moves from the box to the
    // button.
    EXPECT_EQ(button->y() + button->height() / 2, box->y() + box->height() / 2);
    EXPECT_GT(button->x(), box->x() + box->width() - 1);
    EXPECT_LE(button->x() + button->width(), window->width() - 6);
    EXPECT_EQ(window->childAt(button->geometry().center()), button);
    EXPECT_EQ(box->nextInFocusChain(), button);

    // "Annulla" writes nothing and changes nothing.
    QSignalSpy changed(window.get(), &frmCalendario::CalendarInputsChanged);
    // The click opens the dialog, whose `drive` cancels it at once.
    button->click();
    EXPECT_EQ(ReadFile(EventsPath()), kHead + kSimple + "END:VCALENDAR\r\n");
    EXPECT_EQ(changed.count(), 0);
}

} // namespace
