#include "processt.h"

#include "Generic.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const std::string kNoAssociation = "Errore Nessuna associazione";
const std::string kFileNotFound = "Errore File non trovato";
const std::string kPathNotFound = "Errore Percorso non trovato";

// Desktop file ids and desktop entries are small; anything larger is not what we look for.
constexpr std::size_t kMaxCommandOutput = 4096;
constexpr std::size_t kMaxEntrySize = 1 << 20;
constexpr std::size_t kMaxProcFileSize = 1 << 20;

std::optional<std::string> Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
    return text;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsExecutableFile(const std::string& path) {
    return IsRegularFile(path) && access(path.c_str(), X_OK) == 0;
}

// Reads at most `limit` bytes of a file; nothing when it cannot be read or is larger.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0 || content.size() + static_cast<std::size_t>(got) > limit) {
            close(fd);
            return got == 0 ? std::optional<std::string>(std::move(content)) : std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

std::optional<std::string> ReadLink(const std::string& path) {
    char buffer[4096];
    const ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof buffer) {
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(length));
}

// A program as a desktop entry names it: an absolute path taken as it is, or a bare name
// looked up in the absolute folders of PATH. "" when there is no such executable file.
std::string ResolveProgram(const std::string& program) {
    if (program.empty()) {
        return {};
    }
    if (program.find('/') != std::string::npos) {
        return program[0] == '/' && IsExecutableFile(program) ? program : std::string();
    }
    const std::string path = Getenv("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
    for (const std::string& folder : Split(path, ':')) {
        // An empty or relative entry would make the answer depend on the current folder.
        if (folder.empty() || folder[0] != '/') {
            continue;
        }
        const std::string candidate =
            folder.back() == '/' ? folder + program : folder + "/" + program;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

struct CommandResult {
    bool started = false;   // false: the command could not be started at all
    bool succeeded = false; // ended by itself with status 0, within the time and size limits
    std::string output;
};

void SleepBriefly() {
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
}

// Runs `program` with `arguments` (no shell) in a process group of its own, with standard
// input and error on /dev/null, collecting its standard output. A command that outlasts
// `timeout` or writes more than kMaxCommandOutput bytes is killed together with its group,
// so that neither a hanging command nor one of its children can hold us up.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout) {
    CommandResult result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return result;
    }

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    result.started = true;

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto remaining = [&deadline] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
    };

    bool withinLimits = true;
    for (;;) {
        const auto left = remaining();
        if (left.count() <= 0) {
            withinLimits = false;
            break;
        }
        pollfd ready{out[0], POLLIN, 0};
        const int polled =
            poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (polled < 0 && errno != EINTR) {
            withinLimits = false;
            break;
        }
        if (polled <= 0) {
            continue;
        }
        char buffer[512];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            withinLimits = got == 0;
            break;
        }
        if (result.output.size() + static_cast<std::size_t>(got) > kMaxCommandOutput) {
            withinLimits = false;
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);

    int status = 0;
    bool ended = false;
    while (withinLimits && !ended) {
        const pid_t waited = waitpid(child, &status, WNOHANG);
        if (waited == child) {
            ended = true;
        } else if (waited < 0 && errno != EINTR) {
            // Reaped behind our back (SIGCHLD ignored): its id may already be reused, so
            // it must not be signalled; its status is unknown.
            return result;
        } else if (remaining().count() <= 0) {
            withinLimits = false;
        } else {
            SleepBriefly();
        }
    }
    if (!ended) {
        kill(-child, SIGKILL);
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    result.succeeded = ended && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// The desktop file id that xdg-mime names as the default for PDF documents; nothing when it
// is missing, fails, stays silent or names something that is not a plain desktop file id.
std::optional<std::string> DefaultPdfDesktopId(std::chrono::milliseconds timeout) {
    const std::string xdgMime = ResolveProgram("xdg-mime");
    if (xdgMime.empty()) {
        return std::nullopt;
    }
    const CommandResult run = RunCommand(xdgMime, {"query", "default", "application/pdf"}, timeout);
    if (!run.succeeded) {
        return std::nullopt;
    }
    std::string id = Trim(run.output.substr(0, run.output.find('\n')));
    id = Trim(id.substr(0, id.find(';')));
    const std::string suffix = ".desktop";
    if (id.size() <= suffix.size() ||
        id.compare(id.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        id.find('/') != std::string::npos || id.find('\0') != std::string::npos || id[0] == '.') {
        return std::nullopt;
    }
    return id;
}

// The folders that hold desktop entries, most important first.
std::vector<std::string> ApplicationFolders() {
    std::vector<std::string> folders;
    std::string dataHome = Getenv("XDG_DATA_HOME").value_or("");
    if (dataHome.empty() || dataHome[0] != '/') {
        const std::string home = Getenv("HOME").value_or("");
        dataHome = home.empty() ? std::string() : home + "/.local/share";
    }
    if (!dataHome.empty()) {
        folders.push_back(dataHome + "/applications/");
    }
    std::string dataDirs = Getenv("XDG_DATA_DIRS").value_or("");
    if (dataDirs.empty()) {
        dataDirs = "/usr/local/share/:/usr/share/";
    }
    for (const std::string& folder : Split(dataDirs, ':')) {
        if (!folder.empty() && folder[0] == '/') {
            folders.push_back(folder + "/applications/");
        }
    }
    return folders;
}

// The file of desktop file id `id` below `folder`: "folder/id", or, since a "-" in an id may
// stand for a subfolder, "folder/vendor/app.desktop" for "vendor-app.desktop" and so on.
std::string FindEntryIn(const std::string& folder, const std::string& id) {
    if (IsRegularFile(folder + id)) {
        return folder + id;
    }
    for (std::size_t dash = id.find('-'); dash != std::string::npos;
         dash = id.find('-', dash + 1)) {
        const std::string subfolder = folder + id.substr(0, dash) + "/";
        if (dash > 0 && IsDirectory(subfolder)) {
            const std::string found = FindEntryIn(subfolder, id.substr(dash + 1));
            if (!found.empty()) {
                return found;
            }
        }
    }
    return {};
}

// Undoes the escapes of a desktop entry string value: \s \n \t \r \\. Other backslashes are
// kept for the Exec quoting rules, which apply afterwards.
std::string UnescapeValue(const std::string& value) {
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[i + 1];
            char replacement = 0;
            switch (next) {
            case 's':
                replacement = ' ';
                break;
            case 'n':
                replacement = '\n';
                break;
            case 't':
                replacement = '\t';
                break;
            case 'r':
                replacement = '\r';
                break;
            case '\\':
                replacement = '\\';
                break;
            default:
                break;
            }
            if (replacement != 0) {
                text += replacement;
                ++i;
                continue;
            }
        }
        text += value[i];
    }
    return text;
}

// Splits an Exec value into its words: blanks separate words, a word may be enclosed in
// double quotes, inside which a backslash takes the next " ` $ or \ literally.
std::vector<std::string> ExecWords(const std::string& exec) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < exec.size()) {
        if (exec[i] == ' ' || exec[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        if (exec[i] == '"') {
            for (++i; i < exec.size() && exec[i] != '"'; ++i) {
                if (exec[i] == '\\' && i + 1 < exec.size() &&
                    std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
                    ++i;
                }
                word += exec[i];
            }
            ++i; // the closing quote
        } else {
            for (; i < exec.size() && exec[i] != ' ' && exec[i] != '\t'; ++i) {
                word += exec[i];
            }
        }
        words.push_back(word);
    }
    return words;
}

// The program an Exec value starts, looking past "env NAME=value ...".
std::string ExecProgram(const std::string& exec) {
    const std::vector<std::string> words = ExecWords(exec);
    std::size_t first = 0;
    if (!words.empty() && FileNamePart(words[0]) == "env") {
        first = 1;
        while (first < words.size() && words[first].find('=') != std::string::npos) {
            ++first;
        }
    }
    if (first >= words.size() || words[first].empty() || words[first][0] == '-' ||
        words[first][0] == '%') {
        return {};
    }
    return words[first];
}

struct DesktopEntry {
    std::string exec;
    std::string tryExec;
    bool hidden = false;
};

std::optional<DesktopEntry> ReadDesktopEntry(const std::string& path) {
    const std::optional<std::string> content = ReadSmallFile(path, kMaxEntrySize);
    if (!content) {
        return std::nullopt;
    }
    DesktopEntry entry;
    bool inMainGroup = false;
    bool sawMainGroup = false;
    for (const std::string& rawLine : Split(*content, '\n')) {
        const std::string line = Trim(rawLine);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line[0] == '[') {
            inMainGroup = line == "[Desktop Entry]";
            sawMainGroup = sawMainGroup || inMainGroup;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inMainGroup || equals == std::string::npos) {
            continue;
        }
        const std::string key = Trim(line.substr(0, equals));
        const std::string value = UnescapeValue(Trim(line.substr(equals + 1)));
        if (key == "Exec") {
            entry.exec = value;
        } else if (key == "TryExec") {
            entry.tryExec = value;
        } else if (key == "Hidden") {
            entry.hidden = value == "true";
        }
    }
    if (!sawMainGroup) {
        return std::nullopt;
    }
    return entry;
}

