// Reading a file whole: only a regular file within the limit is read; anything else is
// refused at once with its true cause. A FIFO without a writer, /dev/zero or a link to it
// would stop a plain read forever or fill the memory.

#include "InputFile.h"

#include "../TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kLimit = 16;

std::string Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

std::string Link(const fs::path& link, const fs::path& target) {
    fs::create_symlink(target, link);
    return link.string();
}

struct InputCase {
    const char* name;
    std::string (*make)(const fs::path& folder); // the path to read, made in `folder`
    InputFailure failure;
    int error;          // with InputFailure::System
    std::size_t size;   // bytes read, when read
    const char* cause;  // InputFailureCause's words, "" when read
    bool asRoot = true; // false: root could read it, so the row shows nothing as root
};

const InputCase kCases[] = {
    {"RegularFile", [](const fs::path& d) { return Write(d / "Turno.txt", "1;M;P;N;R;"); },
     InputFailure::None, 0, 10, ""},
    {"EmptyFile", [](const fs::path& d) { return Write(d / "empty", ""); }, InputFailure::None, 0,
     0, ""},
    {"ExactlyTheLimit",
     [](const fs::path& d) { return Write(d / "full", std::string(kLimit, 'x')); },
     InputFailure::None, 0, kLimit, ""},
    {"OneByteOverTheLimit",
     [](const fs::path& d) { return Write(d / "over", std::string(kLimit + 1, 'x')); },
     InputFailure::TooLarge, 0, 0, "oltre il limite"},
    // Claims 0 bytes: only the read itself finds it too long.
    {"ProcFileLongerThanItClaims", [](const fs::path&) { return std::string("/proc/self/status"); },
     InputFailure::TooLarge, 0, 0, "oltre il limite"},
    {"LinkToRegularFile",
     [](const fs::path& d) { return Link(d / "link", Write(d / "target", "1;A;B;")); },
     InputFailure::None, 0, 6, ""},
    {"Folder", [](const fs::path& d) { return d.string(); }, InputFailure::System, EISDIR, 0,
     "il percorso è una cartella"},
    {"FifoWithoutWriter",
     [](const fs::path& d) {
         const fs::path fifo = d / "fifo";
         mkfifo(fifo.c_str(), 0600);
         return fifo.string();
     },
     InputFailure::NotRegularFile, 0, 0, "non è un file normale"},
    {"Socket",
     [](const fs::path& d) {
         const fs::path path = d / "socket";
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         path.string().copy(address.sun_path, sizeof address.sun_path - 1);
         const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
         bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
         close(fd);
         return path.string();
     },
     InputFailure::NotRegularFile, 0, 0, "non è un file normale"},
    {"DevZero", [](const fs::path&) { return std::string("/dev/zero"); },
     InputFailure::NotRegularFile, 0, 0, "non è un file normale"},
    {"LinkToDevZero", [](const fs::path& d) { return Link(d / "zero", "/dev/zero"); },
     InputFailure::NotRegularFile, 0, 0, "non è un file normale"},
    {"LinkLoop",
     [](const fs::path& d) {
         Link(d / "b", d / "a");
         return Link(d / "a", d / "b");
     },
     InputFailure::System, ELOOP, 0, "troppi collegamenti simbolici"},
    {"Missing", [](const fs::path& d) { return (d / "missing").string(); }, InputFailure::System,
     ENOENT, 0, "il file non esiste"},
    {"FileInsteadOfAFolder",
     [](const fs::path& d) { return Write(d / "file", "x") + "/Turno.txt"; }, InputFailure::System,
     ENOTDIR, 0, "il percorso non è una cartella"},
    {"NoReadPermission",
     [](const fs::path& d) {
         const std::string path = Write(d / "secret", "1;A;B;");
         fs::permissions(path, fs::perms::owner_write);
         return path;
     },
     InputFailure::System, EACCES, 0, "permesso negato", false},
};

class ReadInputFileCase : public ::testing::TestWithParam<InputCase> {};

TEST_P(ReadInputFileCase, ReadsOnlyARegularFileWithinTheLimit) {
    const InputCase& c = GetParam();
    if (!c.asRoot && geteuid() == 0) {
        GTEST_SKIP() << "root reads it";
    }
    const testsupport::TempFolder folder("input-file");
    const std::string path = c.make(folder.path());

    const InputFile file = ReadInputFile(path, kLimit);

    EXPECT_EQ(file.failure, c.failure);
    EXPECT_EQ(file.error, c.error);
    EXPECT_EQ(static_cast<bool>(file), c.failure == InputFailure::None);
    EXPECT_EQ(file.bytes.size(), c.size);
    EXPECT_EQ(InputFailureCause(file, "oltre il limite"), c.cause);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadInputFileCase, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadInputFile, GivesTheBytesAsTheyAre) {
    const testsupport::TempFolder folder("input-file");
    const std::string bytes("1;\0\r\n\xff;", 7);
    EXPECT_EQ(ReadInputFile(Write(folder.path() / "f", bytes), kLimit).bytes, bytes);
}

// A /proc file claims 0 bytes and holds more than the first buffer: the reader makes room
// until the end of the file.
TEST(ReadInputFile, ReadsAFileLongerThanItClaims) {
    const InputFile maps = ReadInputFile("/proc/self/smaps", 64 * 1024 * 1024);
    ASSERT_TRUE(maps) << InputFailureCause(maps, "oltre il limite");
    EXPECT_GT(maps.bytes.size(), 4096u);
    EXPECT_EQ(maps.bytes.back(), '\n');
}

} // namespace
