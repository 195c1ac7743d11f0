/*
 * Tests for the helpers that locate the program's folders and files: the private temporary folder
 * under TMPDIR (including how links, plain files, other users' folders and folders others can
 * write are handled), the executable's folder, FileExists, the configuration folder and the shift
 * file. Each GenericTest gets a fresh TempFolder. The folder the helpers should choose is
 * Private(), "almarion-" plus the effective uid, inside that TempFolder. ScopedEnv points TMPDIR,
 * XDG_CONFIG_HOME or HOME at the test's folder for one test or one loop pass. It restores the
 * earlier value when it goes out of scope, so no test leaks its environment into the next.
 */
#include "../TempFolder.h"
#include "Generic.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // A nullopt value unsets the variable; any earlier value is saved first so that the destructor
    // can restore it, or unset the variable again.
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
    // Only the pointer is kept, so the name must outlive the object; every caller passes a string
    // literal.
    const char* name_;
    std::optional<std::string> saved_;
};

// A fresh folder under the test's $TMPDIR.
class GenericTest : public ::testing::Test {
protected:
    // This path has no trailing slash; the folder functions return it with one, which is why the
    // checks append "/".
    std::string Private() const {
        return (dir_ / ("almarion-" + std::to_string(geteuid()))).string();
    }
    testsupport::TempFolder folder_{"generic"};
    const fs::path& dir_ = folder_.path();
};

