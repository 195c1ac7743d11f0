#pragma once
// Reading /proc: a process's user, names, command line and open files (std + POSIX).

#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace processt_detail {

// One of the program's documents, in the forms in which another process may show its path.
struct Document {
    std::filesystem::path lexical;   // absolute, without "." and ".."
    std::filesystem::path canonical; // with symbolic links resolved as far as the path exists
    std::string name;
    std::optional<std::pair<dev_t, ino_t>> identity;
};

std::vector<Document> DescribeDocuments(const std::vector<std::string>& paths);

std::optional<uid_t> RealUid(const std::string& processFolder);

// Whether the process's executable file name is exactly `name`, or its kernel command name
// is (the command name is cut to 15 characters, so it is compared with as much of `name`).
// For a script the executable is its interpreter (python3, sh) while the command name is the
// script's file name, so a viewer written as a script is only recognised by the latter, and
// a program that renames its command only by the former: both are tried.
bool NameMatches(const std::string& processFolder, const std::string& name);

// Whether `name` is a shell, an interpreter or a launcher (sh, bash, python3, perl, env,
// flatpak ...): the program a desktop entry starts first, not the viewer itself.
bool IsInterpreterName(const std::string& name);

bool HasDocumentOnCommandLine(const std::string& processFolder,
                              const std::vector<Document>& documents);

bool HasDocumentOpen(const std::string& processFolder, const std::vector<Document>& documents);

std::vector<pid_t> RunningProcesses();

} // namespace processt_detail
