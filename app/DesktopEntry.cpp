#include "DesktopEntry.h"

#include "ProgramPath.h"
#include "RunCommand.h"
#include "TextHelpers.h"
#include "TextTrim.h"
#include "processt.h"

#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>
#include <vector>

namespace processt_detail {

namespace {

// Desktop entries are small; anything larger is not what we look for.
constexpr std::size_t kMaxEntrySize = 1 << 20;

std::optional<std::string> Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A program as a desktop entry names it: an absolute path taken as it is, or a bare name
// looked up in PATH as execvp does. "" when there is no such executable file.
std::string ResolveProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) {
        return program[0] == '/' && IsExecutableProgram(program) ? program : std::string();
    }
    return FindProgramOnPath(program);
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
    bool webBrowser = false; // Categories holds WebBrowser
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
        const std::string_view line = TrimBlanks(rawLine);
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
        const std::string_view key = TrimBlanks(line.substr(0, equals));
        const std::string value = UnescapeValue(std::string(TrimBlanks(line.substr(equals + 1))));
        if (key == "Exec") {
            entry.exec = value;
        } else if (key == "TryExec") {
            entry.tryExec = value;
        } else if (key == "Hidden") {
            entry.hidden = value == "true";
        } else if (key == "Categories") {
            const std::vector<std::string> categories = Split(value, ';');
            entry.webBrowser =
                std::find(categories.begin(), categories.end(), "WebBrowser") != categories.end();
        }
    }
    if (!sawMainGroup) {
        return std::nullopt;
    }
    return entry;
}

} // namespace

std::optional<std::string> DefaultPdfDesktopId(std::chrono::milliseconds timeout) {
    const std::string xdgMime = ResolveProgram("xdg-mime");
    if (xdgMime.empty()) {
        return std::nullopt;
    }
    const CommandResult run = RunCommand(xdgMime, {"query", "default", "application/pdf"}, timeout);
    if (!run.succeeded) {
        return std::nullopt;
    }
    const std::string_view firstLine =
        TrimBlanks(std::string_view(run.output).substr(0, run.output.find('\n')));
    const std::string id(TrimBlanks(firstLine.substr(0, firstLine.find(';'))));
    const std::string suffix = ".desktop";
    if (id.size() <= suffix.size() ||
        id.compare(id.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        id.find('/') != std::string::npos || id.find('\0') != std::string::npos || id[0] == '.') {
        return std::nullopt;
    }
    return id;
}

std::string ProgramOfDesktopId(const std::string& id, bool* webBrowser) {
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
        if (webBrowser != nullptr) {
            *webBrowser = entry->webBrowser;
        }
        if (!entry->tryExec.empty() && ResolveProgram(entry->tryExec).empty()) {
            return {};
        }
        const std::string program = entry->exec.empty() ? entry->tryExec : ExecProgram(entry->exec);
        return ResolveProgram(program);
    }
    return {};
}

} // namespace processt_detail
