// Where a document goes: pipes, FIFOs and the process's own descriptors are written straight
// into; regular files and free names are replaced whole, whatever their length; links planted
// by another user in a shared folder are refused. Killed writers leave no work file behind,
// and the creation date carries the machine's real offset.

#include "MessageHook.h"
#include "OutputFile.h"
#include "PdfTestSupport.h"
#include "PendingFileCleanup.h"
#include "WorkFiles.h"
#include "clsPaginor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <random>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace pdftest;

namespace {

// Writes a finished one-page document to `path`; false when InitPDFFile refuses.
bool WriteDocument(const std::string& path, int pages = 1) {
    clsPaginor pdf;
    std::string name = path;
    if (!pdf.InitPDFFile(name)) {
        return false;
    }
    pdf.LoadFont("Fn1", "Arial", 0);
    for (int page = 0; page < pages; ++page) {
        pdf.BeginPage();
        for (int line = 0; line < 40; ++line) {
            pdf.DrawText(50, 50 + line * 15, "una riga del calendario di prova", "Fn1", 10);
        }
        pdf.EndPage();
    }
    pdf.ClosePDFFile();
    return true;
}

bool IsCompletePdf(const std::string& bytes) {
    return bytes.rfind("%PDF-1.3", 0) == 0 && bytes.size() > 7 &&
           bytes.find("%%EOF") != std::string::npos;
}

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0) {
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    return bytes;
}

// One place to write to: `prepare` makes it in `folder` and returns the path to name;
// `check` then looks at what arrived.
struct PlaceCase {
    const char* name;
    std::function<std::string(const fs::path& folder)> prepare;
    std::function<void(const fs::path& folder)> check;
};

// Both ends of a pipe, closed at the end of the test.
struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0); }
    ~Pipe() {
        ::close(fds[0]);
        ::close(fds[1]);
    }
    std::string Drain() {
        ::close(fds[1]);
        fds[1] = -1;
        return ReadAll(fds[0]);
    }
};

TEST(OutputPlaces, StreamsAreWrittenIntoAndFilesReplacedWhole) {
    Pipe pipe;
    Pipe linkedPipe;
    int fifoReader = -1;
    const std::string longName = std::string(251, 'n') + ".pdf"; // 255 bytes, the limit
    const PlaceCase cases[] = {
        {"/dev/fd/N of a pipe",
         [&](const fs::path&) { return "/dev/fd/" + std::to_string(pipe.fds[1]); },
         [&](const fs::path&) { EXPECT_TRUE(IsCompletePdf(pipe.Drain())); }},
        {"a link in the folder to /proc/self/fd/N of a pipe",
         [&](const fs::path& folder) {
             fs::create_symlink("/proc/self/fd/" + std::to_string(linkedPipe.fds[1]),
                                folder / "uscita.pdf");
             return (folder / "uscita.pdf").string();
         },
         [&](const fs::path& folder) {
             EXPECT_TRUE(IsCompletePdf(linkedPipe.Drain()));
             EXPECT_TRUE(fs::is_symlink(folder / "uscita.pdf"));
             EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"uscita.pdf"});
         }},
        {"a FIFO",
         [&](const fs::path& folder) {
             const fs::path fifo = folder / "coda.pdf";
             EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
             fifoReader = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
             return fifo.string();
         },
         [&](const fs::path& folder) {
             EXPECT_TRUE(fs::is_fifo(folder / "coda.pdf"));
             EXPECT_TRUE(IsCompletePdf(ReadAll(fifoReader)));
             ::close(fifoReader);
         }},
        {"a free name of 255 bytes",
         [&](const fs::path& folder) { return (folder / longName).string(); },
         [&](const fs::path& folder) {
             EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{longName});
             EXPECT_TRUE(IsCompletePdf(ReadFile(folder / longName)));
         }},
        {"an existing file of 255 bytes",
         [&](const fs::path& folder) {
             WriteFile(folder / longName, "vecchio");
             return (folder / longName).string();
         },
         [&](const fs::path& folder) {
             EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{longName});
             EXPECT_TRUE(IsCompletePdf(ReadFile(folder / longName)));
         }},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = TestFolder() / std::to_string(&c - cases);
        fs::create_directories(folder);
        EXPECT_TRUE(WriteDocument(c.prepare(folder)));
        c.check(folder);
    }
}

