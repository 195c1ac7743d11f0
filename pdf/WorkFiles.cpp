#include "WorkFiles.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kWorkPrefix = ".almarion-";
constexpr std::size_t kRandomLength = 12;
constexpr std::string_view kRandomLetters = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr long kMaxProcessId = 4194304; // the kernel's PID_MAX_LIMIT

bool IsRandomLetter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

} // namespace

std::string NewWorkName() {
    unsigned char bytes[kRandomLength];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    if (got < sizeof bytes) { // no system randomness: still unlikely to be taken
        std::random_device device;
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(device());
        }
    }
    std::string name = std::string(kWorkPrefix) + std::to_string(::getpid()) + "-";
    for (const unsigned char byte : bytes) {
        name += kRandomLetters[byte % kRandomLetters.size()];
    }
    return name;
}

std::optional<pid_t> WorkNameWriter(std::string_view name) {
    if (name.substr(0, kWorkPrefix.size()) != kWorkPrefix) {
        return std::nullopt;
    }
    name.remove_prefix(kWorkPrefix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 7 || name[0] == '0' ||
        name.size() - dash - 1 != kRandomLength) {
        return std::nullopt;
    }
    long pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
    if (ec != std::errc() || end != name.data() + dash || pid <= 0 || pid > kMaxProcessId) {
        return std::nullopt;
    }
    for (const char c : name.substr(dash + 1)) {
        if (!IsRandomLetter(c)) {
            return std::nullopt;
        }
    }
    return static_cast<pid_t>(pid);
}

void RemoveOrphanedWorkFiles(int folderFd) {
    const int listing = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return;
    }
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const std::optional<pid_t> writer = WorkNameWriter(entry->d_name);
        if (!writer || ::kill(*writer, 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat info {};
        if (::fstatat(listing, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
            ::unlinkat(listing, entry->d_name, 0);
        }
    }
    ::closedir(entries);
}
