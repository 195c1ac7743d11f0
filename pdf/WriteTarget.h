#pragma once
// Where a file is to be written, looked up once: every part of the path is opened in turn
// through the folder before it, without following links, so that what is checked is what is
// written. Links on the way are followed by reading them, and only when they belong to the
// user or to root: a link somebody else put in a folder they could write (a shared folder
// such as /tmp, a folder that was once left open to others) is never followed, wherever it
// stands on the path.

#include "UniqueFd.h"

#include <string>
#include <sys/stat.h>
#include <system_error>

// Why a file could not be written: the system's cause, the step that failed, and the path
// that step concerned (the file, the folder that refused, or the link that was not followed).
// FailureText.h words it.
class OutputFileError : public std::system_error {
public:
    enum class Step {
        Open,           // looking the path up or opening the file
        CreateInFolder, // creating the new file in its folder
        Write,          // writing or closing it
        Replace,        // putting it in place of the old one
        UntrustedLink,  // a link of another user on the path
        NotRegularFile, // a FIFO, a device or a descriptor where only a file may be written
    };
    OutputFileError(int error, Step step, std::string path, std::string concerned);

    Step WhichStep() const { return step_; }
    const std::string& Path() const { return path_; }
    // The folder or link the step concerned; the path itself when nothing narrower is known.
    const std::string& Concerned() const { return concerned_; }

private:
    Step step_;
    std::string path_;
    std::string concerned_;
};

// A link planted by another user: refused, never followed.
class UntrustedLinkError : public OutputFileError {
public:
    UntrustedLinkError(std::string path, std::string link);
};

struct WriteTarget {
    int ownDescriptor = -1; // one of the process's own descriptors, written where it stands
    UniqueFd folder;        // the folder holding `name` (opened for looking up only)
    std::string folderPath; // that folder as a path, for messages
    std::string name;       // the entry to write or replace; a link here leads nowhere
    UniqueFd file;          // what `name` holds, itself (no link followed); none when free
    struct stat info {};    // its status, when there is one
};

// The descriptor `path` names when it is one of the process's own ("/dev/stdout" 1,
// "/dev/stderr" 2, "/dev/fd/N", "/proc/self/fd/N" N), going by the name alone; else -1.
int OwnDescriptorOfPath(const std::string& path);

// Looks `path` up for writing. A free name, and a link at the end that leads nowhere, give
// the entry to create or replace. Throws OutputFileError (Step::Open or UntrustedLink).
WriteTarget LookUpWriteTarget(const std::string& path);
