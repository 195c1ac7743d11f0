#include "Generic.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            saved_ = old;
        }
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

// A fresh folder under the test's $TMPDIR.
class GenericTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        dir_ = fs::path(tmp ? tmp : "/tmp") /
               ("generic-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string Private() const {
        return (dir_ / ("almarion-" + std::to_string(geteuid()))).string();
    }
    fs::path dir_;
};

TEST_F(GenericTest, TempFolderIsCreatedPrivateUnderTmpdir) {
    ScopedEnv tmpdir("TMPDIR", dir_.string() + "/"); // a trailing "/" gives no "//"
    const std::string folder = TempFolderPath();
    EXPECT_EQ(folder, Private() + "/");
    struct stat st {};
    ASSERT_EQ(lstat(Private().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(TempFolderPath(), folder); // an existing safe folder is used again
}

TEST_F(GenericTest, ExistingFolderThatOthersCanReadButNotWriteIsUsed) {
    ScopedEnv tmpdir("TMPDIR", dir_.string());
    ASSERT_EQ(mkdir(Private().c_str(), 0700), 0);
    ASSERT_EQ(chmod(Private().c_str(), 0755), 0);
    EXPECT_EQ(TempFolderPath(), Private() + "/");
}

TEST_F(GenericTest, UnsafeFolderIsRefused) {
    ScopedEnv tmpdir("TMPDIR", dir_.string());
    const fs::path target = dir_ / "elsewhere";
    fs::create_directory(target);
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::replace);

    struct Plant {
        const char* what;
        void (*make)(const std::string& name, const fs::path& target);
    };
    const Plant plants[] = {
        {"symbolic link to a private folder",
         [](const std::string& name, const fs::path& t) { fs::create_directory_symlink(t, name); }},
        {"dangling symbolic link",
         [](const std::string& name, const fs::path& t) { fs::create_symlink(t / "none", name); }},
        {"group-writable folder",
         [](const std::string& name, const fs::path&) {
             mkdir(name.c_str(), 0700);
             chmod(name.c_str(), 0770);
         }},
        {"world-writable folder",
         [](const std::string& name, const fs::path&) {
             mkdir(name.c_str(), 0700);
             chmod(name.c_str(), 0707);
         }},
        {"sticky world-writable folder",
         [](const std::string& name, const fs::path&) {
             mkdir(name.c_str(), 0700);
             chmod(name.c_str(), 01777);
         }},
        {"regular file",
         [](const std::string& name, const fs::path&) { std::ofstream(name) << "x"; }},
    };
    for (const Plant& p : plants) {
        p.make(Private(), target);
        EXPECT_EQ(TempFolderPath(), "") << p.what;
        fs::remove(Private());
    }
    // The symbolic link's target was left alone.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_all);
}

TEST_F(GenericTest, FolderOwnedBySomeoneElseIsRefused) {
    ScopedEnv tmpdir("TMPDIR", dir_.string());
    ASSERT_EQ(mkdir(Private().c_str(), 0700), 0);
    if (chown(Private().c_str(), geteuid() + 12345, static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "cannot give a folder to another user without root";
    }
    EXPECT_EQ(TempFolderPath(), "");
}

TEST_F(GenericTest, MissingTmpdirGivesNoFolder) {
    {
        ScopedEnv tmpdir("TMPDIR", (dir_ / "missing").string());
        EXPECT_EQ(TempFolderPath(), "");
        EXPECT_FALSE(fs::exists(dir_ / "missing"));
    }
}

TEST(ProgramFolderPath, FolderOfTheRunningExecutable) {
    const std::string folder = ProgramFolderPath();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(fs::path(folder), fs::read_symlink("/proc/self/exe").parent_path() / "");
    EXPECT_TRUE(FileExists(folder + fs::read_symlink("/proc/self/exe").filename().string()));
}

TEST_F(GenericTest, FileExistsOnlyForFiles) {
    const std::string file = (dir_ / "file.txt").string();
    std::ofstream(file) << "x";
    fs::create_directory(dir_ / "folder");
    fs::create_symlink(file, dir_ / "link");
    fs::create_symlink(dir_ / "none", dir_ / "dangling");
    fs::create_directory_symlink(dir_ / "folder", dir_ / "folderlink");

    const std::pair<std::string, bool> cases[] = {
        {file, true},
        {(dir_ / "link").string(), true},
        {(dir_ / "folder").string(), false},
        {(dir_ / "folderlink").string(), false},
        {(dir_ / "dangling").string(), false},
        {(dir_ / "none").string(), false},
        {file + "/", false},
        {file + std::string(1, '\0') + "x", false},
        {"", false},
        {std::string(5000, 'a'), false},
    };
    for (const auto& [path, exists] : cases) {
        EXPECT_EQ(FileExists(path), exists) << path.substr(0, 200);
    }
}

TEST(ConfigFolderPath, XdgConfigHomeElseHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        const char* expected;
    };
    const Case cases[] = {
        {"/cfg", "/home/u", "/cfg/almarion/"},
        {"/cfg/", "/home/u", "/cfg/almarion/"},
        {"", "/home/u", "/home/u/.config/almarion/"},
        {std::nullopt, "/home/u", "/home/u/.config/almarion/"},
        {std::nullopt, "/home/u/", "/home/u/.config/almarion/"},
        {"relative/cfg", "/home/u", "/home/u/.config/almarion/"}, // not absolute: ignored
        {"/", "/home/u", "/almarion/"},
    };
    for (const Case& c : cases) {
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(ConfigFolderPath(), c.expected) << c.xdg.value_or("(unset)");
    }
}

TEST_F(GenericTest, ShiftFileFromTheConfigurationFolder) {
    if (FileExists(ProgramFolderPath() + "Turno.txt")) {
        GTEST_SKIP() << "the program folder holds a shift file";
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", dir_.string());
    EXPECT_EQ(ShiftFilePath(), "");
    fs::create_directories(dir_ / "almarion" / "Turno.txt");
    EXPECT_EQ(ShiftFilePath(), "") << "a folder is no shift file";
    fs::remove(dir_ / "almarion" / "Turno.txt");
    std::ofstream(dir_ / "almarion" / "Turno.txt") << "1;A;";
    EXPECT_EQ(ShiftFilePath(), (dir_ / "almarion" / "Turno.txt").string());
}

} // namespace
