#include "OutputFile.h"

#include "PendingFileCleanup.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <random>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kMaxLinkHops = 40; // as the kernel's limit

std::system_error FileError(int error, const char* what, const std::string& path) {
    return std::system_error(error, std::generic_category(),
                             std::string(what) + " \"" + path + "\"");
}

// The process's file-creation mask, read without changing it (umask() would set it).
std::optional<unsigned> CurrentUmask() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) {
            return static_cast<unsigned>(std::strtoul(line.c_str() + 6, nullptr, 8));
        }
    }
    return std::nullopt;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The descriptor a path names when it is one of this process's own: /dev/stdout,
// /dev/stderr, /dev/fd/N, /proc/self/fd/N.
std::optional<int> OwnDescriptor(const std::string& path) {
    if (path == "/dev/stdout") {
        return STDOUT_FILENO;
    }
    if (path == "/dev/stderr") {
        return STDERR_FILENO;
    }
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) {
            int fd = -1;
            const char* first = path.data() + prefix.size();
            const char* last = path.data() + path.size();
            const auto [end, ec] = std::from_chars(first, last, fd);
            if (ec == std::errc() && end == last && fd >= 0) {
                return fd;
            }
        }
    }
    return std::nullopt;
}

// The kernel's rule for following links (protected_symlinks): in a sticky folder that
// everyone may write, only a link of the follower or of the folder's owner is followed.
bool MayFollowLink(const std::string& link, const struct stat& linkInfo) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) {
        return false;
    }
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folder.st_uid;
}

// Work files are named ".almarion-<pid>-<random>": the writer's process id tells a file
// left by a writer that was killed from one still being put in place.
constexpr std::string_view kWorkPrefix = ".almarion-";

std::string WorkNamePrefix(const std::string& folder) {
    return folder + "/" + std::string(kWorkPrefix) + std::to_string(::getpid()) + "-";
}

// A hidden work-file name in `folder` that is unlikely to be taken.
std::string RandomWorkName(const std::string& folder) {
    static std::minstd_rand random(static_cast<std::uint_fast32_t>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^ ::getpid()));
    char suffix[16];
    const auto [end, ec] =
        std::to_chars(suffix, suffix + sizeof suffix, static_cast<unsigned long>(random()), 36);
    return WorkNamePrefix(folder) + std::string(suffix, end);
}

// Removes the user's work files in `folder` whose writer no longer runs. A writer killed
// (SIGKILL) in the instant between naming a finished document and renaming it over the
// target leaves one; the next writer in the folder removes it.
void RemoveOrphanedWorkFiles(const std::string& folder) {
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr) {
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name.substr(0, kWorkPrefix.size()) != kWorkPrefix) {
            continue;
        }
        long pid = 0;
        const char* first = name.data() + kWorkPrefix.size();
        const char* last = name.data() + name.size();
        const auto [end, ec] = std::from_chars(first, last, pid);
        if (ec != std::errc() || end == last || *end != '-' || pid <= 0 ||
            ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat info {};
        if (::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
            ::unlinkat(::dirfd(entries), entry->d_name, 0);
        }
    }
    ::closedir(entries);
}

} // namespace

int OwnDescriptorOfPath(const std::string& path) {
    return OwnDescriptor(path).value_or(-1);
}

UntrustedLinkError::UntrustedLinkError(const std::string& path)
    : std::system_error(EACCES, std::generic_category(),
                        "collegamento simbolico di un altro utente in una cartella condivisa \"" +
                            path + "\"") {}

