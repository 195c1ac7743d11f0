/*
 * Reads /proc to tell which running processes show one of the program's documents.
 * DescribeDocuments turns the paths into Document records once. RunningProcesses lists the process
 * ids. Each per-process function takes a folder ending in "/", such as "/proc/123/", because file
 * names are appended to it directly. A document is matched by file name first, then by its lexical
 * or canonical path, and for open files also by device and inode. The cheap string test screens
 * out most candidates before any file-system call.
 */
#include "ProcessScan.h"

#include "TextHelpers.h"
#include "processt.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace processt_detail {

namespace {

// The size limit handed to ReadSmallFile for the status and cmdline files: 1 MiB (1 << 20 bytes).
constexpr std::size_t kMaxProcFileSize = 1 << 20;

// Reads into a fixed 4096-byte buffer. A result that fills the buffer may have been cut short, so
// it counts as unreadable, as any readlink failure does.
std::optional<std::string> ReadLink(const std::string& path) {
    char buffer[4096];
    const ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

// The path an argument names when it is a "file://" address; the argument itself otherwise.
std::string PathOfArgument(const std::string& argument) {
    const std::string scheme = "file://";
    if (argument.compare(0, scheme.size(), scheme) != 0) {
        return argument;
    }
    std::string rest = argument.substr(scheme.size());
    if (rest.compare(0, 10, "localhost/") == 0) {
        rest.erase(0, 9);
    }
    if (rest.empty() || rest[0] != '/') {
        return {};
    }
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        // A percent escape is decoded only when two hex digits follow it: "%20" becomes a space,
        // while a bare "%" or "%zz" is kept as written.
        if (rest[i] == '%' && i + 2 < rest.size() &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            path += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

// Whether absolute `path` names one of `documents` (by name first, which is cheap).
bool NamesDocument(const fs::path& path, const std::vector<Document>& documents) {
    const std::string name = path.filename().string();
    const fs::path normal = path.lexically_normal();
    // Resolved at most once, and only after some document's name matches, because weakly_canonical
    // touches the file system.
    std::optional<fs::path> canonical;
    for (const Document& document : documents) {
        if (name != document.name) {
            continue;
        }
        if (normal == document.lexical || normal == document.canonical) {
            return true;
        }
        // When resolution fails, the lexically normal form stands in for the canonical one.
        if (!canonical) {
            std::error_code error;
            canonical = fs::weakly_canonical(normal, error);
            if (error) {
                canonical = normal;
            }
        }
        if (*canonical == document.canonical) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<Document> DescribeDocuments(const std::vector<std::string>& paths) {
    std::vector<Document> documents;
    for (const std::string& path : paths) {
        if (path.empty()) {
            continue;
        }
        std::error_code error;
        Document document;
        // A relative path is made absolute against this process's current folder. A path that
        // cannot be made absolute is dropped.
        document.lexical = fs::absolute(path, error).lexically_normal();
        if (error) {
            continue;
        }
        document.canonical = fs::weakly_canonical(document.lexical, error);
        if (error) {
            document.canonical = document.lexical;
        }
        document.name = document.lexical.filename().string();
        // stat follows symbolic links, so identity is the device and inode of the file itself.
        // When the file cannot be stat-ed, only the path comparisons remain for that document.
        struct stat st {};
        if (stat(path.c_str(), &st) == 0) {
            document.identity = std::make_pair(st.st_dev, st.st_ino);
        }
        // A path ending in a separator, such as "docs/", has an empty file name and is dropped,
        // since every match starts by comparing names.
        if (!document.name.empty()) {
            documents.push_back(std::move(document));
        }
    }
    return documents;
}

std::optional<uid_t> RealUid(const std::string& processFolder) {
    const std::optional<std::string> status =
        ReadSmallFile(processFolder + "status", kMaxProcFileSize);
    if (!status) {
        return std::nullopt;
    }
    // The "Uid:" line holds the real, effective, saved and file-system ids. strtoul skips the
    // leading whitespace and reads only the first, the real id. A line with no number gives
    // nullopt.
    for (const std::string& line : Split(*status, '\n')) {
        if (line.compare(0, 4, "Uid:") == 0) {
            char* end = nullptr;
            const unsigned long uid = std::strtoul(line.c_str() + 4, &end, 10);
            return end != line.c_str() + 4 ? std::optional<uid_t>(static_cast<uid_t>(uid))
                                           : std::nullopt;
        }
    }
    return std::nullopt;
}

bool NameMatches(const std::string& processFolder, const std::string& name) {
    if (name.empty()) {
        return false;
    }
    if (std::optional<std::string> exe = ReadLink(processFolder + "exe")) {
        // The kernel appends " (deleted)" to the exe link once the executable has been replaced or
        // removed; cutting it lets the name still compare.
        const std::string deleted = " (deleted)";
        if (exe->size() > deleted.size() &&
            exe->compare(exe->size() - deleted.size(), deleted.size(), deleted) == 0) {
            exe->resize(exe->size() - deleted.size());
        }
        if (FileNamePart(*exe) == name) {
            return true;
        }
    }
    if (std::optional<std::string> comm = ReadSmallFile(processFolder + "comm", 64)) {
        if (!comm->empty() && comm->back() == '\n') {
            comm->pop_back();
        }
        constexpr std::size_t kCommandNameLength = 15; // the kernel's TASK_COMM_LEN - 1
        // Example: the name "gnome-text-editor" is compared as "gnome-text-edit", its first 15
        // characters.
        return !comm->empty() && *comm == name.substr(0, kCommandNameLength);
    }
    return false;
}

bool IsInterpreterName(const std::string& name) {
    static const char* const kInterpreters[] = {
        "sh",       "bash",     "dash",      "zsh",         "ksh",    "mksh",     "csh",
        "tcsh",     "fish",     "busybox",   "env",         "python", "perl",     "ruby",
        "node",     "nodejs",   "java",      "lua",         "php",    "tclsh",    "wish",
        "gjs",      "mono",     "flatpak",   "snap",        "bwrap",  "xdg-open", "gio",
        "exo-open", "kde-open", "kde-open5", "gtk-launch",  "sudo",   "nice",     "nohup",
        "setsid",   "stdbuf",   "timeout",   "systemd-run",
    };
    // "python3", "python3.11", "perl5.36": the family name with a version after it.
    std::string base = name;
    // Trailing digits and dots are stripped, so "python3.11" becomes "python" and "kde-open5"
    // becomes "kde-open". A name made only of digits becomes "" and matches nothing.
    while (!base.empty() && ((base.back() >= '0' && base.back() <= '9') || base.back() == '.')) {
        base.pop_back();
    }
    return std::any_of(
        std::begin(kInterpreters), std::end(kInterpreters),
        [&](const char* interpreter) { return name == interpreter || base == interpreter; });
}

bool HasDocumentOnCommandLine(const std::string& processFolder,
                              const std::vector<Document>& documents) {
    const std::optional<std::string> commandLine =
        ReadSmallFile(processFolder + "cmdline", kMaxProcFileSize);
    if (!commandLine) {
        return false;
    }
    std::vector<std::string> arguments = Split(*commandLine, '\0');
    std::optional<std::string> workingFolder;
    // Any empty argument makes PathOfArgument return "", so it is skipped.
    for (std::size_t i = 1; i < arguments.size(); ++i) { // [0] is the program itself
        const std::string path = PathOfArgument(arguments[i]);
        if (path.empty()) {
            continue;
        }
        const std::string name = FileNamePart(path);
        // This name filter runs before any path work, so arguments that cannot be documents never
        // cost a readlink or weakly_canonical.
        if (std::none_of(documents.begin(), documents.end(),
                         [&name](const Document& d) { return d.name == name; })) {
            continue;
        }
        if (path[0] == '/') {
            if (NamesDocument(path, documents)) {
                return true;
            }
            continue;
        }
        // The working folder is read at most once per process, and only for a relative argument
        // that has a document's name. An unreadable cwd link leaves "", and relative arguments
        // then match nothing.
        if (!workingFolder) {
            workingFolder = ReadLink(processFolder + "cwd").value_or("");
        }
        if (!workingFolder->empty() && NamesDocument(fs::path(*workingFolder) / path, documents)) {
            return true;
        }
    }
    return false;
}

bool HasDocumentOpen(const std::string& processFolder, const std::vector<Document>& documents) {
    const std::string fdFolder = processFolder + "fd/";
    DIR* folder = opendir(fdFolder.c_str());
    if (!folder) {
        return false;
    }
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(folder);
        if (!entry) {
            break;
        }
        // Skips "." and "..". The other entries are descriptor numbers, each a link to what that
        // descriptor has open.
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string link = fdFolder + entry->d_name;
        std::optional<std::string> target = ReadLink(link);
        if (!target || target->empty() || (*target)[0] != '/') {
            continue; // pipes, sockets and the like
        }
        // A document replaced since it was opened still shows its old path.
        const std::string deleted = " (deleted)";
        if (target->size() > deleted.size() &&
            target->compare(target->size() - deleted.size(), deleted.size(), deleted) == 0) {
            target->resize(target->size() - deleted.size());
        }
        const std::string name = FileNamePart(*target);
        for (const Document& document : documents) {
            if (name != document.name) {
                continue;
            }
            struct stat st {};
            // stat through the descriptor link reaches the open file itself. A same-named file at
            // a path that none of the document's forms match is therefore still found when its
            // device and inode equal the document's.
            if (NamesDocument(*target, documents) ||
                (document.identity && stat(link.c_str(), &st) == 0 &&
                 std::make_pair(st.st_dev, st.st_ino) == *document.identity)) {
                found = true;
                break;
            }
        }
    }
    closedir(folder);
    return found;
}

std::vector<pid_t> RunningProcesses() {
    std::vector<pid_t> processes;
    DIR* proc = opendir("/proc");
    if (!proc) {
        return processes;
    }
    while (const dirent* entry = readdir(proc)) {
        const std::string name = entry->d_name;
        // Only all-digit names are processes. Keeping them under 10 digits keeps stol's result
        // within pid_t.
        if (!name.empty() && name.size() < 10 &&
            std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            processes.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    closedir(proc);
    // Sorted ascending, so ids come out in numeric order rather than readdir's order.
    std::sort(processes.begin(), processes.end());
    return processes;
}

} // namespace processt_detail
