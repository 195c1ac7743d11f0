/*
 * Tests the process helpers by running real child processes in a throwaway folder named after this
 * process's pid. The lookup fixture points PATH, XDG_DATA_HOME, XDG_DATA_DIRS and HOME at that
 * folder, writes a fake xdg-mime script and desktop entries, and restores the saved variables in
 * TearDown. The kill fixture copies /bin/cat under chosen names and starts each copy reading a
 * pipe the test holds open, so the copy keeps its command line and open files until a signal ends
 * it. Each kill test then checks which children ended by SIGTERM and which still run.
 */
#include "processt.h"

#include "ProcessScan.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The lookup's answer whenever no usable program can be named; each test compares the whole string
// exactly.
const std::string kNoAssociation = "Errore Nessuna associazione";

// The pid keeps parallel test processes apart, e.g. "processt-find" in pid 4242 gives
// /tmp/processt-find-4242; an empty TMPDIR falls back to /tmp just as an unset one does.
fs::path TestFolder(const std::string& name) {
    const char* tmp = std::getenv("TMPDIR");
    return fs::path(tmp && *tmp ? tmp : "/tmp") / (name + "-" + std::to_string(getpid()));
}

// Parent folders are made first so that a nested path can be written in one call; the temporary
// stream is closed at the end of the statement, so the file is complete before the next line runs.
void WriteFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// owner_all replaces the mode with read, write and execute for the owner, which is what lets PATH
// lookup and exec run the script.
void WriteScript(const fs::path& path, const std::string& body) {
    WriteFile(path, "#!/bin/sh\n" + body + "\n");
    fs::permissions(path, fs::perms::owner_all);
}

// ---------------------------------------------------------------------------------------------

struct FileNameCase {
    const char* path;
    const char* name;
};

TEST(FileNamePart, TakesTheTextAfterTheLastSlash) {
    const FileNameCase cases[] = {
        {"/usr/bin/evince", "evince"},
        {"evince", "evince"},
        {"/tmp/", ""},
        {"/", ""},
        {"", ""},
        {"a/b/Lettore Pdf", "Lettore Pdf"},
        {"C:\\Programmi\\Lettore.exe", "C:\\Programmi\\Lettore.exe"}, // no separator here
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileNamePart(c.path), c.name) << "path " << c.path;
    }
}

// ---------------------------------------------------------------------------------------------

// A private PATH, XDG_DATA_HOME and XDG_DATA_DIRS for the life of the fixture, so that only
// the fake xdg-mime and desktop entries written by the test are found.
class FindAssociatedProgramTest : public ::testing::Test {
protected:
    // Leftovers of an earlier run with the same pid are removed first; for each variable the
    // fixture records whether it was unset (nullopt), so TearDown can unset it instead of setting
    // it to an empty value.
    void SetUp() override {
        dir_ = TestFolder("processt-find");
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        for (const char* name : {"PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS", "HOME"}) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        // The fake bin comes first, but /usr/bin and /bin stay so the fake scripts still find
        // printf, echo, sleep and yes.
        setenv("PATH", (bin() + ":/usr/bin:/bin").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ / "home").c_str(), 1);
        // Two system folders in a fixed order, so the precedence test can show that the first one
        // wins over the second.
        setenv("XDG_DATA_DIRS",
               ((dir_ / "system1").string() + ":" + (dir_ / "system2").string()).c_str(), 1);
        // HOME moves too, so the ~/.local/share fallback also lands inside the test folder.
        setenv("HOME", dir_.c_str(), 1);
        document_ = (dir_ / "docs" / "Test.pdf").string();
        WriteFile(document_, "%PDF-1.3\n");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        fs::remove_all(dir_);
    }
    std::string bin() const { return (dir_ / "bin").string(); }
    // A fake xdg-mime that records its arguments and prints `output`.
    void FakeXdgMime(const std::string& output, int status = 0) {
        // The fake writes its arguments, joined by spaces, to dir_/asked, then prints `output`
        // with no newline added, so each case decides on a trailing newline itself; `status` lets
        // a failing xdg-mime be played.
        WriteScript(dir_ / "bin" / "xdg-mime", "echo \"$*\" > '" + (dir_ / "asked").string() +
                                                   "'\nprintf '%s' '" + output + "'\nexit " +
                                                   std::to_string(status));
    }
    // A fake program only has to exist and be executable on PATH to be found; it is never expected
    // to run.
    void FakeProgram(const std::string& name) { WriteScript(dir_ / "bin" / name, "exit 0"); }
    // Paths are relative to dir_, so "home/applications/..." lands under the fake XDG_DATA_HOME
    // and "system1/..." under the first data folder.
    void Entry(const fs::path& path, const std::string& content) {
        WriteFile(dir_ / path, content);
    }

    fs::path dir_;
    std::string document_;
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST_F(FindAssociatedProgramTest, TellsAMissingDocumentOrFolder) {
    FakeProgram("FakeViewer");
    FakeXdgMime("fake.desktop\n");
    Entry("home/applications/fake.desktop", "[Desktop Entry]\nExec=FakeViewer %f\n");
    // A folder carrying a document's name must count as a missing file, not as a found one.
    fs::create_directories(dir_ / "docs" / "folder.pdf");
    const struct {
        std::string path;
        const char* answer;
    } cases[] = {
        {(dir_ / "docs" / "Almarion.pdf").string(), "Errore File non trovato"},
        {(dir_ / "docs" / "folder.pdf").string(), "Errore File non trovato"},
        {"", "Errore File non trovato"},
        {(dir_ / "nowhere" / "Test.pdf").string(), "Errore Percorso non trovato"},
        {document_ + "/Test.pdf", "Errore Percorso non trovato"}, // a file used as a folder
    };
    // A missing name in an existing folder gives one answer; a missing folder, or a path that goes
    // through a regular file, gives the other.
    for (const auto& c : cases) {
        EXPECT_EQ(FindAssociatedProgram(c.path), c.answer) << "path " << c.path;
    }
}

