// The main window: start-up states, the options it writes, the job with the busy pointer,
// the help page and closing.

#include "Controls.h"
#include "UiTestSupport.h"
#include "YearText.h"
#include "frmAbout.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace {

using namespace uitest;

class MainWindowTest : public UiTest {
protected:
    // A loaded window with stand-in services.
    std::unique_ptr<frmCalendario> Load(std::string association = "Errore Nessuna associazione") {
        // association is what the viewer lookup answers. The default is one of the answers that,
        // as ViewerNameIsTheProgramFileNameUnlessTheLookupFailed shows, gives no viewer name.
        auto window = std::make_unique<frmCalendario>(StandIns(std::move(association)));
        window->Form_Load();
        return window;
    }
};

TEST_F(MainWindowTest, WithoutShiftFileStartsWithShiftOptionOffAndGreyed) {
    // The window enables the shift option when it finds a shift file in the program's folder, so
    // the test cannot run while one is there.
    if (ProgramFolderHasShiftFile()) {
        GTEST_SKIP() << "the test program's folder holds a Turno.txt";
    }
    const auto window = Load();
    auto* chkTurno = Control<QCheckBox>(*window, "chkTurno");
    EXPECT_FALSE(chkTurno->isChecked());
    EXPECT_FALSE(chkTurno->isEnabled());
    // SharedCalendarOptions is the options object the window writes into, so the test checks the
    // window's state through it.
    EXPECT_FALSE(SharedCalendarOptions().chkTurno);
    const QPixmap grey(QStringLiteral(":/images/tick_grey.png"));
    const QPixmap green(QStringLiteral(":/images/tick_green.png"));
    // imgSpunta_6 belongs to the shift option and is grey while that option cannot be used.
    // Indexes 0 to 5, the other options' ticks, stay green.
    EXPECT_TRUE(SamePicture(Control<QLabel>(*window, "imgSpunta_6")->pixmap(), grey));
    for (int i = 0; i < 6; ++i) {
        const std::string name = "imgSpunta_" + std::to_string(i);
        EXPECT_TRUE(SamePicture(Control<QLabel>(*window, name.c_str())->pixmap(), green)) << name;
    }
}

TEST_F(MainWindowTest, WithShiftFileStartsWithEveryOptionOn) {
    AddShiftFile();
    const auto window = Load();
    auto* chkTurno = Control<QCheckBox>(*window, "chkTurno");
    EXPECT_TRUE(chkTurno->isChecked());
    EXPECT_TRUE(chkTurno->isEnabled());
    const CalendarOptions& options = SharedCalendarOptions();
    EXPECT_TRUE(options.chkTurno);
    EXPECT_TRUE(options.chkProgressivi && options.chkPrintMese_P_S && options.chkPrintColor &&
                options.chkNote && options.chkZodiaco && options.chkFasiSoleLuna &&
                options.chkTesto3D);
    // With every option on, the text colour starts as black, and the black radio button matches
    // it.
    EXPECT_EQ(options.TextColor, kBlackTextColor);
    EXPECT_TRUE(SamePicture(Control<QLabel>(*window, "imgSpunta_6")->pixmap(),
                            QPixmap(QStringLiteral(":/images/tick_green.png"))));
    EXPECT_TRUE(Control<QRadioButton>(*window, "optTextColor_0")->isChecked());
    // Focus starts on the create button, so Enter creates the calendar at once.
    EXPECT_EQ(window->focusWidget(), Control<QPushButton>(*window, "cmdCrea"));
}

TEST_F(MainWindowTest, YearBoxListsTheNearYearsAndShowsTheCurrentOne) {
    const auto window = Load();
    auto* cboAnno = Control<QComboBox>(*window, "cboAnno");
    const int thisYear = QDate::currentDate().year();
    QStringList expected;
    // If the current year is Y, the list holds Y-1 to Y+5 in order, seven entries.
    for (int year = thisYear - 1; year <= thisYear + 5; ++year) {
        expected << QString::number(year);
    }
    QStringList listed;
    for (int index = 0; index < cboAnno->count(); ++index) {
        listed << cboAnno->itemText(index);
    }
    EXPECT_EQ(listed, expected);
    // The box is editable so that years outside the list can be typed.
    // YearOutsideTheUsableRangeIsRefusedWithAMessage checks what a typed year may be.
    EXPECT_TRUE(cboAnno->isEditable());
    EXPECT_EQ(cboAnno->currentText(), QString::number(thisYear));
}