TEST_F(GenericTest, TempFolderIsCreatedPrivateUnderTmpdir) {
    ScopedEnv tmpdir("TMPDIR", dir_.string() + "/"); // a trailing "/" gives no "//"
    const std::string folder = TempFolderPath();
    EXPECT_EQ(folder, Private() + "/");
    // lstat does not follow links, so this proves a real directory with mode exactly 0700, owned
    // by the effective user.
    struct stat st {};
    ASSERT_EQ(lstat(Private().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
    EXPECT_EQ(TempFolderPath(), folder); // an existing safe folder is used again
}

TEST_F(GenericTest, ExistingFolderThatOthersCanReadButNotWriteIsUsed) {
    ScopedEnv tmpdir("TMPDIR", dir_.string());
    // mkdir's mode is narrowed by the umask, so the folder is made 0700 and then chmod'ed; 0755
    // lets others read but not write, and such a folder is used as it is.
    ASSERT_EQ(mkdir(Private().c_str(), 0700), 0);
    ASSERT_EQ(chmod(Private().c_str(), 0755), 0);
    EXPECT_EQ(TempFolderPath(), Private() + "/");
}

// What is at the private folder's name decides: a link, another user's folder or a file is
// never used, and the person is told why; a folder of ours that others may write is put
// back to 0700 and used.
TEST_F(GenericTest, UnsafeFolderIsRefusedAndOurOwnIsRepaired) {
    ScopedEnv tmpdir("TMPDIR", dir_.string());
    const fs::path target = dir_ / "elsewhere";
    fs::create_directory(target);
    // The target is 0700, so the final check shows whether a repair reached through the link.
    fs::permissions(target, fs::perms::owner_all, fs::perm_options::replace);

    struct Plant {
        const char* what;
        void (*make)(const std::string& name, const fs::path& target);
        const char* refusal; // "" when the folder is repaired and used
    };
    // Each plant is made at Private(), checked, and removed at the end of its pass, so every pass
    // starts with nothing at that name.
    const Plant plants[] = {
        {"symbolic link to a private folder",
         [](const std::string& name, const fs::path& t) { fs::create_directory_symlink(t, name); },
         "è un collegamento simbolico"},
        {"dangling symbolic link",
         [](const std::string& name, const fs::path& t) { fs::create_symlink(t / "none", name); },
         "è un collegamento simbolico"},
        {"regular file",
         [](const std::string& name, const fs::path&) { std::ofstream(name) << "x"; },
         "non è una cartella"},
        {"group-writable folder",
         [](const std::string& name, const fs::path&) {
             // chmod after mkdir for the same umask reason; these folders are ours, so the
             // function must narrow them back to 0700 and use them.
             mkdir(name.c_str(), 0700);
             chmod(name.c_str(), 0770);
         },
         ""},
        {"world-writable folder",
         [](const std::string& name, const fs::path&) {
             mkdir(name.c_str(), 0700);
             chmod(name.c_str(), 0707);
         },
         ""},
        {"sticky world-writable folder",
         [](const std::string& name, const fs::path&) {
             mkdir(name.c_str(), 0700);
             chmod(name.c_str(), 01777);
         },
         ""},
    };
    for (const Plant& p : plants) {
        SCOPED_TRACE(p.what);
        p.make(Private(), target);
        std::string problem;
        const std::string folder = TempFolderPath(&problem);
        // A refusal gives an empty path and a problem text naming both the path and the reason.
        if (*p.refusal != '\0') {
            EXPECT_EQ(folder, "");
            EXPECT_NE(problem.find(Private()), std::string::npos) << problem;
            EXPECT_NE(problem.find(p.refusal), std::string::npos) << problem;
        } else {
            EXPECT_EQ(folder, Private() + "/");
            // Equality with owner_all also proves that the sticky bit of 01777 was cleared, since
            // it is part of the permissions compared.
            EXPECT_EQ(fs::status(Private()).permissions(), fs::perms::owner_all);
        }
        // fs::remove deletes a link itself, never its target.
        fs::remove(Private());
    }
    // The symbolic link's target was left alone.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_all);
}

// A folder of ours that others could write may hold what they put there: once it is closed
// again, their entries, every link, a second name of one of our files and anything that is
// not a plain file are gone, and what they lead to is untouched; our own files stay.
TEST_F(GenericTest, WhatOthersCouldPlantInOurOpenFolderIsRemoved) {
    ScopedEnv tmpdir("TMPDIR", dir_.string());
    const bool root = geteuid() == 0;
    const fs::path victim = dir_ / "prezioso.txt";
    std::ofstream(victim) << "da non perdere";
    const fs::path folder = Private();
    fs::create_directory(folder);
    // 01777 lets others write into the folder, so every entry below counts as one they might have
    // planted.
    chmod(folder.c_str(), 01777);
    // A link to the victim, a second name for it (its link count becomes 2) and a FIFO sit under
    // output names; Anteprima.pdf is the one plain file of ours that must survive.
    fs::create_symlink(victim, folder / "Almarion.pdf");
    fs::create_hard_link(victim, folder / "Turno_Guida.htm");
    mkfifo((folder / "Test.pdf").c_str(), 0666);
    std::ofstream(folder / "Anteprima.pdf") << "nostro";
    std::vector<std::string> removed = {"Almarion.pdf", "Turno_Guida.htm", "Test.pdf"};
    // Only root can give files to another user id, so this case, and changing the link's own owner
    // with lchown, runs only as root.
    if (root) {
        std::ofstream(folder / "Stampa.pdf") << "altrui";
        lchown((folder / "Stampa.pdf").c_str(), 65534, 65534);
        lchown((folder / "Almarion.pdf").c_str(), 65534, 65534);
        removed.push_back("Stampa.pdf");
    }

    // The call closes the folder to 0700 and cleans it out.
    EXPECT_EQ(TempFolderPath(), Private() + "/");
    EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
    for (const std::string& name : removed) {
        // symlink_status does not follow links, so a link left behind counts as existing even when
        // its target is missing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(folder / name))) << name;
    }
    EXPECT_TRUE(fs::exists(folder / "Anteprima.pdf"));
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "da non perdere");
    // A link count back at 1, with the content intact, means the second name was unlinked and the
    // victim's data was neither written nor removed.
    EXPECT_EQ(fs::hard_link_count(victim), 1u);
}

TEST_F(GenericTest, FolderOwnedBySomeoneElseIsRefused) {
    ScopedEnv tmpdir("TMPDIR", dir_.string());
    ASSERT_EQ(mkdir(Private().c_str(), 0700), 0);
    // An unprivileged chown to another uid fails, so without root the test is skipped rather than
    // failed.
    if (chown(Private().c_str(), geteuid() + 12345, static_cast<gid_t>(-1)) != 0) {
        GTEST_SKIP() << "cannot give a folder to another user without root";
    }
    std::string problem;
    EXPECT_EQ(TempFolderPath(&problem), "");
    EXPECT_NE(problem.find("appartiene a un altro utente"), std::string::npos) << problem;
}

// A $TMPDIR that cannot hold the folder gives way to the fallback (/tmp), never to the
// current folder.
TEST_F(GenericTest, UnusableTmpdirFallsBack) {
    const fs::path fallback = dir_ / "fallback";
    fs::create_directory(fallback);
    std::ofstream(dir_ / "file") << "x";
    const fs::path closed = dir_ / "closed";
    fs::create_directory(closed);
    // The owner keeps read and search but loses write, so nothing can be created inside.
    fs::permissions(closed, fs::perms::owner_read | fs::perms::owner_exec,
                    fs::perm_options::replace);
    const std::string own = "almarion-" + std::to_string(geteuid()) + "/";
    struct Base {
        const char* what;
        std::string base;
    };
    std::vector<Base> bases = {{"unset", ""},
                               {"relative", "relative"},
                               {"missing", (dir_ / "missing").string()},
                               {"a file", (dir_ / "file").string()}};
    if (geteuid() != 0) { // root may write anywhere
        bases.push_back({"not writable", closed.string()});
    }
    // PrivateTempFolder is called directly with each unusable base; every one must give the
    // fallback's own folder, with a trailing slash, and an empty problem text.
    for (const Base& b : bases) {
        std::string problem;
        EXPECT_EQ(PrivateTempFolder(b.base, fallback.string(), &problem), (fallback / own).string())
            << b.what;
        EXPECT_EQ(problem, "") << b.what;
    }
    // Nothing is created for a missing base, and nothing for a relative one in the current folder.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    EXPECT_FALSE(fs::exists("relative"));
    // Write permission is restored so that the TempFolder can remove this subfolder; its
    // destructor reopens only the top folder.
    fs::permissions(closed, fs::perms::owner_all, fs::perm_options::replace);
}

TEST(ProgramFolderPath, FolderOfTheRunningExecutable) {
    const std::string folder = ProgramFolderPath();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // parent_path() / "" adds the trailing separator, so the paths match only if ProgramFolderPath
    // ends in "/".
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

    // Links to files count; links to folders and dangling links do not. A slash after a file name,
    // an empty name and a 5000-character name must all be false. So must a NUL inside the name,
    // even though the part before it is a real file.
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
        // Only the first 200 characters go into a failure message.
        EXPECT_EQ(FileExists(path), exists) << path.substr(0, 200);
    }
}

