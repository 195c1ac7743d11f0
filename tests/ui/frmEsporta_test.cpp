// The export for a phone's calendar: the main window's button, the dialog's starting choices,
// the file it writes (read back by python3-icalendar and calcurse) and its failures.

#include "Controls.h"
#include "UiTestSupport.h"
#include "frmEsporta.h"

#include "../calendar/CalendarTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

using namespace uitest;

// A full calendar with CRLF line ends holds three events. The first is a yearly all-day event
// starting in 1990 with a category. The second is a timed event on 5 April 2027 in the Europe/Rome
// zone, with no category. The third is a one-day event in 2025. The export test expects the first
// two in the 2027 file and the 2025 one left out.
constexpr char kEvents[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Prova//IT\r\n"
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Rome\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\n"
    "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"
    "BEGIN:VEVENT\r\nUID:compleanno-anna\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:19900314\r\nRRULE:FREQ=YEARLY\r\nSUMMARY:Compleanno di Anna\r\n"
    "CATEGORIES:Compleanno\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:dentista\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART;TZID=Europe/Rome:20270405T093000\r\nDTEND;TZID=Europe/Rome:20270405T100000\r\n"
    "SUMMARY:Dentista\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:vecchio\r\nDTSTAMP:20260101T000000Z\r\n"
    "DTSTART;VALUE=DATE:20250601\r\nSUMMARY:Trasloco\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// The fixture builds the main window with injected services. `folder_`, `log` and `messages` come
// from UiTest.
class ExportDialogTest : public UiTest {
protected:
    // A loaded window for year 2027 with the given files ("" none); the dialogs it shows are
    // handed to `drive` while shown.
    std::unique_ptr<frmCalendario> Load(const std::string& shiftFile, const std::string& eventsFile,
                                        std::function<void(frmEsporta&)> drive) {
        // The services start from the UiTest helper's set. Only the two file paths and the modal
        // display are replaced.
        MainWindowServices services = StandIns();
        // The paths are captured by value, so the lambdas stay valid after Load returns. An empty
        // string means the person has no such file.
        services.shiftFilePath = [shiftFile] { return shiftFile; };
        services.eventsFilePath = [eventsFile] { return eventsFile; };
        // Every modal the window shows comes through this callback. The cast checks that it is the
        // export dialog. ASSERT_NE returns only from the lambda, so if another dialog appears,
        // `drive` is skipped and the failure is still recorded.
        services.showModal = DrivenModal([drive = std::move(drive)](QDialog& dialog) {
            auto* exportDialog = qobject_cast<frmEsporta*>(&dialog);
            ASSERT_NE(exportDialog, nullptr);
            drive(*exportDialog);
        });
        // Form_Load must run before the year is typed. The first test expects spnAnno at 2027, so
        // the dialog takes its year from cboAnno's text.
        auto window = std::make_unique<frmCalendario>(std::move(services));
        window->Form_Load();
        Control<QComboBox>(*window, "cboAnno")->setEditText(QStringLiteral("2027"));
        return window;
    }
    // Writes the bytes in binary mode so CRLF line ends are kept, and returns the full path.
    // create_directories does nothing when the folder exists. The temporary stream closes at the
    // end of the statement, so the file is complete before the path is returned.
    std::string AddFile(const char* name, const std::string& bytes) {
        fs::create_directories(folder_ / "config" / "almarion");
        const fs::path file = folder_ / "config" / "almarion" / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file.string();
    }
    // The click shows the dialog through showModal, so the `drive` callback runs before click()
    // returns.
    static void OpenExport(frmCalendario& window) {
        Control<QToolButton>(window, "cmdEsporta")->click();
    }
};

TEST_F(ExportDialogTest, ThePhoneButtonSitsFreeInTheBottomRowAndOpensTheDialog) {
    // Counts the calls to `drive`; one click must show the dialog exactly once.
    int shown = 0;
    const auto window = Load("", "", [&](frmEsporta& dialog) {
        ++shown;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Esporta per il calendario del telefono"));
        EXPECT_EQ(Control<QSpinBox>(dialog, "spnAnno")->value(), 2027);
        EXPECT_FALSE(
            Control<QWidget>(dialog, "lblSpiegazione")->property("text").toString().isEmpty());
    });
    auto* button = Control<QToolButton>(*window, "cmdEsporta");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Esporta per il calendario del telefono…"));
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_TRUE(window->rect().contains(button->geometry()));
    // Only direct children are compared. Hidden or zero-size widgets are skipped because they
    // cannot cover the button. A failure names the overlapping widget.
    for (QWidget* other : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != button && other->isVisible() && !other->geometry().isEmpty()) {
            EXPECT_FALSE(other->geometry().intersects(button->geometry()))
                << other->objectName().toStdString();
        }
    }
    OpenExport(*window);
    EXPECT_EQ(shown, 1);
    // `log.modals` records each modal shown with its name and owner. The dialog must be the only
    // one, and it must be owned by this window.
    ASSERT_EQ(log.modals.size(), 1u);
    EXPECT_EQ(log.modals[0].name, QStringLiteral("frmEsporta"));
    EXPECT_EQ(log.modals[0].owner, window.get());
}