TEST_F(MainWindowTest, TitleLabelsStandTwoTwipsApart) {
    const auto window = Load();
    auto* grey = Control<OffsetLabel>(*window, "lblTitolo_1");
    auto* white = Control<OffsetLabel>(*window, "lblTitolo_0");
    EXPECT_EQ(grey->text(), QStringLiteral("Almarion"));
    EXPECT_EQ(white->text(), QStringLiteral("Almarion"));
    // pos holds whole pixels and subPixelOffset the remaining fraction. Without the fraction, a
    // gap of 2/15 of a pixel, two twips at 15 twips per pixel, could not be measured.
    const QPointF greyAt = QPointF(grey->pos()) + grey->subPixelOffset();
    const QPointF whiteAt = QPointF(white->pos()) + white->subPixelOffset();
    EXPECT_NEAR((whiteAt - greyAt).x(), 2.0 / 15.0, 1e-9);
    EXPECT_NEAR((whiteAt - greyAt).y(), 2.0 / 15.0, 1e-9);
}

struct FlagCase {
    const char* box;
    // flag is a pointer to member, so one loop can read any option through
    // SharedCalendarOptions().*flag.
    bool CalendarOptions::*flag;
};

TEST_F(MainWindowTest, EveryCheckBoxWritesItsFlag) {
    AddShiftFile(); // so that "Stampa turno" can be clicked
    const auto window = Load();
    const FlagCase cases[] = {
        {"chkFasiSoleLuna", &CalendarOptions::chkFasiSoleLuna},
        {"chkNote", &CalendarOptions::chkNote},
        {"chkPrintColor", &CalendarOptions::chkPrintColor},
        {"chkPrintMese_P_S", &CalendarOptions::chkPrintMese_P_S},
        {"chkProgressivi", &CalendarOptions::chkProgressivi},
        {"chkTesto3D", &CalendarOptions::chkTesto3D},
        {"chkTurno", &CalendarOptions::chkTurno},
        {"chkZodiaco", &CalendarOptions::chkZodiaco},
    };
    // With a shift file every box starts ticked. The first click must untick the box and clear its
    // flag, and the second must set the flag again.
    for (const FlagCase& c : cases) {
        auto* box = Control<QCheckBox>(*window, c.box);
        box->click();
        EXPECT_FALSE(box->isChecked()) << c.box;
        EXPECT_FALSE(SharedCalendarOptions().*c.flag) << c.box;
        box->click();
        EXPECT_TRUE(SharedCalendarOptions().*c.flag) << c.box;
    }
}

TEST_F(MainWindowTest, ColourButtonsFollowColourPrintingAndKeepTheLastColour) {
    const auto window = Load();
    auto* chkPrintColor = Control<QCheckBox>(*window, "chkPrintColor");
    auto* black = Control<QRadioButton>(*window, "optTextColor_0");
    auto* blue = Control<QRadioButton>(*window, "optTextColor_1");
    CalendarOptions& options = SharedCalendarOptions();

    // Given no colour chosen yet, when colour printing goes off and on, the colour is black.
    chkPrintColor->click();
    // Both colour buttons are disabled while colour printing is off, yet the colour written is
    // still a usable black.
    EXPECT_FALSE(black->isEnabled());
    EXPECT_FALSE(blue->isEnabled());
    EXPECT_EQ(options.TextColor, kBlackTextColor);
    chkPrintColor->click();
    EXPECT_TRUE(black->isEnabled() && blue->isEnabled());
    EXPECT_EQ(options.TextColor, kBlackTextColor);

    // Blue chosen: unticking and ticking both copy the saved blue back.
    blue->click();
    EXPECT_EQ(options.TextColor, kBlueTextColor);
    EXPECT_EQ(window->SavedTextColor(), kBlueTextColor);
    options.TextColor = 12345; // whatever the job may have left there
    chkPrintColor->click();
    EXPECT_EQ(options.TextColor, kBlueTextColor);
    EXPECT_TRUE(blue->isChecked()) << "the selection stays while the buttons are disabled";
    chkPrintColor->click();
    EXPECT_EQ(options.TextColor, kBlueTextColor);

    black->click();
    EXPECT_EQ(options.TextColor, kBlackTextColor);
    EXPECT_EQ(window->SavedTextColor(), kBlackTextColor);
}

