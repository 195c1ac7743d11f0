// What the person chose, turned into the job's environment: the one path of every front end.

#include "../TempFolder.h"
#include "CalendarRequest.h"
#include "Generic.h"
#include "MessageHook.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A configuration folder of the test's own and a recording message hook for the length of
// the test.
class CalendarRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "almarion");
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        saved_ = saved ? std::optional<std::string>(saved) : std::nullopt;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
        previousHook_ = SetMessageHook(
            [this](const std::string& text, MessageIcon) { messages_.push_back(text); });
    }
    void TearDown() override {
        SetMessageHook(std::move(previousHook_));
        if (saved_) {
            setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    testsupport::TempFolder folder_{"calendar-request"};
    const fs::path& dir_ = folder_.path();
    std::optional<std::string> saved_;
    std::vector<std::string> messages_;
    MessageHook previousHook_;
};

TEST_F(CalendarRequestTest, TheUsualEventsFileIsEventiIcsInTheConfigurationFolder) {
    EXPECT_EQ(UsualEventsFilePath(), "");
    std::ofstream(dir_ / "almarion" / "Eventi.ics") << "";
    EXPECT_EQ(UsualEventsFilePath(), (dir_ / "almarion" / "Eventi.ics").string());
}

// The output place: the private temporary folder (never the working folder), standard
// output, or the file named.
TEST_F(CalendarRequestTest, OutputPlaces) {
    const struct {
        const char* outputPath;
        const char* environmentPath;
    } cases[] = {{"", ""}, {"-", "/dev/stdout"}, {"cal.pdf", "cal.pdf"}, {"/x/y.pdf", "/x/y.pdf"}};
    for (const auto& c : cases) {
        CalendarRequest request;
        request.year = 2027;
        request.outputPath = c.outputPath;
        const CalendarJobEnvironment environment = CalendarJobEnvironmentFor(request);
        EXPECT_EQ(environment.outputPath, c.environmentPath) << c.outputPath;
        if (*c.outputPath != '\0') {
            EXPECT_EQ(environment.outputFolder, "") << c.outputPath;
        } else if (environment.outputFolder.empty()) {
            EXPECT_FALSE(environment.outputFolderProblem.empty());
        } else {
            EXPECT_NE(environment.outputFolder.find("/almarion-"), std::string::npos);
            EXPECT_EQ(environment.outputFolder.back(), '/');
        }
    }
}

// The shift file, the place and the viewer reach the job as they were chosen; the events
// are read for the year and placed on the dates of the place's zone, else of Italy's.
TEST_F(CalendarRequestTest, EveryInputReachesTheJob) {
    const fs::path events = dir_ / "late.ics";
    std::ofstream(events) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//IT\r\n"
                             "BEGIN:VEVENT\r\nUID:late\r\nDTSTART:20270510T233000Z\r\n"
                             "SUMMARY:Tardi\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    CalendarRequest request;
    request.year = 2027;
    request.shiftFile = "/some/Turno.txt";
    request.eventsFiles = {events.string()};
    bool launched = false;
    request.launchViewer = [&launched](const std::string&, std::string*) {
        return launched = true;
    };

    CalendarJobEnvironment environment = CalendarJobEnvironmentFor(request);
    EXPECT_EQ(environment.shiftFile, "/some/Turno.txt");
    EXPECT_FALSE(environment.place);
    ASSERT_EQ(environment.events.size(), 1u);
    EXPECT_EQ(environment.events[0].day, std::chrono::year{2027} / 5 / 11); // Rome: 01:30
    ASSERT_TRUE(environment.launchViewer);
    environment.launchViewer("x", nullptr);
    EXPECT_TRUE(launched);

    request.place = SunPlace{"New York", 40.7128, -74.0060, "America/New_York"};
    environment = CalendarJobEnvironmentFor(request);
    ASSERT_TRUE(environment.place);
    EXPECT_EQ(environment.place->name, "New York");
    ASSERT_EQ(environment.events.size(), 1u);
    EXPECT_EQ(environment.events[0].day, std::chrono::year{2027} / 5 / 10); // 19:30
    EXPECT_TRUE(messages_.empty());

    request.eventsFiles.push_back((dir_ / "missing.ics").string());
    environment = CalendarJobEnvironmentFor(request);
    EXPECT_EQ(environment.events.size(), 1u);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("missing.ics"), std::string::npos) << messages_[0];
}

// Without options of its own a request is the main window's: its job reads the shared record
// and switches the shift off there when the file gives no cycle. A request with a copy
// leaves the record as it is.
TEST_F(CalendarRequestTest, OnlyTheWindowsRequestChangesTheSharedOptions) {
    const fs::path shift = dir_ / "Turno.txt";
    std::ofstream(shift) << "9;A;B;";
    CalendarOptions& shared = SharedCalendarOptions();
    const CalendarOptions saved = shared;
    shared = CalendarOptions{};
    shared.chkTurno = true;

    CalendarRequest request;
    request.year = 2027;
    request.shiftFile = shift.string();
    request.outputPath = (dir_ / "copy.pdf").string();
    request.options = shared;
    CalendarJobResult result = CreateCalendar(request);
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(result.shiftUnusable);
    EXPECT_TRUE(shared.chkTurno);

    request.options.reset();
    request.outputPath = (dir_ / "window.pdf").string();
    result = CreateCalendar(request);
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(result.shiftUnusable);
    EXPECT_FALSE(shared.chkTurno);
    shared = saved;
}

} // namespace