OutputFile::OutputFile(std::string path) : Path_(std::move(path)), WritePath_(Path_) {
    // Follows the links at the name one by one, as the kernel would, refusing a planted one.
    std::optional<int> ownDescriptor = OwnDescriptor(Path_);
    std::string hop = Path_;
    for (int hops = 0; !ownDescriptor; ++hops) {
        struct stat info {};
        if (::lstat(hop.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            break;
        }
        if (hops == kMaxLinkHops) {
            throw FileError(ELOOP, "impossibile aprire il file", Path_);
        }
        if (!MayFollowLink(hop, info)) {
            throw UntrustedLinkError(hop);
        }
        std::string next(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
        const ssize_t length = ::readlink(hop.c_str(), next.data(), next.size());
        if (length < 0 || static_cast<std::size_t>(length) >= next.size()) {
            break;
        }
        next.resize(static_cast<std::size_t>(length));
        hop = next[0] == '/' ? next : FolderOf(hop) + "/" + next;
        ownDescriptor = OwnDescriptor(hop);
    }

    if (ownDescriptor) {
        Fd_ = ::fcntl(*ownDescriptor, F_DUPFD_CLOEXEC, 0);
        if (Fd_ < 0) {
            throw FileError(errno, "impossibile aprire il file", Path_);
        }
        Direct_ = true;
    } else {
        struct stat target {};
        if (::stat(Path_.c_str(), &target) == 0) {
            if (S_ISDIR(target.st_mode)) {
                throw FileError(EISDIR, "impossibile aprire il file", Path_);
            }
            if (S_ISREG(target.st_mode)) {
                if (char* resolved = ::realpath(Path_.c_str(), nullptr)) {
                    WritePath_ = resolved;
                    std::free(resolved);
                }
                // A file we may not write stays protected, as truncating it would be refused.
                if (::faccessat(AT_FDCWD, WritePath_.c_str(), W_OK, AT_EACCESS) != 0) {
                    throw FileError(errno, "impossibile scrivere il file", Path_);
                }
                TargetMode_ = target.st_mode & 07777;
            } else {
                Direct_ = true; // a device, a FIFO, a terminal: never renamed over
            }
        } else if (errno != ENOENT) {
            throw FileError(errno, "impossibile aprire il file", Path_);
        }
        if (Direct_) {
            Fd_ = ::open(Path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (Fd_ < 0) {
                throw FileError(errno, "impossibile aprire il file", Path_);
            }
        } else {
            OpenWorkFile(); // for a free name or a link that leads nowhere, the name itself
        }
    }
    Buffer_.resize(kBufferSize);
}

void OutputFile::OpenWorkFile() {
    if (TargetMode_ == 0) {
        TargetMode_ = 0666 & ~CurrentUmask().value_or(077);
    }
    const std::string folder = FolderOf(WritePath_);
    RemoveOrphanedWorkFiles(folder);
    // Linking an unnamed file in goes through its /proc/self/fd entry.
    if (::access("/proc/self/fd", X_OK) == 0) {
        Fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (Fd_ >= 0) {
            Unnamed_ = true;
            return;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            throw FileError(errno, "impossibile creare il file", Path_);
        }
    }
    std::string pattern = WorkNamePrefix(folder) + "XXXXXX";
    // O_CREAT | O_EXCL, mode 0600: never an existing file, never through a link.
    Fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (Fd_ < 0) {
        throw FileError(errno, "impossibile creare il file", Path_);
    }
    TempSlot_ = RegisterPendingFile(pattern);
    TempPath_ = std::move(pattern);
}

OutputFile::~OutputFile() {
    Discard();
}

void OutputFile::Fail(int error, const char* what) {
    Failed_ = true;
    FailedError_ = std::error_code(error, std::generic_category());
    Discard();
    throw FileError(error, what, Path_);
}

void OutputFile::WriteAll(const char* data, std::size_t size) {
    if (Failed_ || Fd_ < 0) {
        throw FileError(Failed_ ? FailedError_.value() : EBADF, "impossibile scrivere il file",
                        Path_);
    }
    while (size > 0) {
        const ssize_t written = ::write(Fd_, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno, "impossibile scrivere il file");
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void OutputFile::WriteSlow(std::string_view bytes) {
    Flush();
    if (bytes.size() >= Buffer_.size()) {
        WriteAll(bytes.data(), bytes.size());
    } else {
        std::memcpy(Buffer_.data(), bytes.data(), bytes.size());
        Used_ = bytes.size();
    }
    Position_ += static_cast<std::int64_t>(bytes.size());
}

void OutputFile::Flush() {
    WriteAll(Buffer_.data(), Used_);
    Used_ = 0;
}

// Gives the complete unnamed file the target's name: straight under it when the name is
// free, else under a work name that is at once renamed over the target.
void OutputFile::LinkUnnamedFile() {
    const std::string self = "/proc/self/fd/" + std::to_string(Fd_);
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, WritePath_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return;
    }
    if (errno != EEXIST) {
        Fail(errno, "impossibile creare il file");
    }
    const std::string folder = FolderOf(WritePath_);
    for (int attempt = 0;; ++attempt) {
        std::string name = RandomWorkName(folder);
        TempSlot_ = RegisterPendingFile(name);
        TempPath_ = std::move(name);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, TempPath_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            break;
        }
        const int error = errno;
        ForgetTempPath(); // never created: nothing to remove
        if (error != EEXIST || attempt == 100) {
            Fail(error, "impossibile sostituire il file");
        }
    }
    if (::rename(TempPath_.c_str(), WritePath_.c_str()) != 0) {
        Fail(errno, "impossibile sostituire il file");
    }
    ForgetTempPath();
}

void OutputFile::Commit() {
    Flush();
    if (!Direct_) {
        ::fchmod(Fd_, TargetMode_); // at worst the file stays private (0600)
    }
    if (Unnamed_) {
        LinkUnnamedFile();
        Unnamed_ = false;
    }
    const int fd = Fd_;
    Fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        Fail(errno, "impossibile scrivere il file");
    }
    if (!TempPath_.empty()) {
        if (::rename(TempPath_.c_str(), WritePath_.c_str()) != 0) {
            Fail(errno, "impossibile sostituire il file");
        }
        ForgetTempPath();
    }
}

void OutputFile::ForgetTempPath() noexcept {
    ReleasePendingFile(TempSlot_);
    TempSlot_ = -1;
    TempPath_.clear();
}

void OutputFile::Discard() noexcept {
    if (Fd_ >= 0) {
        ::close(Fd_); // an unnamed work file vanishes with its last descriptor
        Fd_ = -1;
    }
    if (!TempPath_.empty()) {
        ::unlink(TempPath_.c_str());
        ForgetTempPath();
    }
    Used_ = 0;
}