// The associated program for a desktop file id, or "" when it cannot be found or run.
std::string ProgramOfDesktopId(const std::string& id) {
    for (const std::string& folder : ApplicationFolders()) {
        const std::string path = FindEntryIn(folder, id);
        if (path.empty()) {
            continue;
        }
        // The first entry found decides, even when it is unusable or hidden: it overrides
        // the entries of the same id in the folders after it.
        const std::optional<DesktopEntry> entry = ReadDesktopEntry(path);
        if (!entry || entry->hidden) {
            return {};
        }
        if (!entry->tryExec.empty() && ResolveProgram(entry->tryExec).empty()) {
            return {};
        }
        const std::string program = entry->exec.empty() ? entry->tryExec : ExecProgram(entry->exec);
        return ResolveProgram(program);
    }
    return {};
}

// "Errore Percorso non trovato" or "Errore File non trovato" for a document that is not
// there, "" for a document whose presence cannot be told; nothing for a present document.
std::optional<std::string> DocumentProblem(const std::string& documentPath) {
    const std::size_t slash = documentPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : documentPath.substr(0, slash);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
        return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : std::string();
    }
    if (!S_ISDIR(st.st_mode)) {
        return kPathNotFound;
    }
    if (stat(documentPath.c_str(), &st) != 0) {
        return errno == ENOENT ? kFileNotFound : std::string();
    }
    if (S_ISDIR(st.st_mode)) {
        return kFileNotFound; // a folder is no document
    }
    return std::nullopt;
}

