#include "PdfOutputFile.h"

#include "clsPaginor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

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

} // namespace

bool IsAccessDenied(const std::error_code& error) {
    if (error.category() != std::generic_category() && error.category() != std::system_category()) {
        return false;
    }
    const int value = error.value();
    return value == EACCES || value == EPERM || value == EROFS;
}

PdfOutputFile::PdfOutputFile(std::string path) : Path_(std::move(path)), WritePath_(Path_) {
    struct stat target {};
    if (::lstat(WritePath_.c_str(), &target) == 0 && S_ISLNK(target.st_mode)) {
        // A link names the file the person means (a calendar kept elsewhere, /dev/stdout):
        // that file receives the document and the link stays. A dangling link is replaced.
        if (char* resolved = ::realpath(WritePath_.c_str(), nullptr)) {
            WritePath_ = resolved;
            std::free(resolved);
        }
    }
    bool replaceTarget = true;
    // A link to something without a name of its own, such as /dev/stdout on a pipe
    // (/proc/self/fd/1 -> "pipe:[...]"), has no path to resolve: it is written through the
    // link, which must never be renamed over.
    bool throughLink = false;
    struct stat followed {};
    if (::lstat(WritePath_.c_str(), &target) == 0 && S_ISLNK(target.st_mode) &&
        ::stat(WritePath_.c_str(), &followed) == 0 && !S_ISREG(followed.st_mode) &&
        !S_ISDIR(followed.st_mode)) {
        throughLink = true;
    }
    if (::lstat(WritePath_.c_str(), &target) == 0) {
        if (S_ISREG(target.st_mode)) {
            // A file we may not write stays protected, as truncating it would be refused.
            if (::faccessat(AT_FDCWD, WritePath_.c_str(), W_OK, AT_EACCESS) != 0) {
                throw FileError(errno, "impossibile scrivere il file", Path_);
            }
            TargetMode_ = target.st_mode & 07777;
        } else if (!S_ISLNK(target.st_mode)) {
            replaceTarget = false; // a device or a FIFO: never renamed over
        }
    } else if (errno != ENOENT) {
        throw FileError(errno, "impossibile aprire il file", Path_);
    }

    if (throughLink) {
        Fd_ = ::open(WritePath_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (Fd_ < 0) {
            throw FileError(errno, "impossibile aprire il file", Path_);
        }
    } else if (!replaceTarget) {
        Fd_ = ::open(WritePath_.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (Fd_ < 0) {
            throw FileError(errno, "impossibile aprire il file", Path_);
        }
    } else {
        if (TargetMode_ == 0) {
            TargetMode_ = 0666 & ~CurrentUmask().value_or(077);
        }
        const auto slash = WritePath_.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : WritePath_.substr(0, slash);
        const std::string name =
            slash == std::string::npos ? WritePath_ : WritePath_.substr(slash + 1);
        std::string pattern = folder + "/." + name + ".XXXXXX";
        // O_CREAT | O_EXCL, mode 0600: never an existing file, never through a link.
        Fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (Fd_ < 0) {
            throw FileError(errno, "impossibile creare il file", Path_);
        }
        TempPath_ = std::move(pattern);
    }
    Buffer_.resize(kBufferSize);
}

PdfOutputFile::~PdfOutputFile() {
    Discard();
}

void PdfOutputFile::Fail(int error, const char* what) {
    Failed_ = true;
    FailedError_ = std::error_code(error, std::generic_category());
    Discard();
    throw FileError(error, what, Path_);
}

void PdfOutputFile::WriteAll(const char* data, std::size_t size) {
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

void PdfOutputFile::WriteSlow(std::string_view bytes) {
    Flush();
    if (bytes.size() >= Buffer_.size()) {
        WriteAll(bytes.data(), bytes.size());
    } else {
        std::memcpy(Buffer_.data(), bytes.data(), bytes.size());
        Used_ = bytes.size();
    }
    Position_ += static_cast<std::int64_t>(bytes.size());
}

void PdfOutputFile::Flush() {
    WriteAll(Buffer_.data(), Used_);
    Used_ = 0;
}

void PdfOutputFile::Commit() {
    Flush();
    if (!TempPath_.empty()) {
        ::fchmod(Fd_, TargetMode_); // at worst the file stays private (0600)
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
        TempPath_.clear();
    }
}

void PdfOutputFile::Discard() noexcept {
    if (Fd_ >= 0) {
        ::close(Fd_);
        Fd_ = -1;
    }
    if (!TempPath_.empty()) {
        ::unlink(TempPath_.c_str());
        TempPath_.clear();
    }
    Used_ = 0;
}