TEST_F(MainWindowTest, JobRunsUnderTheBusyPointerWithTheTypedYear) {
    const auto window = Load();
    // The spaces around the year are trimmed: the job receives 2031.
    Control<QComboBox>(*window, "cboAnno")->setEditText(QStringLiteral(" 2031 "));
    Control<QPushButton>(*window, "cmdCrea")->click();
    ASSERT_EQ(log.jobs, std::vector<std::int16_t>{2031});
    // log records the override cursor at the moment the job ran. It must be the wait cursor, and
    // none is left afterwards.
    EXPECT_EQ(log.cursorDuringJob.front(), std::optional(Qt::WaitCursor));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MainWindowTest, RealJobWritesTheCalendarAndHandsItToTheLauncher) {
    MainWindowServices services = StandIns();
    std::vector<std::string> launched;
    std::optional<Qt::CursorShape> cursorAtLaunch;
    UseRealJob(services, [&](const std::string& path, std::string*) {
        launched.push_back(path);
        const QCursor* cursor = QApplication::overrideCursor();
        // Records the override cursor when the file is handed on, or nothing if there is none.
        cursorAtLaunch = cursor ? std::optional(cursor->shape()) : std::nullopt;
        return true;
    });
    frmCalendario window(std::move(services));
    window.Form_Load();
    Control<QComboBox>(window, "cboAnno")->setEditText(QStringLiteral("2024"));
    Control<QPushButton>(window, "cmdCrea")->click();

    // TempFolderPath ends with a separator, so the file name is appended directly.
    const std::string calendar = TempFolderPath() + "Almarion.pdf";
    ASSERT_EQ(launched, std::vector<std::string>{calendar});
    EXPECT_EQ(cursorAtLaunch, std::optional(Qt::WaitCursor));
    const std::string bytes = ReadFile(calendar);
    // rfind at position 0 tests that the file starts with the header. /Count 12 is the page count
    // of a twelve-month calendar.
    EXPECT_EQ(bytes.rfind("%PDF-1.3", 0), 0u);
    EXPECT_NE(bytes.find("/Count 12"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

// Where nothing can show a PDF or a web page, the window says so, names the file it wrote
// and offers its folder or its path: for the calendar and for the help page alike.
TEST_F(MainWindowTest, AFileThatCannotBeShownIsToldWithItsFolderAndPath) {
    const struct {
        const char* button; // what the person presses in the message
        const char* pressed;
    } cases[] = {{"cmdCreaCopy", "cmdCopiaPercorso"},
                 {"cmdCreaFolder", "cmdApriCartella"},
                 {"cmdHelpPrintTurno", "cmdCopiaPercorso"}};
    // Three cases: the calendar with its path copied, the calendar with its folder opened, and the
    // help page with its path copied.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        MainWindowServices services = StandIns();
        std::vector<std::string> asked;
        // Every open fails with the same reason, which the window repeats at the end of its
        // message.
        UseRealJob(services, [&](const std::string& target, std::string* error) {
            asked.push_back(target);
            *error = "non c'è un programma adatto ad aprirlo";
            return false;
        });
        std::vector<std::string> shownTexts;
        // The dialog is never run. The test checks its object name, keeps its text and presses the
        // chosen button, so nothing blocks.
        services.showModal = [&](QDialog& dialog) {
            ASSERT_EQ(dialog.objectName(), QStringLiteral("msgNonMostrato"));
            shownTexts.push_back(static_cast<QMessageBox&>(dialog).text().toStdString());
            dialog.findChild<QPushButton*>(QString::fromLatin1(c.pressed))->click();
        };
        frmCalendario window(std::move(services));
        window.Form_Load();
        messages.clear();
        const bool help = std::string(c.button) == "cmdHelpPrintTurno";
        Control<QPushButton>(window, help ? "cmdHelpPrintTurno" : "cmdCrea")->click();

        const std::string file = TempFolderPath() + (help ? "Turno_Guida.htm" : "Almarion.pdf");
        ASSERT_EQ(shownTexts.size(), 1u);
        EXPECT_EQ(shownTexts[0], std::string(help ? "La guida" : "Il calendario") +
                                     " è stato scritto nel file " + file +
                                     ", ma non si può mostrare: non c'è un programma adatto "
                                     "ad aprirlo.");
        if (std::string(c.pressed) == "cmdCopiaPercorso") {
            EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), file);
            EXPECT_TRUE(messages.empty());
        } else {
            // The folder is asked for, and its failure told in turn.
            ASSERT_EQ(asked.size(), 2u);
            // asked[0] is the file and asked[1] its folder, which has no trailing separator.
            EXPECT_EQ(asked[1] + "/", TempFolderPath());
            ASSERT_EQ(messages.size(), 1u);
            // rfind at 0 tests that the message starts with this text.
            EXPECT_EQ(messages[0].text.rfind("Non si può aprire la cartella ", 0), 0u);
        }
    }
}

