// The main window's events check box: where it stands, what it shows, what it remembers and
// which job it asks for.

#include "Controls.h"
#include "ProgramSettings.h"
#include "UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace {

using namespace uitest;

class EventsCheckBoxTest : public UiTest {
protected:
    // A loaded window whose events file is `eventsFile` ("" none); jobs with events are logged.
    std::unique_ptr<frmCalendario> Load(const std::string& eventsFile) {
        MainWindowServices services = StandIns();
        // "" stands for no events file.
        services.eventsFilePath = [eventsFile] { return eventsFile; };
        // Jobs with events go to eventJobs, the others to the usual log.
        services.createCalendar =
            [this, usual = services.createCalendar](const CalendarRequest& request) {
                if (request.eventsFiles.empty()) {
                    return usual(request);
                }
                EXPECT_EQ(request.eventsFiles.size(), 1u);
                eventJobs.emplace_back(request.year, request.eventsFiles.front());
                return CalendarJobResult{};
            };
        auto window = std::make_unique<frmCalendario>(std::move(services));
        window->Form_Load();
        return window;
    }
    static QCheckBox* Box(QWidget& window) {
        return window.findChild<QCheckBox*>(QStringLiteral("chkEventi"));
    }
    std::string AddEventsFile() {
        fs::create_directories(folder_ / "config" / "almarion");
        const fs::path file = folder_ / "config" / "almarion" / "Eventi.ics";
        // A calendar with no events, enough for the file to exist.
        std::ofstream(file) << "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";
        return file.string();
    }
    std::vector<std::pair<std::int16_t, std::string>> eventJobs;
};

TEST_F(EventsCheckBoxTest, StandsInTheFreeSpaceWithoutCoveringAnyControl) {
    const auto window = Load("");
    QCheckBox* box = Box(*window);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Stampa eventi personali"));
    // x 3500 .. 6450 and y 5460 .. 6300 twips, in whole pixels.
    const QRect free(QPoint(3500 / kTwipsPerPixel, 5460 / kTwipsPerPixel),
                     QPoint(6450 / kTwipsPerPixel - 1, 6300 / kTwipsPerPixel - 1));
    EXPECT_TRUE(free.contains(box->geometry()))
        << box->geometry().x() << "," << box->geometry().y();
    // Only direct children are compared, and hidden controls or controls with empty geometry are
    // skipped.
    for (QWidget* other : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != box && other->isVisible() && !other->geometry().isEmpty()) {
            EXPECT_FALSE(other->geometry().intersects(box->geometry()))
                << other->objectName().toStdString();
        }
    }
}

TEST_F(EventsCheckBoxTest, WithoutEventsFileItIsOffAndGreyedAndTheUsualJobRuns) {
    const auto window = Load("");
    EXPECT_FALSE(Box(*window)->isEnabled());
    EXPECT_FALSE(Box(*window)->isChecked());
    // The tooltip points to the «Eventi…» button.
    EXPECT_NE(Box(*window)->toolTip().indexOf(QStringLiteral("«Eventi…»")), -1);
    window->findChild<QPushButton*>(QStringLiteral("cmdCrea"))->click();
    // With the box greyed, the click takes the usual path: one logged job and no job with events.
    EXPECT_EQ(log.jobs.size(), 1u);
    EXPECT_TRUE(eventJobs.empty());
}

TEST_F(EventsCheckBoxTest, WithEventsFileTheChoiceIsUsedAndRemembered) {
    const std::string file = AddEventsFile();
    {
        const auto window = Load(file);
        QCheckBox* box = Box(*window);
        EXPECT_TRUE(box->isEnabled());
        EXPECT_TRUE(box->isChecked()); // on when never chosen
        EXPECT_NE(box->toolTip().indexOf(QString::fromStdString(file)), -1);
        // The year is typed into the box's edit text and reaches the job as 2030.
        window->findChild<QComboBox*>(QStringLiteral("cboAnno"))->setEditText("2030");
        window->findChild<QPushButton*>(QStringLiteral("cmdCrea"))->click();
        ASSERT_EQ(eventJobs.size(), 1u);
        EXPECT_EQ(eventJobs[0], std::make_pair(std::int16_t{2030}, file));
        box->click(); // off, and so remembered
        window->findChild<QPushButton*>(QStringLiteral("cmdCrea"))->click();
        // After unchecking, the click takes the usual path, so only log.jobs grows.
        EXPECT_EQ(eventJobs.size(), 1u);
        EXPECT_EQ(log.jobs, std::vector<std::int16_t>{2030});
    }
    // The window's scope has ended; the choice was saved as false.
    EXPECT_EQ(OpenProgramSettings()->value("StampaEventiPersonali").toBool(), false);
    const auto again = Load(file);
    // The reloaded window takes the saved choice instead of the default "on", and stays enabled
    // because the file still exists.
    EXPECT_FALSE(Box(*again)->isChecked());
    EXPECT_TRUE(Box(*again)->isEnabled());
}

TEST_F(EventsCheckBoxTest, RealJobPrintsTheEventsOfTheFile) {
    const std::string file = AddEventsFile();
    // Overwrites the empty calendar with one all-day event on 4 March 2030.
    std::ofstream(file) << "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:1\r\n"
                           "DTSTART;VALUE=DATE:20300304\r\nSUMMARY:Compleanno Anna\r\n"
                           "END:VEVENT\r\nEND:VCALENDAR\r\n";
    std::vector<std::string> launched;
    MainWindowServices services = StandIns();
    services.eventsFilePath = [file] { return file; };
    // The real job runs, but the launcher only records the path of the finished file instead of
    // opening it.
    UseRealJob(services, [&](const std::string& path, std::string*) {
        launched.push_back(path);
        return true;
    });
    frmCalendario window(std::move(services));
    window.Form_Load();
    window.findChild<QComboBox*>(QStringLiteral("cboAnno"))->setEditText("2030");
    window.findChild<QPushButton*>(QStringLiteral("cmdCrea"))->click();
    ASSERT_EQ(launched.size(), 1u);
    // The event's summary must appear as a text operator in that file, with no message shown.
    EXPECT_NE(ReadFile(launched[0]).find("(Compleanno Anna) Tj"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

} // namespace