TEST_F(FindAssociatedProgramTest, FindsTheProgramOfTheDefaultDesktopEntry) {
    FakeProgram("FakeViewer");
    FakeXdgMime("almarion-fake.desktop\n");
    // Only the Exec of the [Desktop Entry] group counts: the comment line, Name, TryExec and the
    // action group's Exec must not change the answer.
    Entry("home/applications/almarion-fake.desktop",
          "# a comment\n[Desktop Entry]\nName=Fake\nTryExec=FakeViewer\nExec=FakeViewer %U\n"
          "[Desktop Action New]\nExec=SomethingElse\n");
    // The answer is the program's full path, resolved through PATH.
    EXPECT_EQ(FindAssociatedProgram(document_), bin() + "/FakeViewer");
    std::ifstream asked(dir_ / "asked");
    std::string line;
    std::getline(asked, line);
    // Checks what xdg-mime was asked, read back from the file the fake wrote.
    EXPECT_EQ(line, "query default application/pdf");
}

// A web browser shows other pages too: the lookup tells it, so that it is never ended.
TEST_F(FindAssociatedProgramTest, TellsAWebBrowserEntry) {
    FakeProgram("FakeBrowser");
    FakeXdgMime("almarion-browser.desktop\n");
    const std::pair<const char*, bool> cases[] = {{"Network;WebBrowser;", true},
                                                  {"Office;Viewer;", false}};
    for (const auto& [categories, browser] : cases) {
        Entry("home/applications/almarion-browser.desktop",
              std::string("[Desktop Entry]\nExec=FakeBrowser %U\nCategories=") + categories + "\n");
        // The flag starts as the opposite of the expected value, so the check proves the call
        // writes it in both cases.
        bool webBrowser = !browser;
        EXPECT_EQ(FindAssociatedProgram(document_, std::chrono::seconds(5), &webBrowser),
                  bin() + "/FakeBrowser");
        EXPECT_EQ(webBrowser, browser) << categories;
    }
}

TEST_F(FindAssociatedProgramTest, ReadsTheExecLineAsDesktopEntriesWriteIt) {
    FakeProgram("FakeViewer");
    FakeProgram("Fake Viewer");
    const struct {
        std::string exec;
        std::string program;
    } cases[] = {
        {"Exec=FakeViewer", bin() + "/FakeViewer"},
        {"Exec = FakeViewer --preview %f", bin() + "/FakeViewer"},
        {"Exec=\"Fake Viewer\" %F", bin() + "/Fake Viewer"},
        {"Exec=\"Fake\\sViewer\" %u", bin() + "/Fake Viewer"},
        {"Exec=env GDK_BACKEND=x11 LANG=it_IT.UTF-8 FakeViewer %U", bin() + "/FakeViewer"},
        {"Exec=" + bin() + "/FakeViewer %U", bin() + "/FakeViewer"},
        {"Exec=\"" + bin() + "/Fake Viewer\"", bin() + "/Fake Viewer"},
    };
    // The id is printed without a trailing newline here, and must still be accepted.
    FakeXdgMime("fake.desktop");
    for (const auto& c : cases) {
        // Each case rewrites the same entry, so only the Exec line changes between cases. The
        // cases cover spaces around '=', a quoted name, the \s escape, an env prefix with
        // assignments to skip, and absolute paths.
        Entry("home/applications/fake.desktop", "[Desktop Entry]\n" + c.exec + "\n");
        EXPECT_EQ(FindAssociatedProgram(document_), c.program) << c.exec;
    }
}

