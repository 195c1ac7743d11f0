#pragma once
// The hidden names under which a document waits for an instant before it replaces the file
// of the same name: ".almarion-<pid>-<12 letters or digits>", the writer's process id first,
// so that a file left by a writer that was killed can be told from one being put in place.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// A new work name of this process, with 12 random lower-case letters and digits.
std::string NewWorkName();

// The process id in `name` when the name has exactly the work names' form; nothing for any
// other name (a file of the person that merely starts the same way).
std::optional<pid_t> WorkNameWriter(std::string_view name);

// Folders of more entries than this are looked through once per process (see below).
inline constexpr std::size_t kSmallFolderEntries = 1024;

// Removes, in the folder open as `folderFd`, the user's regular files whose names are work
// names of writers no longer running. A writer killed (SIGKILL) between naming a finished
// document and renaming it over the target leaves one; the next writer in the folder
// removes it.
//
// Finding them means reading the whole folder. A small folder (up to kSmallFolderEntries
// entries, a fraction of a calendar's cost) is read at every call. A folder found larger is
// read once per process: the process's later documents there skip it, and a work file that a
// killed writer leaves there meanwhile waits for the next process writing into the folder.
// Folders are told apart by device and inode; a forked child reads them again.
void RemoveOrphanedWorkFiles(int folderFd);
