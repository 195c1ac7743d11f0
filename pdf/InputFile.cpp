#include "InputFile.h"

#include "FailureText.h"
#include "UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

InputFile Failed(InputFailure failure, int error = 0) {
    InputFile file;
    file.failure = failure;
    file.error = error;
    return file;
}

// The bytes of the regular file open on `fd`, which claims `claimed` bytes. The first buffer
// holds the claimed size and one byte more, where the end of the file shows; a file that
// grows gets more room, up to one byte past `maxBytes`.
InputFile ReadOpenFile(int fd, std::size_t claimed, std::size_t maxBytes) {
    constexpr std::size_t kFirstRoom = 4096; // a /proc file claims no bytes at all
    InputFile file;
    std::string& bytes = file.bytes;
    bytes.resize(std::min(std::max(claimed + 1, kFirstRoom), maxBytes + 1));
    std::size_t used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used > maxBytes) {
                return Failed(InputFailure::TooLarge);
            }
            bytes.resize(std::min(used * 2, maxBytes + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + used, bytes.size() - used);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Failed(InputFailure::System, errno);
        }
        if (got == 0) {
            break;
        }
        used += static_cast<std::size_t>(got);
    }
    bytes.resize(used);
    return file;
}

} // namespace

InputFile ReadInputFile(const std::string& path, std::size_t maxBytes) {
    maxBytes = std::min(maxBytes, SIZE_MAX - 1); // one byte past it must be countable
    try {
        if (path.find('\0') != std::string::npos) {
            return Failed(InputFailure::System, EINVAL);
        }
        int fd = -1;
        do {
            fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            // A socket, or a device without its driver, cannot be opened at all.
            const int error = errno;
            return error == ENXIO || error == ENODEV ? Failed(InputFailure::NotRegularFile)
                                                     : Failed(InputFailure::System, error);
        }
        const UniqueFd open(fd); // closed however the read ends
        struct stat info {};
        if (::fstat(fd, &info) != 0) {
            return Failed(InputFailure::System, errno);
        }
        if (S_ISDIR(info.st_mode)) {
            return Failed(InputFailure::System, EISDIR);
        }
        if (!S_ISREG(info.st_mode)) {
            return Failed(InputFailure::NotRegularFile);
        }
        const auto claimed = static_cast<std::uintmax_t>(std::max<off_t>(info.st_size, 0));
        if (claimed > maxBytes) {
            return Failed(InputFailure::TooLarge);
        }
        // O_NONBLOCK only kept the open from waiting: a file system that serves regular files
        // slowly (over the network, through FUSE) may answer a non-blocking read with EAGAIN.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            return Failed(InputFailure::System, errno);
        }
        return ReadOpenFile(fd, static_cast<std::size_t>(claimed), maxBytes);
    } catch (const std::exception&) { // the only things that throw here allocate memory
        return Failed(InputFailure::System, ENOMEM);
    }
}

std::string InputFailureCause(const InputFile& file, const std::string& tooLarge) {
    switch (file.failure) {
    case InputFailure::None:
        return {};
    case InputFailure::NotRegularFile:
        return "non è un file normale";
    case InputFailure::TooLarge:
        return tooLarge;
    case InputFailure::System:
        break;
    }
    return file.error == ENOENT ? "il file non esiste" : ItalianCause(file.error);
}
