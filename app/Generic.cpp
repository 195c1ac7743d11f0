#include "Generic.h"

#include "FailureText.h"
#include "ShiftVariations.h"
#include "UniqueFd.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The variable's value when it names an absolute path, else "".
std::string AbsolutePathFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || value[0] != '/') {
        return {};
    }
    return value;
}

// The folder with exactly one "/" at its end ("/" itself stays "/").
std::string WithTrailingSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// The user's home folder: $HOME, else the password database.
std::string HomeFolder() {
    if (std::string home = AbsolutePathFromEnvironment("HOME"); !home.empty()) {
        return home;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/') {
        return {};
    }
    return found->pw_dir;
}

// Removes from the folder open as `folder` whatever someone else could have put there while
// others could write it: every entry of another user, every link, every file with a second
// name elsewhere (a hard link to a file of the user), everything that is neither a file nor a
// folder. The program keeps only its own plain files there, so nothing of value is lost.
void RemovePlantedEntries(int folder, uid_t user) {
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listing >= 0 ? fdopendir(listing) : nullptr;
    if (entries == nullptr) {
        if (listing >= 0) {
            close(listing);
        }
        return;
    }
    while (const dirent* entry = readdir(entries)) {
        const std::string_view name = entry->d_name;
        struct stat st {};
        if (name == "." || name == ".." ||
            fstatat(listing, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            continue;
        }
        const bool planted = st.st_uid != user || S_ISLNK(st.st_mode) ||
                             (S_ISREG(st.st_mode) && st.st_nlink > 1) ||
                             (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode));
        if (planted) {
            unlinkat(listing, entry->d_name, S_ISDIR(st.st_mode) ? AT_REMOVEDIR : 0);
        }
    }
    closedir(entries);
}

} // namespace

// The shared temporary folder is writable by everyone, so fixed file names there would
// collide between users and could be planted as symbolic links. The program's files go
// into a folder of its own that only its user can write. The folder is opened once, without
// following a link, and checked and tightened through that descriptor.
std::string PrivateTempFolder(const std::string& base, const std::string& fallback,
                              std::string* problem) {
    struct stat st {};
    const bool usableBase = !base.empty() && base[0] == '/' && stat(base.c_str(), &st) == 0 &&
                            S_ISDIR(st.st_mode) && access(base.c_str(), W_OK | X_OK) == 0;
    const uid_t user = geteuid();
    const std::string folder =
        WithTrailingSlash(usableBase ? base : fallback) + "almarion-" + std::to_string(user);
    const auto refuse = [&](const std::string& why) {
        if (problem != nullptr) {
            *problem = "La cartella temporanea " + folder + " non è utilizzabile: " + why + ".";
        }
        return std::string();
    };

    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return refuse("non si può creare (" + ItalianCause(errno) + ")");
    }
    // Not asking for a folder, so that a link at the name shows as such (ELOOP).
    const UniqueFd opened(open(folder.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!opened.Valid()) {
        if (errno == ELOOP) {
            return refuse("è un collegamento simbolico, che per sicurezza non viene seguito");
        }
        return refuse("non si può leggere (" + ItalianCause(errno) + ")");
    }
    if (fstat(opened.Get(), &st) != 0) {
        return refuse("non si può leggere (" + ItalianCause(errno) + ")");
    }
    if (!S_ISDIR(st.st_mode)) {
        return refuse("non è una cartella");
    }
    if (st.st_uid != user) {
        return refuse("appartiene a un altro utente");
    }
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        if (fchmod(opened.Get(), 0700) != 0) {
            return refuse("altri possono scriverci e non si può correggere (" +
                          ItalianCause(errno) + ")");
        }
        RemovePlantedEntries(opened.Get(), user);
    }
    return folder + "/";
}

std::string TempFolderPath(std::string* problem) {
    const char* tmpdir = std::getenv("TMPDIR");
    return PrivateTempFolder(tmpdir != nullptr ? tmpdir : "", "/tmp", problem);
}

std::string ProgramFolderPath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) {
            return {};
        }
        if (static_cast<std::size_t>(length) < buffer.size()) {
            const std::string program(buffer.data(), static_cast<std::size_t>(length));
            const auto slash = program.rfind('/');
            return slash == std::string::npos ? std::string{} : program.substr(0, slash + 1);
        }
        if (buffer.size() >= (1u << 20)) {
            return {};
        }
        buffer.resize(buffer.size() * 2); // the name may have been cut: try a larger buffer
    }
}

bool FileExists(const std::string& path) {
    if (path.empty() || path.find('\0') != std::string::npos) {
        return false;
    }
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

// XDG Base Directory: a relative $XDG_CONFIG_HOME is invalid and ignored.
std::string ConfigFolderPath() {
    std::string base = AbsolutePathFromEnvironment("XDG_CONFIG_HOME");
    if (base.empty()) {
        const std::string home = HomeFolder();
        if (home.empty()) {
            return {};
        }
        base = WithTrailingSlash(home) + ".config";
    }
    return WithTrailingSlash(base) + "almarion/";
}

// As "mkdir -p": each missing folder of the path is made in turn, and an existing one that
// is not a folder (a file, a link to a file) stops the walk with its own name.
std::string MakeConfigFolder(std::string* problem) {
    const std::string folder = ConfigFolderPath();
    const auto refuse = [&](const std::string& why) {
        if (problem != nullptr) {
            *problem = why;
        }
        return std::string();
    };
    if (folder.empty()) {
        return refuse("non si trova la cartella personale dell'utente");
    }
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
         slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) == 0) {
            continue;
        }
        const int error = errno;
        struct stat st {};
        if (error == EEXIST && stat(part.c_str(), &st) == 0) {
            if (!S_ISDIR(st.st_mode)) {
                return refuse(part + " non è una cartella");
            }
            continue;
        }
        return refuse("non si può creare la cartella " + part + " (" + ItalianCause(error) + ")");
    }
    return folder;
}

std::string ShiftFilePath() {
    for (const std::string& folder : {ConfigFolderPath(), ProgramFolderPath()}) {
        if (!folder.empty() && FileExists(folder + "Turno.txt")) {
            return folder + "Turno.txt";
        }
    }
    return {};
}

std::string ShiftVariationsFileBeside(const std::string& shiftFile) {
    const auto slash = shiftFile.rfind('/');
    if (shiftFile.empty()) {
        return {};
    }
    return (slash == std::string::npos ? std::string() : shiftFile.substr(0, slash + 1)) +
           kShiftVariationsFileName;
}

std::string UsualEventsFilePath() {
    const std::string folder = ConfigFolderPath();
    if (folder.empty()) {
        return {};
    }
    const std::string path = folder + "Eventi.ics";
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? path : std::string{};
}