TEST_F(MainWindowTest, YearOutsideTheUsableRangeIsRefusedWithAMessage) {
    const auto window = Load();
    auto* cboAnno = Control<QComboBox>(*window, "cboAnno");
    // Empty, not a number, one year outside 1583 to 2941 at each end, an inner space, a fraction,
    // too many digits and a negative year: each is refused.
    for (const char* text : {"", "abc", "1582", "2942", "20 26", "2026.5", "99999", "-2026"}) {
        messages.clear();
        cboAnno->setEditText(QString::fromUtf8(text));
        window->cmdCrea_Click();
        ASSERT_EQ(messages.size(), 1u) << '"' << text << '"';
        EXPECT_EQ(messages[0].text, BadYearText());
        EXPECT_EQ(messages[0].icon, MessageIcon::Error);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    // No year reached the job; each refusal happened before any work started.
    EXPECT_TRUE(log.jobs.empty());
    EXPECT_NE(BadYearText().find("1583"), std::string::npos);
    EXPECT_NE(BadYearText().find("2941"), std::string::npos);
}

TEST_F(MainWindowTest, JobThatThrowsIsReportedAndThePointerRestored) {
    MainWindowServices services = StandIns();
    // A job that throws, instead of returning a result, must still reach the person as a message.
    services.createCalendar = [](const CalendarRequest&) -> CalendarJobResult {
        throw std::runtime_error("disco pieno");
    };
    frmCalendario window(std::move(services));
    window.Form_Load();
    window.cmdCrea_Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("disco pieno"), std::string::npos);
    // The wait cursor is removed even though the job left by an exception.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(MainWindowTest, ProbeDocumentIsWrittenAndLookedUpAfterAPause) {
    // The lookup answers with a program path, so this window does find a viewer.
    const auto window = Load("/usr/bin/fakeviewer");
    window->PdfViewerName(); // waits for the lookup
    const std::string probe = TempFolderPath() + "Test.pdf";
    EXPECT_EQ(log.lookups, std::vector<std::string>{probe});
    // Exactly one pause is recorded, with the arguments shown.
    EXPECT_EQ(log.pauses, (std::vector<std::pair<int, bool>>{{1, true}}));
    // The probe written before the lookup is a small PDF with both the header and the end marker.
    const std::string bytes = ReadFile(probe);
    EXPECT_EQ(bytes.rfind("%PDF-1.3", 0), 0u);
    EXPECT_NE(bytes.find("%%EOF"), std::string::npos);
}

