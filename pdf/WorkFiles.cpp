/*
 * Names the hidden work files that a writer creates, and later finds and removes those whose
 * writing process has died. NewWorkName puts the caller's pid, a dash and 12 letters drawn from
 * system randomness after the prefix. WorkNameWriter parses that exact form back and returns the
 * pid. RemoveOrphanedWorkFiles lists a folder, asks kill(pid, 0) about each parsed pid, and
 * unlinks the user's regular files whose writer no longer exists. A process-wide list of large
 * folders, keyed by device and inode and cleared when the pid changes after a fork, lets a large
 * folder be listed only once per process.
 */
#include "WorkFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr std::string_view kWorkPrefix = ".almarion-";
constexpr std::size_t kRandomLength = 12;
// Each random byte picks a letter by byte % 36. For example, byte 200 gives 200 % 36 = 20, which
// is 'k' (ten digits, then 'a' at index 10).
constexpr std::string_view kRandomLetters = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr long kMaxProcessId = 4194304; // the kernel's PID_MAX_LIMIT

// Must accept exactly the characters of kRandomLetters, so that WorkNameWriter accepts only names
// NewWorkName can produce.
bool IsRandomLetter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

} // namespace

std::string NewWorkName() {
    unsigned char bytes[kRandomLength];
    std::size_t got = 0;
    // getrandom may return fewer bytes than asked, so the loop keeps asking for the rest. Any
    // failure or zero result, EINTR included, ends it early.
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n <= 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // The fallback refills all 12 bytes, overwriting any partial getrandom output. Each byte keeps
    // only the low 8 bits of device().
    if (got < sizeof bytes) { // no system randomness: still unlikely to be taken
        std::random_device device;
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(device());
        }
    }
    // The pid comes first so that WorkNameWriter can recover it. Pid 4321 gives the prefix, then
    // "4321-", then the 12 letters.
    std::string name = std::string(kWorkPrefix) + std::to_string(::getpid()) + "-";
    for (const unsigned char byte : bytes) {
        name += kRandomLetters[byte % kRandomLetters.size()];
    }
    return name;
}

std::optional<pid_t> WorkNameWriter(std::string_view name) {
    // A name shorter than the prefix yields a shorter view that compares unequal, so no range
    // error can occur here.
    if (name.substr(0, kWorkPrefix.size()) != kWorkPrefix) {
        return std::nullopt;
    }
    name.remove_prefix(kWorkPrefix.size());
    const std::size_t dash = name.find('-');
    // dash == 0 means no pid digits. More than 7 digits cannot be at most kMaxProcessId. A leading
    // '0' is refused so each pid has one spelling ("04321" and "0" fail). Exactly 12 characters
    // must follow the dash.
    if (dash == std::string_view::npos || dash == 0 || dash > 7 || name[0] == '0' ||
        name.size() - dash - 1 != kRandomLength) {
        return std::nullopt;
    }
    long pid = 0;
    const auto [end, ec] = std::from_chars(name.data(), name.data() + dash, pid);
    // from_chars stops at the first non-digit, so "12a4-…" leaves end short of the dash and is
    // refused. A '-' sign cannot reach here, because it would have been found as the dash at
    // position 0.
    if (ec != std::errc() || end != name.data() + dash || pid <= 0 || pid > kMaxProcessId) {
        return std::nullopt;
    }
    // Random letters never include '-', so a second dash or any upper-case letter in this part
    // rejects the name.
    for (const char c : name.substr(dash + 1)) {
        if (!IsRandomLetter(c)) {
            return std::nullopt;
        }
    }
    return static_cast<pid_t>(pid);
}

namespace {

// The large folders this process has read through, by device and inode. A forked child
// inherits its parent's list, so the list carries the process it belongs to.
struct ReadFolders {
    std::mutex lock;
    // The pid the list was built by; 0 until first use, which getpid never returns.
    pid_t owner = 0;
    std::vector<std::pair<dev_t, ino_t>> large;
};

ReadFolders& LargeFoldersRead() {
    // Function-local static: built on first use, with thread-safe initialisation.
    static ReadFolders folders;
    return folders;
}

bool AlreadyRead(const struct stat& folder) {
    ReadFolders& read = LargeFoldersRead();
    const std::lock_guard<std::mutex> hold(read.lock);
    // A pid differing from owner means first use or a forked child. Either way the inherited
    // entries are dropped, so the child reads every folder again.
    if (read.owner != ::getpid()) {
        read.owner = ::getpid();
        read.large.clear();
    }
    // Linear search; the list grows by one entry per large folder read in this process.
    return std::find(read.large.begin(), read.large.end(),
                     std::pair(folder.st_dev, folder.st_ino)) != read.large.end();
}

void RememberRead(const struct stat& folder) {
    ReadFolders& read = LargeFoldersRead();
    const std::lock_guard<std::mutex> hold(read.lock);
    // No duplicate check. Two threads reading the same folder at once may both add it, which
    // leaves find's result unchanged.
    read.large.emplace_back(folder.st_dev, folder.st_ino);
}

// Reads the whole folder open as `folderFd`, removing the orphaned work files; the number of
// entries read.
std::size_t RemoveFromListing(int folderFd) {
    // Reopening "." gives fdopendir a descriptor of its own, which closedir later closes. The
    // caller's folderFd stays open and its directory position untouched.
    const int listing = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return 0;
    }
    DIR* entries = ::fdopendir(listing);
    // On fdopendir failure the descriptor is still ours, so it is closed here.
    if (entries == nullptr) {
        ::close(listing);
        return 0;
    }
    std::size_t count = 0;
    while (const dirent* entry = ::readdir(entries)) {
        // Counts every entry, "." and ".." included, orphaned or not.
        ++count;
        const std::optional<pid_t> writer = WorkNameWriter(entry->d_name);
        // kill with signal 0 sends nothing and only checks the pid. Success, or any error other
        // than ESRCH (EPERM for another user's live process), keeps the file. errno is read only
        // after kill failed, thanks to short-circuit evaluation. A pid since reused by another
        // process also keeps the file.
        if (!writer || ::kill(*writer, 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW examines the entry itself. A link, a folder, or another user's file
        // bearing a work name is left alone. unlinkat's result is ignored, so an entry that
        // another writer removed first is no error.
        if (::fstatat(listing, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
            ::unlinkat(listing, entry->d_name, 0);
        }
    }
    ::closedir(entries);
    return count;
}

} // namespace

void RemoveOrphanedWorkFiles(int folderFd) {
    struct stat folder {};
    // When fstat fails the folder cannot be identified. It is then never remembered and is listed
    // at every call.
    const bool known = ::fstat(folderFd, &folder) == 0;
    if (known && AlreadyRead(folder)) {
        return;
    }
    // Only a count above kSmallFolderEntries is remembered: 1025 entries marks the folder, 1024
    // keeps it read every time.
    if (RemoveFromListing(folderFd) > kSmallFolderEntries && known) {
        RememberRead(folder);
    }
}