TEST_F(FindAssociatedProgramTest, LooksThroughTheDataFoldersInOrder) {
    FakeProgram("First");
    FakeProgram("Second");
    FakeProgram("Third");
    FakeXdgMime("vendor-fake.desktop");

    Entry("system2/applications/vendor-fake.desktop", "[Desktop Entry]\nExec=Third\n");
    // Only the second system folder holds the entry, so its program, Third, is found.
    EXPECT_EQ(FindAssociatedProgram(document_), bin() + "/Third");

    // "vendor-fake.desktop" may live in a vendor subfolder.
    Entry("system1/applications/vendor/fake.desktop", "[Desktop Entry]\nExec=Second\n");
    // The id "vendor-fake.desktop" also matches vendor/fake.desktop, and the first system folder
    // now wins over the second.
    EXPECT_EQ(FindAssociatedProgram(document_), bin() + "/Second");

    Entry("home/applications/vendor-fake.desktop", "[Desktop Entry]\nExec=First\n");
    // The user's folder wins over both system folders.
    EXPECT_EQ(FindAssociatedProgram(document_), bin() + "/First");

    // Without XDG_DATA_HOME the user's entries are in ~/.local/share.
    unsetenv("XDG_DATA_HOME");
    // The entry naming First, under the fake XDG_DATA_HOME, is no longer searched; Third in
    // ~/.local/share must win over Second in the first system folder.
    Entry(".local/share/applications/vendor-fake.desktop", "[Desktop Entry]\nExec=Third\n");
    EXPECT_EQ(FindAssociatedProgram(document_), bin() + "/Third");
}

TEST_F(FindAssociatedProgramTest, AnswersNoAssociationWhenNothingUsableIsNamed) {
    FakeProgram("FakeViewer");
    const struct {
        const char* what;
        std::string xdgMimeOutput;
        int status;
        std::string entry; // of "fake.desktop" in the user's folder; "" for none
    } cases[] = {
        {"silent xdg-mime", "", 0, "[Desktop Entry]\nExec=FakeViewer\n"},
        {"empty line", "\n", 0, "[Desktop Entry]\nExec=FakeViewer\n"},
        {"failing xdg-mime", "fake.desktop\n", 3, "[Desktop Entry]\nExec=FakeViewer\n"},
        {"no such entry", "other.desktop\n", 0, "[Desktop Entry]\nExec=FakeViewer\n"},
        {"a path, not an id", "../applications/fake.desktop\n", 0,
         "[Desktop Entry]\nExec=FakeViewer\n"},
        {"not a desktop id", "FakeViewer\n", 0, "[Desktop Entry]\nExec=FakeViewer\n"},
        {"program not on PATH", "fake.desktop\n", 0, "[Desktop Entry]\nExec=NoSuchViewer %U\n"},
        {"relative program path", "fake.desktop\n", 0, "[Desktop Entry]\nExec=bin/FakeViewer\n"},
        {"missing TryExec", "fake.desktop\n", 0,
         "[Desktop Entry]\nTryExec=NoSuchViewer\nExec=FakeViewer\n"},
        {"hidden entry", "fake.desktop\n", 0, "[Desktop Entry]\nExec=FakeViewer\nHidden=true\n"},
        {"no Exec", "fake.desktop\n", 0, "[Desktop Entry]\nName=Fake\n"},
        {"Exec of another group", "fake.desktop\n", 0, "[Desktop Action X]\nExec=FakeViewer\n"},
        {"field code only", "fake.desktop\n", 0, "[Desktop Entry]\nExec=%U\n"},
    };
    // Each case rewrites both the fake and the entry, so nothing carries over from the case
    // before. Ids with a path part, names without the .desktop suffix, Exec programs not on PATH
    // or given by relative path, a missing TryExec program, Hidden=true and an Exec holding only a
    // field code must all give no association.
    for (const auto& c : cases) {
        FakeXdgMime(c.xdgMimeOutput, c.status);
        Entry("home/applications/fake.desktop", c.entry);
        EXPECT_EQ(FindAssociatedProgram(document_), kNoAssociation) << c.what;
    }
}