// The person's own files are written only as regular files: a FIFO (with or without a
// reader), a device or a descriptor at the name is refused at once and left as it was; a free
// name and an existing file are written whole.
TEST(OutputPlaces, RegularFileOnlyRefusesEverythingButAFile) {
    const fs::path folder = TestFolder() / "regular-only";
    fs::create_directories(folder);
    const fs::path fifo = folder / "Turno.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* cause; // null: written
    } cases[] = {
        {fifo.string(), "non è un file normale"},
        {"/dev/null", "non è un file normale"},
        {"/dev/stdout", "non è un file normale"},
        {folder.string(), "cartella"},
        {(folder / "nuovo.txt").string(), nullptr},
        {(folder / "nuovo.txt").string(), nullptr}, // now an existing file
    };
    for (const auto& c : cases) {
        std::string error;
        const bool written = WriteWholeFile(c.path, "1;A;", &error, OutputTargets::RegularFileOnly);
        EXPECT_EQ(written, c.cause == nullptr) << c.path;
        if (c.cause != nullptr) {
            EXPECT_NE(error.find(c.cause), std::string::npos) << c.path << ": " << error;
        }
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(ReadFile(folder / "nuovo.txt"), "1;A;");
}

constexpr uid_t kOtherUser = 65534; // "nobody"

// A link of another user anywhere on the path is refused, in a shared sticky folder as in a
// folder of the user's own that was once left open; the victim it leads to stays as it was.
// The user's own links, and root's, are followed.
TEST(OutputPlaces, LinksOfAnotherUserAreNeverFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "giving a link to another user needs root";
    }
    struct LinkCase {
        const char* name;
        mode_t folderMode;
        const char* linkName; // made in the folder, leading to the victim's folder or file
        bool toFolder;
        const char* written; // the path written, below the folder
        uid_t linkOwner;
        bool followed;
    };
    const LinkCase cases[] = {
        {"another's link, last", 01777, "cal.pdf", false, "cal.pdf", kOtherUser, false},
        {"another's link, on the way", 01777, "d", true, "d/prezioso.txt", kOtherUser, false},
        {"another's link in the user's own folder", 0700, "cal.pdf", false, "cal.pdf", kOtherUser,
         false},
        {"another's link on the way, own folder", 0755, "d", true, "d/prezioso.txt", kOtherUser,
         false},
        {"the user's own link, last", 01777, "cal.pdf", false, "cal.pdf", 0, true},
        {"the user's own link, on the way", 01777, "d", true, "d/prezioso.txt", 0, true},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path base = TestFolder() / std::to_string(&c - cases);
        const fs::path folder = base / "cartella";
        const fs::path victims = base / "vittima";
        const fs::path victim = victims / "prezioso.txt";
        fs::create_directories(folder);
        fs::create_directories(victims);
        WriteFile(victim, "da non perdere");
        const fs::path link = folder / c.linkName;
        fs::create_symlink(c.toFolder ? victims : victim, link);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);

        const std::string written = (folder / c.written).string();
        std::vector<std::string> texts;
        const MessageHook old = SetMessageHook(
            [&texts](const std::string& text, MessageIcon) { texts.push_back(text); });
        const bool wrote = WriteDocument(written);
        SetMessageHook(old);
        EXPECT_TRUE(fs::is_symlink(link));
        if (c.followed) {
            EXPECT_TRUE(wrote);
            EXPECT_TRUE(IsCompletePdf(ReadFile(victim)));
            EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{c.linkName});
            continue;
        }
        EXPECT_FALSE(wrote);
        EXPECT_EQ(ReadFile(victim), "da non perdere");
        ASSERT_EQ(texts.size(), 1u);
        const std::string expected = std::string(c.toFolder ? link.string() + " è" : "è") +
                                     " un collegamento simbolico di un altro utente e, per "
                                     "sicurezza, non viene seguito.";
        EXPECT_EQ(texts[0], "Impossibile scrivere il file PDF " + written + ":\r\n" + expected);
    }
}

