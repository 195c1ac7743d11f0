// Opening, failing and finishing documents: the file is replaced only by a complete
// document, failures reach the caller with their cause, and access denied shows the
// writer's message.

#include "MessageHook.h"
#include "OutputFile.h"
#include "PdfTestSupport.h"
#include "clsPaginor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ios>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pdftest;

namespace {

// The writer's message when access is refused: the cause and the path.
std::string DeniedText(const std::string& path, const std::string& cause) {
    return "Impossibile scrivere il file PDF " + path + ":\r\n" + cause + ".";
}

// Records what the writer shows while the object lives.
class MessageRecorder {
public:
    MessageRecorder() {
        Old_ = SetMessageHook([this](const std::string& text, MessageIcon icon) {
            Texts.push_back(text);
            Icons.push_back(icon);
        });
    }
    ~MessageRecorder() { SetMessageHook(Old_); }
    std::vector<std::string> Texts;
    std::vector<MessageIcon> Icons;

private:
    MessageHook Old_;
};

// A finished one-page document with a text, at `path`.
void WriteGoodDocument(const std::string& path, const std::string& text = "buono") {
    clsPaginor pdf;
    std::string name = path;
    ASSERT_TRUE(pdf.InitPDFFile(name));
    pdf.LoadFont("Fn1", "Arial", 0);
    pdf.BeginPage();
    pdf.DrawText(100, 700, text, "Fn1", 12);
    pdf.EndPage();
    pdf.ClosePDFFile();
}

std::error_code CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::system_error& failure) {
        return failure.code();
    }
    return {};
}

struct FailureCase {
    const char* name;
    std::string path;
    int error;
};

TEST(DocumentFailures, InitFailsCleanlyAndLaterCallsCarryTheCause) {
    const fs::path folder = TestFolder();
    WriteFile(folder / "plain.txt", "x");
    const FailureCase cases[] = {
        {"full disk", "/dev/full", ENOSPC},
        {"missing folder", (folder / "missing" / "a.pdf").string(), ENOENT},
        {"parent is a file", (folder / "plain.txt" / "a.pdf").string(), ENOTDIR},
        {"a folder", folder.string(), EISDIR},
    };
    for (const auto& c : cases) {
        MessageRecorder messages;
        clsPaginor pdf;
        std::string name = c.path;
        EXPECT_FALSE(pdf.InitPDFFile(name)) << c.name;
        EXPECT_EQ(pdf.OutputFileName(), c.path) << c.name;
        EXPECT_TRUE(messages.Texts.empty()) << c.name;
        const std::error_code expected(c.error, std::generic_category());
        EXPECT_EQ(CodeOf([&] { pdf.BeginPage(); }), expected) << c.name;
        EXPECT_EQ(CodeOf([&] { pdf.EndPage(); }), expected) << c.name;
        EXPECT_EQ(CodeOf([&] { pdf.LoadFont("Fn1", "Arial"); }), expected) << c.name;
        EXPECT_EQ(CodeOf([&] { pdf.ClosePDFFile(); }), expected) << c.name;
    }
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"plain.txt"});
}

TEST(DocumentFailures, WritingWithoutOpenFileFails) {
    clsPaginor never;
    EXPECT_THROW(never.BeginPage(), std::system_error);
    EXPECT_THROW(never.DrawText(1, 1, "x", "Fn1", 10), std::system_error);
    EXPECT_THROW(never.ClosePDFFile(), std::system_error);

    const fs::path file = TestFolder() / "twice.pdf";
    WriteGoodDocument(file.string());
    clsPaginor twice;
    std::string name = file.string();
    ASSERT_TRUE(twice.InitPDFFile(name));
    twice.ClosePDFFile();
    const std::string closed = ReadFile(file);
    EXPECT_THROW(twice.ClosePDFFile(), std::system_error); // a second close
    EXPECT_EQ(ReadFile(file), closed);
    EXPECT_TRUE(PassesQpdfCheck(file));
}

TEST(DocumentFailures, DevicesAreWrittenDirectlyNeverReplaced) {
    clsPaginor pdf;
    std::string name = "/dev/null";
    ASSERT_TRUE(pdf.InitPDFFile(name));
    pdf.BeginPage();
    pdf.LineTo(1, 1);
    pdf.EndPage();
    pdf.ClosePDFFile();
    struct stat info {};
    ASSERT_EQ(::lstat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(SafeReplacement, UnfinishedDocumentsLeaveThePreviousFile) {
    const fs::path folder = TestFolder();
    const std::string path = (folder / "Almarion.pdf").string();
    WriteGoodDocument(path);
    const std::string good = ReadFile(path);
    {
        clsPaginor abandoned; // destroyed in the middle of a page
        std::string name = path;
        ASSERT_TRUE(abandoned.InitPDFFile(name));
        abandoned.LoadFont("Fn1", "Arial", 0);
        abandoned.BeginPage();
        abandoned.DrawText(1, 1, "a metà", "Fn1", 10);
        EXPECT_EQ(FolderEntries(folder).size(), 1u); // the work file has no name
    }
    {
        clsPaginor failing; // a failure on the way, then given up
        std::string name = path;
        ASSERT_TRUE(failing.InitPDFFile(name));
        EXPECT_THROW(failing.LoadFont("Fn1", "Arial", 7), std::out_of_range);
        failing.BeginPage();
        EXPECT_THROW(failing.SetColorFill(-300), std::overflow_error);
    }
    {
        clsPaginor reopened; // a second InitPDFFile drops the first document
        std::string name = path;
        ASSERT_TRUE(reopened.InitPDFFile(name));
        reopened.BeginPage();
        ASSERT_TRUE(reopened.InitPDFFile(name));
    }
    EXPECT_EQ(ReadFile(path), good);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"Almarion.pdf"});
    EXPECT_TRUE(PassesQpdfCheck(path));
}