TEST_F(MainWindowTest, ViewerNameIsTheProgramFileNameUnlessTheLookupFailed) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/fakeviewer", "fakeviewer"},
        {"Errore Nessuna associazione", ""},
        {"Errore File non trovato", ""},
        {"Errore Percorso non trovato", ""},
        {"", ""},
    };
    // log is reset for each case, so one window's kills do not carry into the next case's check.
    for (const auto& [answer, name] : cases) {
        log = {};
        {
            // The inner scope ends the window before kills are checked, so close and destruction
            // have both run.
            const auto window = Load(answer);
            EXPECT_EQ(window->PdfViewerName(), name) << answer;
            window->close();
        }
        // Closing ends the viewer only when one was found.
        if (*name != '\0') {
            EXPECT_EQ(log.kills, std::vector<std::string>{name});
        } else {
            EXPECT_TRUE(log.kills.empty()) << answer;
        }
    }
    EXPECT_TRUE(messages.empty());
}

// The lookup runs beside the window: Form_Load returns before it answers, the window makes
// calendars meanwhile, and the answer then arrives by itself.
TEST_F(MainWindowTest, WindowWorksWhileTheViewerLookupRuns) {
    MainWindowServices services = StandIns();
    // The lookup blocks on released, so the test decides when it answers. answered is atomic
    // because the lookup runs on another thread.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> answered = false;
    services.findAssociatedProgram = [&, released](const std::string&) {
        released.wait_for(std::chrono::seconds(30)); // a guard against hanging, not a timing
        answered = true;
        return std::string("/usr/bin/fakeviewer");
    };
    frmCalendario window(std::move(services));
    QSignalSpy found(&window, &frmCalendario::PdfViewerFound);
    window.Form_Load();
    // Form_Load returned while the lookup was still held, so it did not wait for the answer.
    EXPECT_FALSE(answered) << "Form_Load waited for the lookup";
    Control<QComboBox>(window, "cboAnno")->setEditText(QStringLiteral("2027"));
    Control<QPushButton>(window, "cmdCrea")->click();
    EXPECT_EQ(log.jobs, std::vector<std::int16_t>{2027});
    // No PdfViewerFound may come before the lookup is released.
    EXPECT_EQ(found.count(), 0);

    release.set_value();
    // The answer reaches the window through the event loop, which the wait runs.
    ASSERT_TRUE(found.wait(30000));
    EXPECT_EQ(window.PdfViewerName(), "fakeviewer");
    window.close();
    EXPECT_EQ(log.kills, std::vector<std::string>{"fakeviewer"});
}

// Closing before the answer has reached the window still ends the viewer it names.
TEST_F(MainWindowTest, ClosingBeforeTheLookupAnsweredEndsTheViewerItFinds) {
    MainWindowServices services = StandIns();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    services.findAssociatedProgram = [released](const std::string&) {
        released.wait_for(std::chrono::seconds(30));
        return std::string("/usr/bin/fakeviewer");
    };
    frmCalendario window(std::move(services));
    window.Form_Load();
    // set_value runs on its own thread, so the answer may come before, during or after close. In
    // each case the viewer must be ended.
    std::thread answer([&] { release.set_value(); });
    window.close();
    answer.join();
    EXPECT_EQ(log.kills, std::vector<std::string>{"fakeviewer"});
}

TEST_F(MainWindowTest, HelpPageIsWrittenByteForByteOpenedAndDeletedAtClose) {
    const auto window = Load();
    Control<QPushButton>(*window, "cmdHelpPrintTurno")->click();
    const std::string page = TempFolderPath() + "Turno_Guida.htm";
    // The page on disk must equal the resource exactly, byte for byte, and the resource must not
    // be empty.
    const std::string expected = ResourceBytes(QStringLiteral(":/Turno_Guida.htm"));
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadFile(page), expected);
    EXPECT_EQ(log.opened, std::vector<std::string>{page});
    EXPECT_TRUE(messages.empty());

    window->close();
    // Closing removes the help page but keeps the probe PDF.
    EXPECT_FALSE(fs::exists(page));
    EXPECT_TRUE(fs::exists(TempFolderPath() + "Test.pdf")) << "the probe stays";
}