// Each row: the person's files and the main window's choices, then the dialog's check boxes
// as they start ("+" ticked, "-" unticked, "x" greyed and unticked), in the order chkFeste,
// chkPasqua, chkLune, chkZodiaco, chkTurno, chkEventiPersonali, chkSanti.
struct StartCase {
    const char* what;
    bool shiftFile;
    bool eventsFile;
    // Main-window check boxes clicked, each toggled once, before the dialog opens. They start from
    // freshly reset options.
    std::vector<const char*> clickInMainWindow;
    // Seven characters, one per entry of `names` in the same order.
    const char* boxes;
};

TEST_F(ExportDialogTest, ChoicesStartAsTheMainWindowsOptions) {
    // A short shift file, enough for the "both files" row to expect chkTurno offered and ticked.
    const std::string shift = AddFile("Turno.txt", "1;M;P;N;R;R\n");
    const std::string events = AddFile("Eventi.ics", kEvents);
    const StartCase cases[] = {
        {"no files", false, false, {}, "++++xx-"},
        {"both files", true, true, {}, "++++++-"},
        {"options off",
         true,
         true,
         {"chkZodiaco", "chkFasiSoleLuna", "chkTurno", "chkEventi"},
         "++-----"},
        {"saints on", false, false, {"chkSanti"}, "++++xx+"},
    };
    const char* names[] = {"chkFeste", "chkPasqua",          "chkLune", "chkZodiaco",
                           "chkTurno", "chkEventiPersonali", "chkSanti"};
    for (const StartCase& c : cases) {
        // The options are shared across windows. Resetting them keeps one row's clicks from
        // changing the next row's starting state.
        SharedCalendarOptions() = CalendarOptions{};
        std::string seen;
        const auto window =
            Load(c.shiftFile ? shift : "", c.eventsFile ? events : "", [&](frmEsporta& dialog) {
                for (const char* name : names) {
                    const auto* box = Control<QCheckBox>(dialog, name);
                    // A box that is greyed yet ticked gives '!', which no row expects, so that
                    // state fails the comparison. For "no files" the two file-based boxes are
                    // greyed, giving "++++xx-".
                    seen += !box->isEnabled()  ? (box->isChecked() ? '!' : 'x')
                            : box->isChecked() ? '+'
                                               : '-';
                }
            });
        // In "options off", clicking chkFasiSoleLuna in the window turns off the dialog's chkLune.
        // Together with the other three clicks this gives "++-----".
        for (const char* name : c.clickInMainWindow) {
            Control<QCheckBox>(*window, name)->click();
        }
        OpenExport(*window);
        EXPECT_EQ(seen, c.boxes) << c.what;
    }
}

// Without files, chkTurno and chkEventiPersonali are greyed and chkSanti starts unticked.
// Unticking the four remaining boxes therefore leaves nothing chosen, and ticking one back enables
// the button again.
TEST_F(ExportDialogTest, ExportWaitsForSomethingChosen) {
    std::vector<bool> enabled;
    const auto window = Load("", "", [&](frmEsporta& dialog) {
        auto* exportButton = Control<QPushButton>(dialog, "cmdEsportaFile");
        enabled.push_back(exportButton->isEnabled());
        for (const char* name : {"chkFeste", "chkPasqua", "chkLune", "chkZodiaco"}) {
            Control<QCheckBox>(dialog, name)->setChecked(false);
        }
        enabled.push_back(exportButton->isEnabled());
        Control<QCheckBox>(dialog, "chkPasqua")->setChecked(true);
        enabled.push_back(exportButton->isEnabled());
    });
    OpenExport(*window);
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
}