// One of the program's documents, in the forms in which another process may show its path.
struct Document {
    fs::path lexical;   // absolute, without "." and ".."
    fs::path canonical; // with symbolic links resolved as far as the path exists
    std::string name;
    std::optional<std::pair<dev_t, ino_t>> identity;
};

std::vector<Document> DescribeDocuments(const std::vector<std::string>& paths) {
    std::vector<Document> documents;
    for (const std::string& path : paths) {
        if (path.empty()) {
            continue;
        }
        std::error_code error;
        Document document;
        document.lexical = fs::absolute(path, error).lexically_normal();
        if (error) {
            continue;
        }
        document.canonical = fs::weakly_canonical(document.lexical, error);
        if (error) {
            document.canonical = document.lexical;
        }
        document.name = document.lexical.filename().string();
        struct stat st {};
        if (stat(path.c_str(), &st) == 0) {
            document.identity = std::make_pair(st.st_dev, st.st_ino);
        }
        if (!document.name.empty()) {
            documents.push_back(std::move(document));
        }
    }
    return documents;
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
    std::optional<fs::path> canonical;
    for (const Document& document : documents) {
        if (name != document.name) {
            continue;
        }
        if (normal == document.lexical || normal == document.canonical) {
            return true;
        }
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

std::optional<uid_t> RealUid(const std::string& processFolder) {
    const std::optional<std::string> status =
        ReadSmallFile(processFolder + "status", kMaxProcFileSize);
    if (!status) {
        return std::nullopt;
    }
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

// The executable's file name, and the kernel's command name. For a script the executable is
// its interpreter (python3, sh) while the command name is the script's file name (cut to 15
// characters), so a viewer written as a script is only recognised by the latter, and a
// program that renames its command is only recognised by the former: both are tried.
bool NameMatches(const std::string& processFolder, const std::string& upperName) {
    if (std::optional<std::string> exe = ReadLink(processFolder + "exe")) {
        const std::string deleted = " (deleted)";
        if (exe->size() > deleted.size() &&
            exe->compare(exe->size() - deleted.size(), deleted.size(), deleted) == 0) {
            exe->resize(exe->size() - deleted.size());
        }
        if (Upper(FileNamePart(*exe)).find(upperName) != std::string::npos) {
            return true;
        }
    }
    if (std::optional<std::string> comm = ReadSmallFile(processFolder + "comm", 64)) {
        if (!comm->empty() && comm->back() == '\n') {
            comm->pop_back();
        }
        return Upper(*comm).find(upperName) != std::string::npos;
    }
    return false;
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
    for (std::size_t i = 1; i < arguments.size(); ++i) { // [0] is the program itself
        const std::string path = PathOfArgument(arguments[i]);
        if (path.empty()) {
            continue;
        }
        const std::string name = FileNamePart(path);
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
        if (!name.empty() && name.size() < 10 &&
            std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            processes.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    closedir(proc);
    std::sort(processes.begin(), processes.end());
    return processes;
}

} // namespace

std::string FindAssociatedProgram(const std::string& documentPath,
                                  std::chrono::milliseconds timeout) {
    if (const std::optional<std::string> problem = DocumentProblem(documentPath)) {
        return *problem;
    }
    const std::optional<std::string> id = DefaultPdfDesktopId(timeout);
    if (!id) {
        return kNoAssociation;
    }
    const std::string program = ProgramOfDesktopId(*id);
    return program.empty() ? kNoAssociation : program;
}

std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool KillProcess(pid_t pid) {
    if (pid <= 0) {
        return false;
    }
    return kill(pid, SIGTERM) == 0;
}

std::vector<std::string> ProgramDocuments() {
    const std::string folder = TempFolderPath();
    return {folder + "Almarion.pdf", folder + "Test.pdf"};
}

void KillProcessByName(const std::string& name, const std::vector<std::string>& documents) {
    // An empty name is contained in every name.
    if (name.empty()) {
        return;
    }
    const std::vector<Document> described = DescribeDocuments(documents);
    if (described.empty()) {
        return;
    }
    const std::string upperName = Upper(name);
    const pid_t self = getpid();
    const uid_t user = getuid();
    for (const pid_t pid : RunningProcesses()) {
        if (pid == self) {
            continue;
        }
        const std::string processFolder = "/proc/" + std::to_string(pid) + "/";
        if (RealUid(processFolder) != user || !NameMatches(processFolder, upperName)) {
            continue;
        }
        if (HasDocumentOnCommandLine(processFolder, described) ||
            HasDocumentOpen(processFolder, described)) {
            KillProcess(pid);
            return;
        }
    }
}