TEST_F(MainWindowTest, HelpPageThatCannotBeWrittenGivesTheMessage) {
    const auto window = Load();
    // A folder in the help page's place: the file cannot be created.
    fs::create_directory(TempFolderPath() + "Turno_Guida.htm");
    window->cmdHelpPrintTurno_Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Impossibile visualizzare le informazioni.");
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(log.opened.empty());
}

TEST_F(MainWindowTest, ControlsCarryTheirCaptionsTooltipsAndHandCursor) {
    const auto window = Load();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Almarion"));
    // Equal minimum and maximum sizes make the window a fixed size that cannot be resized.
    EXPECT_EQ(window->size(), QSize(451, 496));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    auto* cmdCrea = Control<QPushButton>(*window, "cmdCrea");
    EXPECT_EQ(cmdCrea->text(), QStringLiteral("Crea calendario pdf"));
    EXPECT_EQ(cmdCrea->toolTip(), QStringLiteral("Crea il file pdf con il calendario"));
    EXPECT_EQ(cmdCrea->geometry(), QRect(72, 440, 177, 41));
    EXPECT_EQ(Control<QPushButton>(*window, "cmdHelpPrintTurno")->toolTip(),
              QStringLiteral("Guida all'utilizzo del programma"));
    EXPECT_EQ(Control<QPushButton>(*window, "cmdInfo")->toolTip(), QStringLiteral("Informazioni"));
    for (const char* name : {"cmdCrea", "chkNote", "cboAnno", "optTextColor_1"}) {
        const QCursor cursor = Control<QWidget>(*window, name)->cursor();
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << name;
        // Each listed control uses the same bitmap cursor with hot spot (11, 1), while the plain
        // label keeps an ordinary cursor.
        EXPECT_EQ(cursor.hotSpot(), QPoint(11, 1)) << name;
    }
    EXPECT_NE(Control<QLabel>(*window, "Label1")->cursor().shape(), Qt::BitmapCursor);

    // The tab order, as Tab presses walk it from cmdCrea; the rota's button follows "Stampa
    // turno" (greyed here), the place's list, the events' button (its check box greyed here),
    // the preview button (Image3), the export's button and the saints' check box come after the
    // design's controls.
    window->activateWindow();
    // Tab moves focus only in the active window, so the window is made active before focus is set.
    QApplication::setActiveWindow(window.get());
    cmdCrea->setFocus();
    QStringList order;
    // Twenty presses walk all 18 controls once and come back to the first two, showing that the
    // order closes on itself.
    for (int i = 0; i < 20; ++i) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        if (qobject_cast<QComboBox*>(focused->parentWidget())) {
            focused = focused->parentWidget(); // the year box's text field
        }
        order << focused->objectName();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{
                         "cmdCrea",           "chkTesto3D",       "chkPrintColor",  "cboAnno",
                         "chkProgressivi",    "chkPrintMese_P_S", "optTextColor_0", "chkNote",
                         "chkZodiaco",        "chkFasiSoleLuna",  "cmdInfo",        "cmdTurno",
                         "cmdHelpPrintTurno", "cboLuogo",         "cmdEventi",      "Image3",
                         "cmdEsporta",        "chkSanti",         "cmdCrea",        "chkTesto3D"}));
}