TEST(SafeReplacement, WorkFileIsPrivateAndTheResultKeepsUsualPermissions) {
    const fs::path folder = TestFolder();
    const std::string fresh = (folder / "nuovo.pdf").string();
    const mode_t oldMask = ::umask(022);
    {
        clsPaginor pdf;
        std::string name = fresh;
        ASSERT_TRUE(pdf.InitPDFFile(name));
        EXPECT_TRUE(FolderEntries(folder).empty()); // no name before the document is complete
        pdf.ClosePDFFile();
    }
    ::umask(oldMask);
    struct stat info {};
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);

    // An existing file keeps its own permissions.
    const std::string existing = (folder / "esistente.pdf").string();
    WriteGoodDocument(existing);
    ASSERT_EQ(::chmod(existing.c_str(), 0640), 0);
    WriteGoodDocument(existing, "di nuovo");
    ASSERT_EQ(::stat(existing.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"esistente.pdf", "nuovo.pdf"}));
}

// A link at the target names the file meant: that file receives the document, the link
// stays; a link that points nowhere is replaced by the document.
TEST(SafeReplacement, SymbolicLinkAtTargetIsFollowed) {
    const fs::path folder = TestFolder();
    fs::create_directory(folder / "altrove");
    const fs::path kept = folder / "altrove" / "calendario.pdf";
    WriteFile(kept, "old calendar");
    const fs::path link = folder / "Almarion.pdf";
    fs::create_symlink(kept, link);
    WriteGoodDocument(link.string());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(FolderEntries(folder / "altrove"), std::vector<std::string>{"calendario.pdf"});
    EXPECT_TRUE(PassesQpdfCheck(kept));

    const fs::path dangling = folder / "perso.pdf";
    fs::create_symlink(folder / "manca" / "x.pdf", dangling);
    WriteGoodDocument(dangling.string());
    EXPECT_FALSE(fs::is_symlink(dangling));
    EXPECT_TRUE(PassesQpdfCheck(dangling));
}

// A link to a device, such as /dev/stdout for a pipe, is written through and stays a link.
TEST(SafeReplacement, SymbolicLinkToADeviceIsWrittenThrough) {
    const fs::path folder = TestFolder();
    const fs::path link = folder / "uscita.pdf";
    fs::create_symlink("/dev/null", link);
    WriteGoodDocument(link.string());
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"uscita.pdf"});
}

// /dev/stdout on a pipe: the link leads to a pipe that has no path name. The pipe receives
// the document and the link stays (it must never be renamed over, /dev/stdout least of all).
TEST(SafeReplacement, SymbolicLinkToAPipeIsWrittenThrough) {
    const fs::path folder = TestFolder();
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const fs::path link = folder / "uscita.pdf";
    fs::create_symlink("/proc/self/fd/" + std::to_string(pipeEnds[1]), link);
    std::string received;
    std::thread reader([&] {
        char chunk[4096];
        for (ssize_t n; (n = ::read(pipeEnds[0], chunk, sizeof chunk)) > 0;) {
            received.append(chunk, static_cast<std::size_t>(n));
        }
    });
    WriteGoodDocument(link.string());
    ::close(pipeEnds[1]);
    reader.join();
    ::close(pipeEnds[0]);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"uscita.pdf"});
    EXPECT_TRUE(received.starts_with("%PDF-1.3"));
    EXPECT_TRUE(received.ends_with("%%EOF\r\r\n"));
}

// Runs `child` in a forked process and returns its exit status (0: all checks held).
int RunInChild(const std::function<int()>& child) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 99;
        try {
            status = child();
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// A write that fails half way (the file-size limit stands in for a full disk) never
// reaches the target, even if the caller goes on and closes.
TEST(SafeReplacement, WriteFailureMidDocumentKeepsThePreviousFile) {
    const fs::path folder = TestFolder();
    const std::string path = (folder / "Almarion.pdf").string();
    WriteGoodDocument(path);
    const std::string good = ReadFile(path);
    const int status = RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{20000, 20000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        clsPaginor pdf;
        std::string name = path;
        if (!pdf.InitPDFFile(name)) {
            return 1;
        }
        pdf.LoadFont("Fn1", "Arial", 0);
        std::error_code failure;
        try {
            for (int page = 0; page < 100; ++page) {
                pdf.BeginPage();
                for (int i = 0; i < 100; ++i) {
                    pdf.DrawText(10, 10 + i, "riga di prova", "Fn1", 8);
                }
                pdf.EndPage();
            }
        } catch (const std::system_error& e) {
            failure = e.code();
        }
        if (failure != std::error_code(EFBIG, std::generic_category())) {
            return 2;
        }
        if (CodeOf([&] { pdf.ClosePDFFile(); }) != failure) {
            return 3;
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ReadFile(path), good);
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"Almarion.pdf"});
}