TEST(ConfigFolderPath, XdgConfigHomeElseHome) {
    struct Case {
        std::optional<std::string> xdg;
        std::optional<std::string> home;
        const char* expected;
    };
    // An absolute XDG_CONFIG_HOME wins; an empty, unset or relative one falls back to
    // HOME/.config. A trailing slash never doubles, and "/" gives /almarion/.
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
        // Both variables are set for each pass and restored when the pass ends.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(ConfigFolderPath(), c.expected) << c.xdg.value_or("(unset)");
    }
}

TEST_F(GenericTest, ShiftFileFromTheConfigurationFolder) {
    // A Turno.txt beside the executable would change the expected results, so the test skips in
    // that case.
    if (FileExists(ProgramFolderPath() + "Turno.txt")) {
        GTEST_SKIP() << "the program folder holds a shift file";
    }
    ScopedEnv xdg("XDG_CONFIG_HOME", dir_.string());
    EXPECT_EQ(ShiftFilePath(), "");
    // A folder named Turno.txt must not count as the shift file.
    fs::create_directories(dir_ / "almarion" / "Turno.txt");
    EXPECT_EQ(ShiftFilePath(), "") << "a folder is no shift file";
    fs::remove(dir_ / "almarion" / "Turno.txt");
    std::ofstream(dir_ / "almarion" / "Turno.txt") << "1;A;";
    EXPECT_EQ(ShiftFilePath(), (dir_ / "almarion" / "Turno.txt").string());
}

} // namespace