TEST_F(FindAssociatedProgramTest, AnswersNoAssociationWithoutXdgMime) {
    // PATH is only the fake bin, so no real xdg-mime can be found.
    setenv("PATH", bin().c_str(), 1);
    EXPECT_EQ(FindAssociatedProgram(document_), kNoAssociation);
    // Not executable.
    WriteFile(dir_ / "bin" / "xdg-mime", "#!/bin/sh\necho fake.desktop\n");
    // WriteFile sets no execute bit, so the file is found by name but cannot be run.
    EXPECT_EQ(FindAssociatedProgram(document_), kNoAssociation);
}

TEST_F(FindAssociatedProgramTest, GivesUpOnAHangingOrEndlessXdgMime) {
    // The script becomes the sleeping process; after the call it must be gone, not left
    // behind waiting.
    const fs::path pidFile = dir_ / "pid";
    // exec makes the sleeping process the same pid the script wrote, so the test can check on it
    // afterwards.
    WriteScript(dir_ / "bin" / "xdg-mime", "echo $$ > '" + pidFile.string() + "'\nexec sleep 60");
    EXPECT_EQ(FindAssociatedProgram(document_, 200ms), kNoAssociation);
    std::ifstream in(pidFile);
    pid_t hung = 0;
    ASSERT_TRUE(in >> hung);
    // Signal 0 only checks existence; a process that had ended but was not yet waited for would
    // still answer 0, so -1 shows it was both ended and reaped.
    EXPECT_EQ(kill(hung, 0), -1) << "the hanging xdg-mime is still there";

    // Endless output is cut off as well.
    WriteScript(dir_ / "bin" / "xdg-mime", "exec yes fake.desktop");
    // `yes` never stops writing, so only a limit in the call can end the read.
    EXPECT_EQ(FindAssociatedProgram(document_, 5s), kNoAssociation);
}

// ---------------------------------------------------------------------------------------------

// Starts copies of /bin/cat as the test's own children: "cat - <args>" blocks reading its
// standard input, a pipe that the test holds, so each child keeps its command line until the
// test ends it. The documents are files in the test's own folder, so that no real viewer of
// the user can match.
class KillProcessByNameTest : public ::testing::Test {
protected:
    // pid becomes -1 once the child has been reaped, so TearDown skips it; input is the write end
    // of the child's standard input.
    struct Child {
        pid_t pid = -1;
        int input = -1;
    };

    void SetUp() override {
        dir_ = TestFolder("processt-kill");
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        // Every name runs the same cat, so only the process name differs between children; sh and
        // python3 are there to check the interpreter rule.
        for (const char* name : {"FakeViewer", "OtherProgram", "xFakeViewer",
                                 "FakeViewer-thumbnailer", "sh", "python3"}) {
            fs::copy_file("/bin/cat", dir_ / "bin" / name);
        }
        // The space in "my docs" is exercised by arguments and by the file address with %20;
        // Other.pdf is deliberately left out of documents_.
        documents_ = {(dir_ / "my docs" / "Almarion.pdf").string(),
                      (dir_ / "my docs" / "Test.pdf").string()};
        for (const auto& document : documents_) {
            WriteFile(document, "%PDF-1.3\n");
        }
        WriteFile(dir_ / "my docs" / "Other.pdf", "%PDF-1.3\n");
    }

    void TearDown() override {
        // Children still running are killed and reaped so none outlives the test; the pipe is
        // closed even for children already reaped.
        for (Child& child : children_) {
            if (child.pid > 0) {
                kill(child.pid, SIGKILL); // our own child
                waitpid(child.pid, nullptr, 0);
            }
            close(child.input);
        }
        fs::remove_all(dir_);
    }

