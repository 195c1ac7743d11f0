#include "../TempFolder.h"
#include "Generic.h"
#include "JobDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A configuration folder of the test's own for the length of the test.
class ConfigFolder : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_ / "almarion");
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        saved_ = saved ? std::optional<std::string>(saved) : std::nullopt;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_) {
            setenv("XDG_CONFIG_HOME", saved_->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
    }
    testsupport::TempFolder folder_{"jobdefaults"};
    const fs::path& dir_ = folder_.path();
    std::optional<std::string> saved_;
};

// Without arguments the shift file is looked up in the program folder, then in the
// configuration folder ($XDG_CONFIG_HOME/almarion/).
TEST_F(ConfigFolder, UsualShiftFileFromTheConfigurationFolder) {
    std::ofstream(dir_ / "almarion" / "Turno.txt", std::ios::binary) << "2;X;Y;";
    const ShiftCycle found = LoadShiftCycle();
    fs::remove(dir_ / "almarion" / "Turno.txt");
    const ShiftCycle gone = LoadShiftCycle();
    EXPECT_EQ(found.ShiftStart, 2);
    EXPECT_EQ(found.ShiftEntries, (std::vector<std::string>{"2", "X", "Y", ""}));
    EXPECT_EQ(gone.ShiftStart, -1);
    EXPECT_TRUE(gone.ShiftEntries.empty());
}

TEST_F(ConfigFolder, TheUsualEventsFileIsEventiIcsInTheConfigurationFolder) {
    EXPECT_EQ(UsualEventsFilePath(), "");
    std::ofstream(dir_ / "almarion" / "Eventi.ics") << "";
    EXPECT_EQ(UsualEventsFilePath(), (dir_ / "almarion" / "Eventi.ics").string());
}

// The job's defaults never name the working folder: an unusable temporary folder leaves the
// output folder empty and says why.
TEST_F(ConfigFolder, DefaultEnvironmentWritesIntoThePrivateTemporaryFolder) {
    const CalendarJobEnvironment environment = DefaultCalendarJobEnvironment();
    if (environment.outputFolder.empty()) {
        EXPECT_FALSE(environment.outputFolderProblem.empty());
    } else {
        EXPECT_NE(environment.outputFolder.find("/almarion-"), std::string::npos);
        EXPECT_EQ(environment.outputFolder.back(), '/');
    }
    EXPECT_TRUE(static_cast<bool>(environment.launchViewer));
}

} // namespace
