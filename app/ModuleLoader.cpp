#include "ModuleLoader.h"

#include "FailureText.h"
#include "Generic.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The build compiles in where the modules are from the programs' folder: installed, and in the
// build folder (the same path in the usual layout).
constexpr const char* kModulesFromProgram[] = {ALMARION_INSTALLED_MODULES_FROM_PROGRAM,
                                               ALMARION_BUILT_MODULES_FROM_PROGRAM};

std::vector<std::string> FoldersBeside(const std::string& programFolder) {
    std::vector<std::string> folders;
    if (programFolder.empty()) {
        return folders;
    }
    for (const char* relative : kModulesFromProgram) {
        std::string folder =
            (std::filesystem::path(programFolder) / relative).lexically_normal().string();
        if (folder.back() != '/') {
            folder += '/';
        }
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

std::string Joined(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders) {
        text += (text.empty() ? "" : ", ") + folder;
    }
    return text;
}

// True when only root and the running user can change what `st` describes: it belongs to one
// of them and others cannot write it; the group may write only where the group is the user's
// own or the owner is root (as /usr/local belongs to the group staff). A folder that all may
// write passes only when it belongs to root and has the sticky bit (as /tmp), and only on the
// way to the module, where no one can replace what another user put there.
bool OnlyTrustedCanChange(const struct stat& st, bool onTheWay) {
    const uid_t me = ::geteuid();
    if (st.st_uid != 0 && st.st_uid != me) {
        return false;
    }
    if ((st.st_mode & S_IWGRP) != 0 && st.st_uid != 0 && st.st_gid != ::getegid()) {
        return false;
    }
    if ((st.st_mode & S_IWOTH) != 0) {
        return onTheWay && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) != 0 && st.st_uid == 0;
    }
    return true;
}

// Why the file at the end of `realPath` (free of links) could be replaced by another user:
// the first folder on the way, or the file itself, that someone else may change; "" when none.
std::string ChangeableByOthers(const std::filesystem::path& realPath) {
    std::filesystem::path walked = "/";
    struct stat st {};
    if (::lstat("/", &st) != 0 || !OnlyTrustedCanChange(st, true)) {
        return "/";
    }
    for (auto part = std::next(realPath.begin()); part != realPath.end(); ++part) {
        walked /= *part;
        const bool last = std::next(part) == realPath.end();
        if (::lstat(walked.c_str(), &st) != 0 || S_ISLNK(st.st_mode) ||
            !OnlyTrustedCanChange(st, !last)) {
            return walked.string();
        }
    }
    return {};
}

} // namespace

const std::vector<std::string>& ModuleFolders() {
    static const std::vector<std::string> folders = FoldersBeside(ProgramFolderPath());
    return folders;
}

LoadedModule LoadModule(const std::vector<std::string>& folders, const std::string& fileName,
                        const char* entryName, const std::string& what,
                        const std::function<const void*(void* entry)>& askTable) {
    LoadedModule loaded;
    const auto found = std::find_if(folders.begin(), folders.end(), [&](const std::string& f) {
        return ::access((f + fileName).c_str(), F_OK) == 0;
    });
    if (found == folders.end()) {
        loaded.problem = "manca il modulo " + what + " " + fileName +
                         (folders.empty() ? " (la cartella del programma non è nota)"
                                          : " (cercato in " + Joined(folders) + ")");
        return loaded;
    }
    const std::string path = *found + fileName;
    // The module's real file, and every folder on the way to it, only root and this user can
    // change; it is opened once, and that very file is loaded.
    std::error_code error;
    const std::string real = std::filesystem::canonical(path, error).string();
    if (error) {
        loaded.problem =
            "il modulo " + what + " " + path + " non si carica: " + ItalianCause(error);
        return loaded;
    }
    if (const std::string unsafe = ChangeableByOthers(real); !unsafe.empty()) {
        loaded.problem = "il modulo " + what + " " + path +
                         " non si usa: altri utenti possono cambiare " + unsafe;
        return loaded;
    }
    const int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened {};
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
        !OnlyTrustedCanChange(opened, false)) {
        const int cause = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        loaded.problem = "il modulo " + what + " " + path + " non si carica" +
                         (fd < 0 ? ": " + ItalianCause(cause) : std::string());
        return loaded;
    }
    void* handle = ::dlopen(("/proc/self/fd/" + std::to_string(fd)).c_str(), RTLD_NOW | RTLD_LOCAL);
    ::close(fd); // the loaded file stays mapped
    if (handle == nullptr) {
        const char* cause = ::dlerror();
        loaded.problem = "il modulo " + what + " " + path + " non si carica" +
                         (cause != nullptr ? ": " + std::string(cause) : std::string());
        return loaded;
    }
    void* entry = ::dlsym(handle, entryName);
    if (entry == nullptr) {
        ::dlclose(handle);
        loaded.problem = "il file " + path + " non è il modulo " + what + " di Almarion";
        return loaded;
    }
    loaded.table = askTable(entry);
    if (loaded.table == nullptr) {
        ::dlclose(handle);
        loaded.problem = "il modulo " + what + " " + path + " è di un'altra versione del programma";
    }
    return loaded;
}