// The saints' check box starts off, sits clear of the other controls, sets the option and is
// remembered for the next start.
TEST_F(MainWindowTest, SaintsChoiceStartsOffAndIsRemembered) {
    {
        const auto window = Load();
        auto* chkSanti = Control<QCheckBox>(*window, "chkSanti");
        EXPECT_EQ(chkSanti->text(), QStringLiteral("Stampa santo del giorno"));
        EXPECT_EQ(chkSanti->accessibleName(), QStringLiteral("Stampa santo del giorno"));
        EXPECT_FALSE(chkSanti->isChecked());
        EXPECT_FALSE(SharedCalendarOptions().chkSanti);
        // The box lies inside the window and is at least as wide as its text needs, so the caption
        // is not cut.
        EXPECT_TRUE(window->rect().contains(chkSanti->geometry()));
        EXPECT_GE(chkSanti->geometry().width(), chkSanti->sizeHint().width());
        for (QWidget* other : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != chkSanti && other->isVisible() && !other->geometry().isEmpty()) {
                EXPECT_FALSE(other->geometry().intersects(chkSanti->geometry()))
                    << other->objectName().toStdString();
            }
        }
        chkSanti->click();
        EXPECT_TRUE(SharedCalendarOptions().chkSanti);
    }
    // The in-memory options are cleared, so a tick seen in the next window can only come from what
    // was remembered.
    SharedCalendarOptions() = CalendarOptions{};
    {
        const auto window = Load();
        EXPECT_TRUE(Control<QCheckBox>(*window, "chkSanti")->isChecked());
        EXPECT_TRUE(SharedCalendarOptions().chkSanti);
        // Unticking here is remembered too, as the third window shows.
        Control<QCheckBox>(*window, "chkSanti")->click();
    }
    const auto window = Load();
    EXPECT_FALSE(Control<QCheckBox>(*window, "chkSanti")->isChecked());
    EXPECT_FALSE(SharedCalendarOptions().chkSanti);
}

TEST_F(MainWindowTest, InformationWindowOpensModallyOverTheMainWindow) {
    const auto window = Load();
    window->cmdInfo_Click();
    ASSERT_EQ(log.modals.size(), 1u);
    const ModalWindow& shown = log.modals[0];
    EXPECT_EQ(shown.name, QStringLiteral("frmAbout"));
    EXPECT_EQ(shown.owner, window.get());
    EXPECT_TRUE(shown.modal);
    // The centres of the two windows must be within two pixels of each other, measured as
    // Manhattan distance.
    EXPECT_LE((shown.geometry.center() - window->geometry().center()).manhattanLength(), 2);
}

} // namespace

// The current folder for the life of the object.
class ScopedWorkingFolder {
public:
    // previous_ is read before the change and restored in the destructor, so a failed ASSERT that
    // leaves the scope still puts the folder back.
    explicit ScopedWorkingFolder(const fs::path& folder) : previous_(fs::current_path()) {
        fs::current_path(folder);
    }
    ~ScopedWorkingFolder() { fs::current_path(previous_); }
    // Copying would restore the previous folder twice, so copies are forbidden.
    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    fs::path previous_;
};

