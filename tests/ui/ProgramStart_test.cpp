// The window program's start before any window: its own options, the display check and Qt's
// Italian texts.

#include "AlmarionVersion.h"
#include "DisplayCheck.h"
#include "ProgramArguments.h"
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The cases show the arguments are read in order and the first of -h, --help or --version decides,
// so "--version --help" gives ShowVersion. A "-platform offscreen" pair before them does not hide
// them. After "--" nothing counts as an option, and "--helpful" is not taken for "--help".
TEST(ProgramArguments, OnlyHelpAndVersionKeepTheWindowShut) {
    struct Case {
        std::vector<std::string> args;
        ProgramRequest request;
    };
    const Case cases[] = {
        {{}, ProgramRequest::OpenWindow},
        {{"--help"}, ProgramRequest::ShowHelp},
        {{"-h"}, ProgramRequest::ShowHelp},
        {{"--version"}, ProgramRequest::ShowVersion},
        {{"-platform", "offscreen", "--version"}, ProgramRequest::ShowVersion},
        {{"--version", "--help"}, ProgramRequest::ShowVersion},
        {{"--", "--help"}, ProgramRequest::OpenWindow},
        {{"--helpful"}, ProgramRequest::OpenWindow},
    };
    for (const Case& c : cases) {
        // PrintToString puts the whole argument list of a failing case in the message.
        EXPECT_EQ(ReadProgramArguments(c.args), c.request) << ::testing::PrintToString(c.args);
    }
    // The help text must give the short and the long form together on one line, indented by two
    // spaces.
    EXPECT_NE(ProgramHelpText().find("  -h, --help"), std::string::npos);
    // The version text is compared byte for byte. The version macro is joined to the literals
    // around it at compile time.
    EXPECT_EQ(
        ProgramVersionText(),
        "almarion (Almarion) " ALMARION_VERSION "\n"
        "Copyright (C) 2026 gli autori di Almarion.\n"
        "Licenza GPLv3+: GNU GPL versione 3 o successiva <https://gnu.org/licenses/gpl.html>.\n"
        "Questo è software libero: lo si può modificare e ridistribuire.\n"
        "Non c'è ALCUNA GARANZIA, nei limiti consentiti dalla legge.\n");
}

// A listening local socket at `path` for as long as the object lives.
class Listener {
public:
    // The address is zero-filled and at most sizeof(sun_path) - 1 bytes of the path are copied, so
    // the name always ends with a zero byte. A failed bind or listen is a test failure, not an
    // exception, and the object is still built.
    explicit Listener(const std::string& path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << path;
        EXPECT_EQ(listen(fd_, 4), 0);
    }
    // Closing stops the listening, but the socket file stays on disk until TearDown removes the
    // folder.
    ~Listener() { close(fd_); }

private:
    int fd_ = -1;
};

class DisplayCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is named after the process id, so concurrent runs do not share sockets.
        // Folder() adds a trailing slash, so Folder() + "X7" names a file inside the folder.
        folder_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
                  ("display-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string Folder() const { return folder_.string() + "/"; }

    fs::path folder_;
};

// Display numbers 7, "7.0" and "unix:7" all lead to the listening X7. X8 exists but is a plain
// file, so ":8" fails, and ":9" has no file at all. Empty, ":" and ":x" do not parse. "remote:0"
// names another host, so it is reported reachable without a local check.
TEST_F(DisplayCheckTest, XDisplayIsReachableOnlyWhenItsSocketAnswers) {
    const Listener server(Folder() + "X7");
    std::ofstream(folder_ / "X8") << "not a socket";
    struct Case {
        const char* display;
        bool reachable;
    };
    const Case cases[] = {
        {":7", true}, {":7.0", true}, {"unix:7", true}, {":8", false},      {":9", false},
        {"", false},  {":", false},   {":x", false},    {"remote:0", true}, // another host: only
                                                                            // the toolkit can tell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XDisplayReachable(c.display, Folder()), c.reachable) << c.display;
    }
}

// A bare name is looked for in the given runtime folder, while a full path works even with an
// empty folder. A bare name with an empty folder, a name with no socket, and an empty name all
// fail.
TEST_F(DisplayCheckTest, WaylandDisplayIsASocketInTheRuntimeFolderOrAPath) {
    const Listener server(Folder() + "wayland-3");
    EXPECT_TRUE(WaylandDisplayReachable("wayland-3", folder_.string()));
    EXPECT_TRUE(WaylandDisplayReachable(Folder() + "wayland-3", ""));
    EXPECT_FALSE(WaylandDisplayReachable("wayland-3", ""));
    EXPECT_FALSE(WaylandDisplayReachable("wayland-4", folder_.string()));
    EXPECT_FALSE(WaylandDisplayReachable("", folder_.string()));
}

TEST(QtTranslations, QtTextsAreItalianWhateverTheSystemLanguage) {
    // With only a missing folder to search, the returned problem text must name the file it could
    // not find.
    const QString missing = LoadQtItalianTranslations({QStringLiteral("/nonexistent")});
    EXPECT_TRUE(missing.contains(QStringLiteral("qtbase_it.qm"))) << missing.toStdString();

    // The rest needs the system's Italian Qt file. Without it, the test is skipped rather than
    // failed.
    if (!QDir(QStringLiteral("/usr/share/qt6/translations"))
             .exists(QStringLiteral("qtbase_it.qm"))) {
        GTEST_SKIP() << "qt6-translations-l10n is not installed";
    }
    EXPECT_EQ(LoadQtItalianTranslations(), QString());
    // After loading, the default locale is Italian. Qt's own "Cancel" in the QPlatformTheme
    // context comes back as "Annulla".
    EXPECT_EQ(QLocale().language(), QLocale::Italian);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annulla"));
}

} // namespace