// The new file keeps what the replaced one had: permission bits always, owner and group when
// the process may give them (root may).
TEST(OutputPlaces, ReplacedFilesKeepOwnerGroupAndMode) {
    const fs::path file = TestFolder() / "proprio.pdf";
    WriteFile(file, "vecchio");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0);
    }
    ASSERT_TRUE(WriteDocument(file.string()));
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_uid, root ? kOtherUser : ::geteuid());
    EXPECT_EQ(info.st_gid, root ? kOtherUser : ::getegid());
    EXPECT_TRUE(IsCompletePdf(ReadFile(file)));
}

// Only names of exactly the work files' form whose writer has ended are removed: a file of the
// person that merely begins the same way stays, whatever its number.
TEST(OutputPlaces, OrphanCleanUpTouchesOnlyWorkNames) {
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) {
        ::_exit(0);
    }
    ::waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended);
    const struct {
        std::string name;
        bool removed;
    } cases[] = {
        {".almarion-" + dead + "-0a1b2c3d4e5f", true},
        {".almarion-" + std::to_string(::getpid()) + "-0a1b2c3d4e5f", false}, // a live writer's
        {".almarion-2027-bozza.pdf", false},
        {".almarion-2147483648-0a1b2c3d4e5f", false}, // beyond every process id
        {".almarion-0" + dead + "-0a1b2c3d4e5f", false},
        {".almarion-" + dead + "-0A1B2C3D4E5F", false},
        {".almarion-" + dead + "-0a1b2c3d4e5", false},
        {".almarion-" + dead + "-0a1b2c3d4e5f.pdf", false},
        {".almarion--0a1b2c3d4e5f", false},
    };
    const fs::path folder = TestFolder();
    for (const auto& c : cases) {
        WriteFile(folder / c.name, "della persona");
    }
    ASSERT_TRUE(WriteDocument((folder / "cal.pdf").string()));
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(folder / c.name), !c.removed) << c.name;
    }
}

// A folder of many entries is read through once per process: a work file orphaned there
// after this process's first document stays through its later ones, and the next process
// writing there removes it. A live writer's work name stays either way.
TEST(OutputPlaces, LargeFolderIsReadOncePerProcess) {
    const fs::path folder = TestFolder();
    for (std::size_t i = 0; i < kSmallFolderEntries; ++i) {
        WriteFile(folder / ("altro-" + std::to_string(i)), "");
    }
    const pid_t ended = ::fork();
    ASSERT_GE(ended, 0);
    if (ended == 0) {
        ::_exit(0);
    }
    ::waitpid(ended, nullptr, 0);
    const auto orphan = [&](const char* letters) {
        return folder / (".almarion-" + std::to_string(ended) + "-" + letters);
    };
    const fs::path live = folder / (".almarion-" + std::to_string(::getpid()) + "-0a1b2c3d4e5f");
    const std::string target = (folder / "Almarion.pdf").string();
    WriteFile(orphan("aaaaaaaaaaaa"), "");
    WriteFile(live, "");

    ASSERT_TRUE(WriteDocument(target));
    EXPECT_FALSE(fs::exists(orphan("aaaaaaaaaaaa"))) << "the first document reads the folder";
    WriteFile(orphan("bbbbbbbbbbbb"), "");
    ASSERT_TRUE(WriteDocument(target));
    EXPECT_TRUE(fs::exists(orphan("bbbbbbbbbbbb"))) << "a later one does not";

    const pid_t next = ::fork();
    ASSERT_GE(next, 0);
    if (next == 0) {
        ::_exit(WriteDocument(target) ? 0 : 1);
    }
    int status = 0;
    ::waitpid(next, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(orphan("bbbbbbbbbbbb"))) << "the next process reads it again";
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(IsCompletePdf(ReadFile(target)));
}