    // Starts bin/<program> with `arguments` after "-", in `folder`, with `openDocument` (if
    // any) open as descriptor 3; returns once the program runs.
    Child& Start(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& openDocument = "", const fs::path& folder = "/") {
        const std::string path = (dir_ / "bin" / program).string();
        // The "-" makes cat read its standard input first, where it blocks, while the remaining
        // arguments stay visible on its command line.
        std::vector<std::string> words = {path, "-"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);

        int input[2];
        int started[2];
        // Both pipes are close-on-exec: the child's copy of started[1] disappears at a successful
        // exec, which is what the parent's read waits for.
        EXPECT_EQ(pipe2(input, O_CLOEXEC), 0);
        EXPECT_EQ(pipe2(started, O_CLOEXEC), 0);
        // The document is opened without close-on-exec because it must survive exec as descriptor
        // 3.
        const int document = openDocument.empty() ? -1 : open(openDocument.c_str(), O_RDONLY);
        const int devnull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        const pid_t pid = fork();
        if (pid == 0) {
            // dup2 clears close-on-exec on the new descriptor, so stdin and stdout survive exec
            // while the original pipe descriptors close.
            dup2(input[0], STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            if (document >= 0) {
                dup2(document, 3);
            }
            // Running in `folder` makes relative arguments resolve there; if chdir or exec fails,
            // the child exits with 127 instead of running test code.
            if (chdir(folder.c_str()) == 0) {
                execv(path.c_str(), argv.data());
            }
            _exit(127);
        }
        // The parent keeps only input[1] open, so cat never sees end of file and keeps running.
        close(input[0]);
        // The parent's own write end must be closed first, or the read below would never see end
        // of file.
        close(started[1]);
        close(devnull);
        if (document >= 0) {
            close(document);
        }
        char ignored;
        // Retried on EINTR; end of file comes from a successful exec or from the child's _exit.
        while (read(started[0], &ignored, 1) < 0 && errno == EINTR) {
        } // end of file: exec has happened
        close(started[0]);
        // The list keeps the returned reference valid as later children are added.
        children_.push_back({pid, input[1]});
        return children_.back();
    }

    // WNOHANG returns 0 only while the child is still running; for an ended child it reaps it.
    static bool StillRuns(const Child& child) { return waitpid(child.pid, nullptr, WNOHANG) == 0; }

    // Waits (bounded) for the child to end; true when SIGTERM ended it.
    static bool EndedBySigterm(Child& child) {
        // Polls at most 1000 times, 10 ms apart, so about ten seconds.
        int status = 0;
        for (int i = 0; i < 1000; ++i) {
            const pid_t waited = waitpid(child.pid, &status, WNOHANG);
            if (waited == child.pid) {
                // Marked as reaped so TearDown neither signals nor waits for it again.
                child.pid = -1;
                return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    fs::path dir_;
    std::vector<std::string> documents_;
    std::list<Child> children_; // references stay valid as children are added
};

TEST_F(KillProcessByNameTest, EndsTheViewerOfTheCalendarAndNothingElse) {
    Child& other = Start("OtherProgram", {documents_[0]});
    Child& unrelated = Start("FakeViewer", {(dir_ / "my docs" / "Other.pdf").string()});
    Child& viewer = Start("FakeViewer", {documents_[0]});

    // An unknown name and an empty name must end nothing at all.
    KillProcessByName("NoSuchViewer", documents_);
    KillProcessByName("", documents_);
    EXPECT_TRUE(StillRuns(other));
    EXPECT_TRUE(StillRuns(unrelated));
    EXPECT_TRUE(StillRuns(viewer));

    // unrelated holds Other.pdf, which is not in documents_, so only viewer may end.
    KillProcessByName("FakeViewer", documents_);
    EXPECT_TRUE(EndedBySigterm(viewer));
    EXPECT_TRUE(StillRuns(other)) << "a program of another name was ended";
    EXPECT_TRUE(StillRuns(unrelated)) << "a viewer of another document was ended";
}

TEST_F(KillProcessByNameTest, EndsEveryMatchingViewer) {
    Child& first = Start("FakeViewer", {documents_[1]});
    Child& second = Start("FakeViewer", {documents_[0]});
    Child& third = Start("FakeViewer", {documents_[0]});

    // Two children hold the same document and one holds the other; all three must end.
    KillProcessByName("FakeViewer", documents_);
    EXPECT_TRUE(EndedBySigterm(first));
    EXPECT_TRUE(EndedBySigterm(second));
    EXPECT_TRUE(EndedBySigterm(third));
}

// Only the exact name ends a process; a shell or interpreter name ends nothing, as it is
// what a desktop entry starts first, not the viewer.
TEST_F(KillProcessByNameTest, MatchesTheExactNameAndNeverAShell) {
    const struct {
        const char* name;    // asked to end
        const char* running; // holds the calendar
        bool ended;
    } cases[] = {
        {"FakeViewer", "FakeViewer", true},
        {"Viewer", "FakeViewer", false},
        {"fakeviewer", "FakeViewer", false},
        {"FakeViewer", "xFakeViewer", false},
        {"FakeViewer", "FakeViewer-thumbnailer", false},
        {"sh", "sh", false},
        {"python3", "python3", false},
    };
    for (const auto& c : cases) {
        // A new child starts for each case and cases that should end nothing leave theirs running.
        // Matching is exact and case-sensitive, never on a prefix or suffix, and sh and python3
        // are refused even on an exact name.
        Child& process = Start(c.running, {documents_[0]});
        KillProcessByName(c.name, documents_);
        if (c.ended) {
            EXPECT_TRUE(EndedBySigterm(process)) << c.name << " / " << c.running;
        } else {
            EXPECT_TRUE(StillRuns(process)) << c.name << " / " << c.running;
        }
    }
    for (const char* name :
         {"sh", "bash", "dash", "python3", "python3.11", "perl", "env", "flatpak"}) {
        EXPECT_TRUE(processt_detail::IsInterpreterName(name)) << name;
    }
    for (const char* name : {"evince", "okular", "qpdfview", "shotwell", "envoy"}) {
        EXPECT_FALSE(processt_detail::IsInterpreterName(name)) << name;
    }
}

TEST_F(KillProcessByNameTest, RecognisesTheDocumentHoweverTheViewerHoldsIt) {
    // The link points at the documents' folder, so a path through it names the same file.
    fs::create_directory_symlink(dir_ / "my docs", dir_ / "link");
    const std::string calendar = documents_[0];
    const struct {
        const char* how;
        std::vector<std::string> arguments;
        std::string open;
        fs::path folder;
    } cases[] = {
        {"full path", {"-u", calendar}, "", "/"},
        {"relative path", {"Almarion.pdf"}, "", dir_ / "my docs"},
        {"path with dots", {"../my docs/./Almarion.pdf"}, "", dir_ / "bin"},
        {"through a link", {(dir_ / "link" / "Almarion.pdf").string()}, "", "/"},
        {"file address", {"file://" + (dir_ / "my%20docs" / "Almarion.pdf").string()}, "", "/"},
        {"open only", {}, calendar, "/"},
    };
    for (const auto& c : cases) {
        Child& viewer = Start("FakeViewer", c.arguments, c.open, c.folder);
        KillProcessByName("FakeViewer", documents_);
        EXPECT_TRUE(EndedBySigterm(viewer)) << c.how;
    }
}

// Without a usable temporary folder there are no documents to look for: never names that
// the current folder would complete.
TEST(ProgramDocuments, NoneWithoutAUsableTemporaryFolder) {
    const fs::path dir = TestFolder("processt-documents");
    fs::remove_all(dir);
    fs::create_directories(dir / "elsewhere");
    const char* saved = std::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    // TMPDIR points at the test folder, so the per-user folder named from geteuid() lives inside
    // it.
    setenv("TMPDIR", dir.c_str(), 1);
    const std::string own = "almarion-" + std::to_string(geteuid());
    const std::vector<std::string> usable = ProgramDocuments();
    fs::remove_all(dir / own);
    // The per-user name is replaced by a link to another folder, which must leave no documents.
    fs::create_directory_symlink(dir / "elsewhere", dir / own);
    const std::vector<std::string> unusable = ProgramDocuments();
    // The environment is restored before the checks run, so the rest of the run sees the original
    // TMPDIR.
    if (saved) {
        setenv("TMPDIR", savedValue.c_str(), 1);
    } else {
        unsetenv("TMPDIR");
    }
    fs::remove_all(dir);
    EXPECT_EQ(usable, (std::vector<std::string>{(dir / own / "Almarion.pdf").string(),
                                                (dir / own / "Test.pdf").string()}));
    EXPECT_TRUE(unusable.empty());
}

TEST(KillProcess, SignalsAProcessThatExists) {
    const pid_t child = fork();
    if (child == 0) {
        // pause returns only for a caught signal; SIGTERM's default action ends the child instead.
        pause();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    EXPECT_TRUE(KillProcess(child));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
    // After the child is reaped, the same pid must report failure.
    EXPECT_FALSE(KillProcess(child)) << "the process had already ended";
}

} // namespace