// When the private temporary folder cannot be used, nothing is written anywhere else: the
// person's files in the current folder stay as they are, the job and the help page say
// why, and closing deletes nothing.
TEST_F(MainWindowTest, UnusableTemporaryFolderLeavesTheCurrentFolderAlone) {
    struct Plant {
        const char* what;
        // make puts either a link or a file where the private folder should be, and elsewhere is
        // the link's target.
        void (*make)(const fs::path& privateFolder, const fs::path& elsewhere);
        const char* reason;
    };
    const Plant plants[] = {
        {"a link to another folder",
         [](const fs::path& p, const fs::path& e) { fs::create_directory_symlink(e, p); },
         "collegamento simbolico"},
        {"a file", [](const fs::path& p, const fs::path&) { std::ofstream(p) << "x"; },
         "non è una cartella"},
    };
    const fs::path work = folder_ / "lavoro";
    const fs::path elsewhere = folder_ / "altrove";
    // The messages must name this path, so the window looks for its private folder here, under a
    // name that carries the effective user id.
    const fs::path privateFolder = folder_ / ("almarion-" + std::to_string(geteuid()));
    // The person's files carry the names the window writes, so any write in the working folder
    // would change one of them.
    const std::vector<std::string> personal = {"Test.pdf", "Turno_Guida.htm", "Almarion.pdf"};
    for (const Plant& plant : plants) {
        SCOPED_TRACE(plant.what);
        // Everything is removed and made again each round, because creating the link or the file
        // would fail over what the previous round left.
        fs::remove_all(work);
        fs::remove_all(elsewhere);
        fs::remove_all(privateFolder);
        fs::create_directories(work);
        fs::create_directories(elsewhere);
        for (const std::string& name : personal) {
            std::ofstream(work / name) << "della persona";
        }
        plant.make(privateFolder, elsewhere);
        messages.clear();
        {
            const ScopedWorkingFolder inWork(work);
            MainWindowServices services = StandIns("/usr/bin/fakeviewer");
            // Nothing may be opened, since neither the calendar nor the help page can be written.
            UseRealJob(services, [](const std::string& target, std::string*) {
                ADD_FAILURE() << "nothing to open: " << target;
                return true;
            });
            frmCalendario window(std::move(services));
            window.Form_Load();
            EXPECT_TRUE(log.lookups.empty()) << "no probe, no lookup";
            Control<QComboBox>(window, "cboAnno")->setEditText(QStringLiteral("2027"));
            window.cmdCrea_Click();
            window.cmdHelpPrintTurno_Click();
            window.close();
        }
        // One message comes from the job and one from the help page. Each names the private folder
        // and why it cannot be used.
        ASSERT_EQ(messages.size(), 2u);
        for (const Message& message : messages) {
            EXPECT_NE(message.text.find(privateFolder.string()), std::string::npos) << message.text;
            EXPECT_NE(message.text.find(plant.reason), std::string::npos) << message.text;
        }
        EXPECT_TRUE(log.opened.empty());
        std::size_t entries = 0;
        // Every entry keeps its text and the count is unchanged, so nothing was added, replaced or
        // deleted, not even by close.
        for (const auto& entry : fs::directory_iterator(work)) {
            ++entries;
            EXPECT_EQ(ReadFile(entry.path()), "della persona") << entry.path();
        }
        EXPECT_EQ(entries, personal.size());
        // The link's target stays empty, so nothing was written through the link.
        EXPECT_TRUE(fs::is_empty(elsewhere));
    }
}

// The job switches the shift option off for an unusable file: the box follows, the person is
// told why once, and after the file is mended a ticked box prints the shifts again.
TEST_F(MainWindowTest, UnusableShiftFileUnticksTheBoxAndTellsWhy) {
    if (ProgramFolderHasShiftFile()) {
        GTEST_SKIP() << "the test program's folder holds a Turno.txt";
    }
    AddShiftFile();
    const fs::path shiftFile = folder_ / "config" / "almarion" / "Turno.txt";
    // The second entry is 300 characters long. The message must name that entry and the number
    // 255.
    std::ofstream(shiftFile) << "1;Mattino;" << std::string(300, 'x') << ";Notte;\n";
    MainWindowServices services = StandIns();
    UseRealJob(services, [](const std::string&, std::string*) { return true; });
    frmCalendario window(std::move(services));
    window.Form_Load();
    auto* chkTurno = Control<QCheckBox>(window, "chkTurno");
    Control<QComboBox>(window, "cboAnno")->setEditText(QStringLiteral("2027"));
    const std::string calendar = TempFolderPath() + "Almarion.pdf";

    window.cmdCrea_Click();
    EXPECT_FALSE(chkTurno->isChecked());
    EXPECT_FALSE(SharedCalendarOptions().chkTurno);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find("voce 2"), std::string::npos) << messages[0].text;
    EXPECT_NE(messages[0].text.find("255"), std::string::npos) << messages[0].text;
    // The calendar is still written, but without the shifts.
    EXPECT_EQ(ReadFile(calendar).find("Mattino"), std::string::npos);

    window.cmdCrea_Click();
    // A second job with the box unticked adds no new message.
    EXPECT_EQ(messages.size(), 1u) << "told once";

    std::ofstream(shiftFile, std::ios::trunc) << "1;Mattino;Pomeriggio;Notte;\n";
    // After the file is mended, ticking the box again sets the option, and the next job keeps it
    // ticked and prints the shifts.
    chkTurno->click();
    EXPECT_TRUE(SharedCalendarOptions().chkTurno);
    window.cmdCrea_Click();
    EXPECT_TRUE(chkTurno->isChecked());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_NE(ReadFile(calendar).find("Mattino"), std::string::npos);
}