// A writer killed at random moments of a replacement leaves the old or the new complete
// file. The only thing it may leave beside it is the finished document under its work name,
// when killed in the instant between naming it and renaming it; the next writer removes it.
TEST(OutputPlaces, KilledWritersLeaveNoWorkFile) {
    const fs::path folder = TestFolder();
    const std::string target = (folder / "Almarion.pdf").string();
    ASSERT_TRUE(WriteDocument(target));
    std::minstd_rand random(12345);
    int namedLeftovers = 0; // killed between link and rename
    for (int round = 0; round < 200; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (;;) {
                WriteDocument(target, 12);
            }
        }
        ::usleep(static_cast<useconds_t>(random() % 15000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(IsCompletePdf(ReadFile(target))) << "round " << round;
        const std::vector<std::string> entries = FolderEntries(folder);
        if (entries.size() != 1) {
            ++namedLeftovers;
            ASSERT_EQ(entries.size(), 2u) << "round " << round;
            ASSERT_TRUE(IsCompletePdf(ReadFile(folder / entries[0]))) << entries[0];
            ASSERT_TRUE(WriteDocument(target));
        }
        ASSERT_EQ(FolderEntries(folder), std::vector<std::string>{"Almarion.pdf"})
            << "round " << round;
    }
    EXPECT_TRUE(PassesQpdfCheck(target));
    std::cout << "[          ] " << namedLeftovers
              << " of 200 kills fell between link and rename\n";
}

// A work file with a name is removed by the polite signals, which then end the process as
// their default action does; an ignored signal stays ignored.
TEST(OutputPlaces, PoliteSignalsRemoveNamedWorkFiles) {
    const fs::path folder = TestFolder();
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        for (const bool ignored : {false, true}) {
            SCOPED_TRACE(std::to_string(signal) + (ignored ? " ignored" : ""));
            const fs::path work = folder / ".almarion-prova";
            WriteFile(work, "a metà");
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                if (ignored) {
                    std::signal(signal, SIG_IGN);
                }
                RegisterPendingFile(AT_FDCWD, work.string());
                ::raise(signal);
                ::_exit(7);
            }
            int status = 0;
            ::waitpid(child, &status, 0);
            if (ignored) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
                EXPECT_TRUE(fs::exists(work));
            } else {
                EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
                EXPECT_FALSE(fs::exists(work));
            }
            fs::remove(work);
        }
    }
}

// Without /proc (so without unnamed files) the work file has a name; a polite signal at any
// moment, the instant of its creation included, leaves the old file or the new one and
// nothing beside it.
TEST(OutputPlaces, PoliteSignalsLeaveNoNamedWorkFileAtAnyMoment) {
    const fs::path folder = TestFolder();
    const std::string target = (folder / "Almarion.pdf").string();
    ASSERT_TRUE(WriteDocument(target));
    std::minstd_rand random(4242);
    for (int round = 0; round < 300; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            const bool hidden = ::unshare(CLONE_NEWNS) == 0 &&
                                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                                ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0;
            const char answer = hidden ? 'y' : 'n';
            (void)!::write(ready[1], &answer, 1);
            if (!hidden) {
                ::_exit(0);
            }
            for (;;) {
                WriteDocument(target, 3);
            }
        }
        ::close(ready[1]);
        char answer = 'n';
        (void)!::read(ready[0], &answer, 1);
        ::close(ready[0]);
        if (answer != 'y') {
            ::waitpid(child, nullptr, 0);
            GTEST_SKIP() << "no mount namespace to hide /proc in";
        }
        ::usleep(static_cast<useconds_t>(random() % 4000));
        ::kill(child, SIGTERM);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        ASSERT_TRUE(IsCompletePdf(ReadFile(target))) << "round " << round;
        ASSERT_EQ(FolderEntries(folder), std::vector<std::string>{"Almarion.pdf"})
            << "round " << round;
    }
}

TEST(CreationDate, CarriesTheRealOffsetOrZForReproducibleBuilds) {
    struct Zone {
        const char* tz;
        const char* suffix;
    };
    const Zone zones[] = {
        {"UTC0", "+00'00'"}, {"CET-1", "+01'00'"}, {"EET-2", "+02'00'"}, {"NST+3:30", "-03'30'"}};
    const fs::path file = TestFolder() / "data.pdf";
    for (const Zone& zone : zones) {
        SCOPED_TRACE(zone.tz);
        ScopedEnv tz("TZ", zone.tz);
        ASSERT_TRUE(WriteDocument(file.string()));
        const std::string doc = ReadFile(file);
        const auto at = doc.find("/CreationDate (D:");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(doc.substr(at + 17 + 14, std::string(zone.suffix).size() + 1),
                  std::string(zone.suffix) + ")");
    }
    ScopedEnv tz("TZ", "EET-2");
    ScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
    ASSERT_TRUE(WriteDocument(file.string()));
    EXPECT_NE(ReadFile(file).find("/CreationDate (D:20231114221320Z)"), std::string::npos);
}

} // namespace