// Opening where the user may not write shows the writer's message and returns false. As
// root, permission bits do not stop writes, so the checks run in a child that has given
// up root for "nobody".
TEST(AccessDenied, ShowsTheMessageAndReturnsFalse) {
    const bool root = ::geteuid() == 0;
    // "nobody" must reach the folders whatever folder the tests run in (a clone may lie below
    // a folder of mode 0700): as root, they go in a folder of their own below /tmp.
    char shared[] = "/tmp/almarion-denied.XXXXXX";
    const fs::path folder = root ? fs::path(::mkdtemp(shared)) : TestFolder();
    ASSERT_FALSE(folder.empty());
    ::chmod(folder.c_str(), 0755);
    const fs::path closed = folder / "chiusa";
    const fs::path open = folder / "aperta";
    fs::create_directories(closed);
    fs::create_directories(open);
    const fs::path readOnly = open / "Almarion.pdf";
    WriteGoodDocument(readOnly.string());
    const std::string good = ReadFile(readOnly);
    ::chmod(closed.c_str(), root ? 0755 : 0555);
    ::chmod(open.c_str(), 0777);
    ::chmod(readOnly.c_str(), root ? 0644 : 0444);

    const int status = RunInChild([&] {
        if (root) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) {
                return 10;
            }
            ::prctl(PR_SET_DUMPABLE, 1); // keep /proc/self/exe readable
        }
        MessageRecorder messages;
        int step = 20;
        // A folder that refuses new files is named; a file that refuses writing is the one
        // the message names already.
        const std::pair<fs::path, std::string> targets[] = {
            {closed / "Almarion.pdf",
             "non si possono creare file nella cartella " + closed.string() + " (permesso negato)"},
            {readOnly, "permesso negato"}};
        for (const auto& [target, cause] : targets) {
            clsPaginor pdf;
            std::string name = target.string();
            if (pdf.InitPDFFile(name)) {
                return step + 1;
            }
            if (messages.Texts.size() != 1 || messages.Texts[0] != DeniedText(name, cause) ||
                messages.Icons[0] != MessageIcon::Error) {
                return step + 2;
            }
            if (CodeOf([&] { pdf.BeginPage(); }).value() != EACCES) {
                return step + 3;
            }
            messages.Texts.clear();
            step += 10;
        }
        // A generated name goes into the program's folder, which is closed to "nobody"; the
        // caller's string receives it all the same.
        const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
        if (root) {
            clsPaginor pdf;
            std::string name;
            if (pdf.InitPDFFile(name) || messages.Texts.size() != 1) {
                return 41;
            }
            const std::string prefix = program.string() + "/~";
            if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 5 ||
                name.substr(name.size() - 4) != ".pdf" ||
                name.find_first_not_of("0123456789ABCDEF", prefix.size()) != name.size() - 4) {
                return 42;
            }
        }
        return 0;
    });
    EXPECT_EQ(status, 0);
    ::chmod(closed.c_str(), 0755);
    EXPECT_EQ(ReadFile(readOnly), good);
    EXPECT_TRUE(fs::is_empty(closed));
    EXPECT_EQ(FolderEntries(open), std::vector<std::string>{"Almarion.pdf"});
    if (root) {
        fs::remove_all(folder);
    }
}

// Object numbers are 16-bit: the page that would need number 32768 is refused before
// anything of it is written, and the document so far stays well formed.
TEST(ObjectNumbers, OverflowIsRefused) {
    const fs::path file = TestFolder() / "lungo.pdf";
    clsPaginor pdf;
    std::string name = file.string();
    ASSERT_TRUE(pdf.InitPDFFile(name));
    for (int page = 1; page <= 10921; ++page) { // pages take 5 .. 32767
        pdf.BeginPage();
        pdf.EndPage();
    }
    EXPECT_THROW(pdf.BeginPage(), std::overflow_error);
    EXPECT_EQ(pdf.Pages(), 10921);
    EXPECT_THROW(pdf.LoadFontStandard("Fn1", "Arial"), std::overflow_error);
    pdf.ClosePDFFile();
    const std::string bytes = ReadFile(file);
    EXPECT_NE(bytes.find("/Count 10921\r"), std::string::npos);
    EXPECT_NE(bytes.find("xref\r\n0 32768\r\n"), std::string::npos);
    EXPECT_TRUE(PassesQpdfCheck(file));
}

} // namespace
