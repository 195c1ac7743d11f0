#include "OutputFile.h"

#include "FailureText.h"
#include "PendingFileCleanup.h"
#include "WorkFiles.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kMaxWorkNameAttempts = 100;

using Step = OutputFileError::Step;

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

// Whether the user may write the file open (for looking up only) as `file`, which is
// `name` in `folder`: a file the user may not write stays protected, as truncating it
// would be refused.
int WriteAccessError(int file, int folder, const std::string& name) {
    if (::faccessat(file, "", W_OK, AT_EMPTY_PATH | AT_EACCESS) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    // A kernel without faccessat2: the same entry by name, not following a link.
    return ::faccessat(folder, name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0 ? 0
                                                                                          : errno;
}

} // namespace

OutputFile::OutputFile(std::string path, OutputTargets targets) : Path_(std::move(path)) {
    WriteTarget target = LookUpWriteTarget(Path_);
    // A folder is refused further on, as for any document.
    const bool fileOrFolder =
        target.ownDescriptor < 0 &&
        (!target.file.Valid() || S_ISREG(target.info.st_mode) || S_ISDIR(target.info.st_mode));
    if (targets == OutputTargets::RegularFileOnly && !fileOrFolder) {
        throw OutputFileError(EINVAL, Step::NotRegularFile, Path_, Path_);
    }
    if (target.ownDescriptor >= 0) {
        Fd_ = ::fcntl(target.ownDescriptor, F_DUPFD_CLOEXEC, 0);
        if (Fd_ < 0) {
            throw OutputFileError(errno, Step::Open, Path_, Path_);
        }
        Direct_ = true;
    } else if (target.file.Valid() && !S_ISREG(target.info.st_mode)) {
        OpenDirect(target); // a device, a FIFO, a terminal: never renamed over
    } else {
        if (target.file.Valid()) {
            KeepWhatTheTargetHas(target);
        }
        Folder_ = std::move(target.folder);
        FolderPath_ = std::move(target.folderPath);
        Name_ = std::move(target.name);
        OpenWorkFile();
    }
    Buffer_.resize(kBufferSize);
}

void OutputFile::OpenDirect(const WriteTarget& target) {
    Fd_ = ::openat(target.folder.Get(), target.name.c_str(),
                   O_WRONLY | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (Fd_ < 0) {
        throw OutputFileError(errno, Step::Open, Path_, Path_);
    }
    struct stat opened {};
    if (::fstat(Fd_, &opened) != 0 || opened.st_dev != target.info.st_dev ||
        opened.st_ino != target.info.st_ino) {
        ::close(Fd_); // the name was given to another file since it was looked up
        Fd_ = -1;
        throw OutputFileError(EAGAIN, Step::Open, Path_, Path_);
    }
    Direct_ = true;
}

void OutputFile::KeepWhatTheTargetHas(const WriteTarget& target) {
    if (const int error = WriteAccessError(target.file.Get(), target.folder.Get(), target.name)) {
        throw OutputFileError(error, Step::Open, Path_, Path_);
    }
    TargetMode_ = target.info.st_mode & 0777;
    TargetOwner_ = target.info.st_uid;
    TargetGroup_ = target.info.st_gid;
    KeepOwner_ = true;
}

void OutputFile::OpenWorkFile() {
    if (!KeepOwner_) {
        TargetMode_ = 0666 & ~CurrentUmask().value_or(077);
    }
    RemoveOrphanedWorkFiles(Folder_.Get());
    // Linking an unnamed file in goes through its /proc/self/fd entry.
    if (::access("/proc/self/fd", X_OK) == 0) {
        Fd_ = ::openat(Folder_.Get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (Fd_ >= 0) {
            Unnamed_ = true;
            return;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            throw OutputFileError(errno, Step::CreateInFolder, Path_, FolderPath_);
        }
    }
    CreateNamedWorkFile();
}

// Has `make` create an entry under new work names of Folder_ until one is free, each name
// registered for removal before its entry exists; 0 once one is made (WorkName_ names it),
// else the system's cause.
int OutputFile::UnderNewWorkName(const std::function<bool(const char* name)>& make) {
    for (int attempt = 0;; ++attempt) {
        WorkName_ = NewWorkName();
        WorkSlot_ = RegisterPendingFile(Folder_.Get(), WorkName_);
        if (make(WorkName_.c_str())) {
            return 0;
        }
        const int error = errno;
        ForgetWorkName(); // never created: nothing to remove
        if (error != EEXIST || attempt == kMaxWorkNameAttempts) {
            return error;
        }
    }
}

// A work file under a new name, created exclusively (never an existing file, never through
// a link).
void OutputFile::CreateNamedWorkFile() {
    const int error = UnderNewWorkName([this](const char* name) {
        Fd_ = ::openat(Folder_.Get(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0600);
        return Fd_ >= 0;
    });
    if (error != 0) {
        throw OutputFileError(error, Step::CreateInFolder, Path_, FolderPath_);
    }
}

OutputFile::~OutputFile() {
    Discard();
}

void OutputFile::Fail(int error, Step step) {
    Failed_ = true;
    FailedError_ = error;
    Discard();
    throw OutputFileError(error, step, Path_, step == Step::Write ? Path_ : FolderPath_);
}

void OutputFile::WriteAll(const char* data, std::size_t size) {
    if (Failed_ || Fd_ < 0) {
        throw OutputFileError(Failed_ ? FailedError_ : EBADF, Step::Write, Path_, Path_);
    }
    while (size > 0) {
        const ssize_t written = ::write(Fd_, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(errno, Step::Write);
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

// Gives the complete unnamed file a work name in the target's folder.
void OutputFile::NameWorkFile() {
    const std::string self = "/proc/self/fd/" + std::to_string(Fd_);
    const int error = UnderNewWorkName([&](const char* name) {
        return ::linkat(AT_FDCWD, self.c_str(), Folder_.Get(), name, AT_SYMLINK_FOLLOW) == 0;
    });
    if (error != 0) {
        Fail(error, Step::Replace);
    }
}

// Gives the complete unnamed file the target's name: straight under it when the name is
// free, else under a work name that is at once renamed over the target.
void OutputFile::LinkUnnamedFile() {
    const std::string self = "/proc/self/fd/" + std::to_string(Fd_);
    if (::linkat(AT_FDCWD, self.c_str(), Folder_.Get(), Name_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return;
    }
    if (errno != EEXIST) {
        Fail(errno, Step::CreateInFolder);
    }
    NameWorkFile();
}

// The replaced file's owner and group where the process may give them (root may give any;
// a user only a group of their own), then its permission bits: at worst the file stays
// private (0600) and the user's.
void OutputFile::GiveTargetsOwnerAndMode() {
    if (KeepOwner_ && (TargetOwner_ != ::geteuid() || TargetGroup_ != ::getegid())) {
        if (::fchown(Fd_, TargetOwner_, TargetGroup_) != 0) {
            (void)::fchown(Fd_, static_cast<uid_t>(-1), TargetGroup_);
        }
    }
    ::fchmod(Fd_, TargetMode_);
}

void OutputFile::Commit() {
    Flush();
    if (!Direct_) {
        GiveTargetsOwnerAndMode();
    }
    if (Unnamed_) {
        LinkUnnamedFile();
        Unnamed_ = false;
    }
    const int fd = Fd_;
    Fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        Fail(errno, Step::Write);
    }
    if (!WorkName_.empty()) {
        if (::renameat(Folder_.Get(), WorkName_.c_str(), Folder_.Get(), Name_.c_str()) != 0) {
            Fail(errno, Step::Replace);
        }
        ForgetWorkName();
    }
}

void OutputFile::ForgetWorkName() noexcept {
    ReleasePendingFile(WorkSlot_);
    WorkSlot_ = -1;
    WorkName_.clear();
}

void OutputFile::Discard() noexcept {
    if (Fd_ >= 0) {
        ::close(Fd_); // an unnamed work file vanishes with its last descriptor
        Fd_ = -1;
    }
    if (!WorkName_.empty()) {
        ::unlinkat(Folder_.Get(), WorkName_.c_str(), 0);
        ForgetWorkName();
    }
    Used_ = 0;
}

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error,
                    OutputTargets targets) {
    try {
        OutputFile file(path, targets);
        file.Write(bytes);
        file.Commit();
        return true;
    } catch (const std::exception& failure) {
        if (error != nullptr) {
            try {
                *error = ItalianCause(failure);
            } catch (...) {
                error->clear();
            }
        }
        return false;
    }
}
