#include "ShellOpen.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Puts a fake xdg-open first on PATH for the life of the fixture.
class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") /
               ("shellopen-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "bin");
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", ((dir_ / "bin").string() + ":" + savedPath_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", savedPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    void WriteFakeOpener(const std::string& body, fs::perms perms) {
        const auto path = dir_ / "bin" / "xdg-open";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, perms);
    }
    std::string ReadWhenWritten(const fs::path& path) {
        for (int i = 0; i < 200 && !fs::exists(path); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        return line;
    }
    fs::path dir_;
    std::string savedPath_;
};

TEST_F(ShellOpenTest, HandsTheTargetAsOneArgument) {
    const auto record = dir_ / "asked";
    WriteFakeOpener("printf '%s|%s\\n' \"$#\" \"$1\" > '" + record.string() + ".part' && mv '" +
                        record.string() + ".part' '" + record.string() + "'",
                    fs::perms::owner_all);
    ASSERT_TRUE(OpenWithDefaultHandler("/tmp/a file; rm -rf x.pdf"));
    EXPECT_EQ(ReadWhenWritten(record), "1|/tmp/a file; rm -rf x.pdf");
}

TEST_F(ShellOpenTest, ReturnsWhileTheHandlerStillRuns) {
    const auto record = dir_ / "pid";
    WriteFakeOpener("echo $$ > '" + record.string() + ".part' && mv '" + record.string() +
                        ".part' '" + record.string() + "' && exec sleep 60",
                    fs::perms::owner_all);
    ASSERT_TRUE(OpenWithDefaultHandler("x.pdf"));
    const pid_t handler = static_cast<pid_t>(std::stol(ReadWhenWritten(record)));
    EXPECT_EQ(kill(handler, 0), 0) << "the handler had already ended";
    kill(handler, SIGTERM); // our own child's child, started by this test
}

// xdg-open's answer is waited for: a handler that says it cannot open the file is a failure
// with the cause in Italian (and its words stay off the terminal), one that ends well or is
// still showing the file when the wait is over is a success.
TEST_F(ShellOpenTest, WaitsForTheHandlersAnswer) {
    const struct {
        const char* body;
        bool shown;
        const char* cause;
    } cases[] = {
        {"echo 'xdg-open: no method available for opening' >&2; exit 3", false,
         "non c'è un programma adatto ad aprirlo"},
        {"exit 2", false, "il file non esiste"},
        {"exit 4", false, "il programma scelto non è riuscito ad aprirlo"},
        {"exit 1", false, "xdg-open è terminato con lo stato 1"},
        {"exit 0", true, ""},
        {"sleep 1; exit 3", false, "non c'è un programma adatto"},
        {"exec sleep 4", true, ""}, // a viewer run by xdg-open itself
    };
    for (const auto& c : cases) {
        WriteFakeOpener(c.body, fs::perms::owner_all);
        std::string error;
        EXPECT_EQ(OpenWithDefaultHandler("x.pdf", &error, std::chrono::milliseconds(1500)), c.shown)
            << c.body;
        EXPECT_NE(error.find(c.cause), std::string::npos) << c.body << ": " << error;
    }
}

TEST_F(ShellOpenTest, ReportsAMissingOrUnusableHandler) {
    setenv("PATH", (dir_ / "bin").c_str(), 1); // no real xdg-open either
    std::string error;
    EXPECT_FALSE(OpenWithDefaultHandler("x.pdf", &error));
    EXPECT_NE(error.find("xdg-open"), std::string::npos);

    // A file that is executable but cannot be run.
    const auto path = dir_ / "bin" / "xdg-open";
    std::ofstream(path) << "\177ELF garbage";
    fs::permissions(path, fs::perms::owner_all);
    error.clear();
    EXPECT_FALSE(OpenWithDefaultHandler("x.pdf", &error));
    EXPECT_FALSE(error.empty());
}

} // namespace