// The file as python3-icalendar reads it: the calendar's name, then per event its summary and
// category.
std::string ReadWithPython(const fs::path& file, const fs::path& scratch) {
    // The script prints the X-WR-CALNAME value first. It then prints one "summary|categories" line
    // per VEVENT, with nothing after the bar when there is no category. Its last line is the count
    // of VTIMEZONE components. A parse failure gives a non-zero status, whose stderr is shown.
    // EXPECT still lets the output be returned.
    const calendartest::ProcessResult run = calendartest::RunProcess(
        {"/usr/bin/python3", "-c",
         "import sys, icalendar\n"
         "cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())\n"
         "print(cal['X-WR-CALNAME'])\n"
         "for e in cal.walk('VEVENT'):\n"
         "    c = e.get('CATEGORIES')\n"
         "    print(str(e['SUMMARY']) + '|' + (c.to_ical().decode() if c else ''))\n"
         "print(len(cal.walk('VTIMEZONE')))\n",
         file.string()},
        scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
}

TEST_F(ExportDialogTest, ExportWritesAFileThatCalendarProgramsRead) {
    const std::string events = AddFile("Eventi.ics", kEvents);
    const fs::path file = folder_ / "Almarion 2027.ics";
    QString suggested;
    int result = -1;
    // The events file is given but no shift file, so chkTurno is greyed.
    const auto window = Load("", events, [&](frmEsporta& dialog) {
        Control<QCheckBox>(dialog, "chkEventiPersonali")->setChecked(true);
        Control<QCheckBox>(dialog, "chkLune")->setChecked(false);
        // The save-path question is replaced. The lambda records the path the dialog offers and
        // answers with `file`.
        dialog.SetPathQuestion([&](QWidget*, const QString& offered) {
            suggested = offered;
            return QString::fromStdString(file.string());
        });
        Control<QPushButton>(dialog, "cmdEsportaFile")->click();
        // The result is read inside `drive`, right after the click, while the dialog is still
        // shown.
        result = dialog.result();
    });
    OpenExport(*window);
    EXPECT_EQ(suggested, QDir::home().filePath(QStringLiteral("Almarion 2027.ics")));
    EXPECT_EQ(result, QDialog::Accepted);
    // A successful export gives one information message that names the written path.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Information);
    EXPECT_NE(messages[0].text.find(file.string()), std::string::npos) << messages[0].text;
    ASSERT_TRUE(fs::exists(file));

    const std::string read = ReadWithPython(file, folder_);
    EXPECT_TRUE(read.starts_with("Almarion 2027\n")) << read;
    // Each expected line is enclosed in newlines so it matches a whole line. "\n1\n" is the
    // script's last line: exactly one time zone in the file. The 2025 event must be absent from
    // this 2027 export, and so must any moon phase, since chkLune was unticked.
    for (const char* line :
         {"\nPasqua|Festività\n", "\nLunedì dell'Angelo|Festività\n", "\nAcquario|Zodiaco\n",
          "\nCompleanno di Anna|Compleanno\n", "\nDentista|\n", "\n1\n"}) {
        EXPECT_NE(read.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(read.find("Luna"), std::string::npos);
    EXPECT_EQ(read.find("Trasloco"), std::string::npos);

    // calcurse, with its data and configuration in the test's folder.
    if (!calendartest::RunProcess({"sh", "-c", "command -v calcurse"}, folder_).out.empty()) {
        const std::string data = (folder_ / "calcurse").string();
        fs::create_directories(data);
        const calendartest::ProcessResult imported = calendartest::RunProcess(
            {"calcurse", "-D", data, "-C", data, "-i", file.string()}, folder_, {"HOME=" + data});
        ASSERT_EQ(imported.status, 0) << imported.out << imported.err;
        EXPECT_NE(imported.out.find("0 skipped"), std::string::npos) << imported.out;
        // Nine days from 28 March 2027 run through 5 April. That covers Easter on the 28th, the
        // Monday after it and the timed event on the 5th.
        const calendartest::ProcessResult day = calendartest::RunProcess(
            {"calcurse", "-D", data, "-C", data, "-Q", "--from", "03/28/2027", "--days", "9"},
            folder_, {"HOME=" + data});
        for (const char* text : {"Pasqua", "Lunedì dell'Angelo", "Dentista"}) {
            EXPECT_NE(day.out.find(text), std::string::npos) << text << "\n" << day.out;
        }
    }
}

// The window's place gives the holidays its patron's feast; the saints go in when ticked.
TEST_F(ExportDialogTest, ThePlacesPatronAndTheSaintsGoIn) {
    const fs::path file = folder_ / "venezia.ics";
    QString holidaysTip;
    const auto window = Load("", "", [&](frmEsporta& dialog) {
        holidaysTip = Control<QCheckBox>(dialog, "chkFeste")->toolTip();
        Control<QCheckBox>(dialog, "chkSanti")->setChecked(true);
        dialog.SetPathQuestion(
            [&](QWidget*, const QString&) { return QString::fromStdString(file.string()); });
        Control<QPushButton>(dialog, "cmdEsportaFile")->click();
    });
    // setCurrentIndex emits only currentIndexChanged, not activated. The signal the window reacts
    // to is therefore emitted by hand.
    auto* places = Control<QComboBox>(*window, "cboLuogo");
    places->setCurrentIndex(places->findText(QStringLiteral("Venezia")));
    emit places->activated(places->currentIndex());
    OpenExport(*window);
    EXPECT_EQ(holidaysTip, QStringLiteral("Con la festa del patrono di Venezia: S. Marco"));
    const std::string read = ReadWithPython(file, folder_);
    // The export must hold the place's patron as a local holiday, a national holiday and, because
    // chkSanti was ticked, a saint of the day.
    for (const char* line :
         {"\nS. Marco, patrono di Venezia|Festività locale\n",
          "\nFesta della liberazione|Festività\n", "\nS. Romano|Santo del giorno\n"}) {
        EXPECT_NE(read.find(line), std::string::npos) << line;
    }
}

// Each row: where the person chose to save, then what is told and whether the dialog closes.
struct SaveCase {
    const char* what;
    std::string path; // "" gives up
    // Whether an error message is expected. For each row the dialog must stay open either way.
    bool told;
};

TEST_F(ExportDialogTest, GivingUpOrAFailureKeepsTheDialogOpen) {
    // The cases are an empty answer, which cancels silently; a file in a folder that does not
    // exist; and a path that is itself a folder.
    const SaveCase cases[] = {
        {"given up", "", false},
        {"missing folder", (folder_ / "manca" / "a.ics").string(), true},
        {"a folder", folder_.string(), true},
    };
    for (const SaveCase& c : cases) {
        // `messages` accumulates across rows, so it is cleared before each one.
        messages.clear();
        int result = -1;
        const auto window = Load("", "", [&](frmEsporta& dialog) {
            dialog.SetPathQuestion(
                [&](QWidget*, const QString&) { return QString::fromStdString(c.path); });
            Control<QPushButton>(dialog, "cmdEsportaFile")->click();
            result = dialog.result();
        });
        OpenExport(*window);
        EXPECT_NE(result, QDialog::Accepted) << c.what;
        ASSERT_EQ(messages.size(), c.told ? 1u : 0u) << c.what;
        if (c.told) {
            EXPECT_EQ(messages[0].icon, MessageIcon::Error) << c.what;
            // The message is this prefix, the path and a colon. The next check requires more than
            // two further characters, so a cause must follow.
            const std::string expected = "Impossibile scrivere il file " + c.path + ": ";
            EXPECT_TRUE(messages[0].text.starts_with(expected)) << messages[0].text;
            EXPECT_GT(messages[0].text.size(), expected.size() + 2) << "a cause";
        }
    }
    // A failed export must not create the missing folder.
    EXPECT_FALSE(fs::exists(folder_ / "manca"));
}

} // namespace
