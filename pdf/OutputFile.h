#pragma once
// A file the program writes whole: the calendar's PDF document, the year's iCalendar export,
// the program's help page. Buffered writes with an exact byte count, and a document that
// replaces the file of the same name only once it is complete.
//
// The path is looked up once (WriteTarget.h): every step after that works through the
// descriptors of the folder and of the file found, so that the file checked is the file
// replaced, and a link of another user anywhere on the path is refused (UntrustedLinkError).
// A link of the user's own names the file meant: that file is replaced, the link stays (a
// link that leads nowhere is itself replaced).
//
// A regular file or a free name is written into an unnamed file (O_TMPFILE) in the target's
// folder, which Commit() links in under the target's name only once it is complete: a
// process killed at any moment leaves no work file behind. Where the file system has no
// unnamed files, a hidden work file (WorkFiles.h; mode 0600, created exclusively) takes its
// place; SIGTERM, SIGINT and SIGHUP remove it (PendingFileCleanup.h). Replacing an existing
// file needs a work name for an instant (link, then rename); one left there by a writer
// killed in that instant is removed by the next writer in the folder (in a large folder, by
// the next process writing there: WorkFiles.h). The new file takes
// the permission bits, and where the process may set them the owner and group, of the file
// it replaces. A document that is not finished (the object is destroyed or Discard() is
// called first, or a write failed) never reaches the target, so the previous good file stays
// as it was.
//
// Anything else is written straight into, never replaced: a device, a FIFO, a terminal and
// one of the process's own descriptors ("/dev/stdout", "/dev/stderr", "/dev/fd/N",
// "/proc/self/fd/N"), which is written where it stands, as a shell redirection opened it.
//
// Every failure is an OutputFileError (WriteTarget.h): the system's cause, the step and the
// folder or link concerned, which FailureText.h words.

#include "UniqueFd.h"
#include "WriteTarget.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

// What a path may name. A document may go into a pipe, a FIFO or a device as well as a file;
// the person's own settings-like files (the rota) go only into a regular file, so that a FIFO
// or a device left at their name is refused at once instead of waited on or written into.
enum class OutputTargets { AnyFile, RegularFileOnly };

// Writes `bytes` to `path` as one OutputFile; false with the cause, worded by FailureText.h,
// in `error` when given. Never throws.
bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string* error = nullptr,
                    OutputTargets targets = OutputTargets::AnyFile);

class OutputFile {
public:
    // Opens `path` for writing; throws OutputFileError.
    explicit OutputFile(std::string path, OutputTargets targets = OutputTargets::AnyFile);
    ~OutputFile(); // discards an unfinished document
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view bytes) {
        if (bytes.empty()) {
            return; // an empty view may hold no pointer at all, which memcpy must not see
        }
        if (bytes.size() <= Buffer_.size() - Used_ && !Failed_) {
            std::memcpy(Buffer_.data() + Used_, bytes.data(), bytes.size());
            Used_ += bytes.size();
            Position_ += static_cast<std::int64_t>(bytes.size());
        } else {
            WriteSlow(bytes);
        }
    }
    // Bytes written so far, those still in the buffer included.
    std::int64_t Position() const { return Position_; }
    // Hands the buffered bytes to the system; throws on failure.
    void Flush();
    // Flushes, closes and (for a temporary file) renames it over the target; throws on
    // failure, in which case the target is left as it was.
    void Commit();
    // Closes and removes the temporary file, leaving the target as it was. Never throws.
    void Discard() noexcept;

    const std::string& Path() const { return Path_; }

private:
    void WriteSlow(std::string_view bytes);
    void WriteAll(const char* data, std::size_t size);
    [[noreturn]] void Fail(int error, OutputFileError::Step step);
    void OpenDirect(const WriteTarget& target);
    void KeepWhatTheTargetHas(const WriteTarget& target);
    void OpenWorkFile();
    int UnderNewWorkName(const std::function<bool(const char* name)>& make);
    void CreateNamedWorkFile();
    void NameWorkFile();
    void LinkUnnamedFile();
    void GiveTargetsOwnerAndMode();
    void ForgetWorkName() noexcept;

    std::string Path_;       // as the caller named it (messages)
    UniqueFd Folder_;        // the folder of the file replaced
    std::string FolderPath_; // that folder as a path (messages)
    std::string Name_;       // the entry replaced in Folder_
    std::string WorkName_;   // the named work file in Folder_, while there is one
    int WorkSlot_ = -1;      // WorkName_'s registration for removal on a signal
    bool Direct_ = false;    // written straight into, never replaced
    bool Unnamed_ = false;   // the work file has no name until Commit()
    int Fd_ = -1;
    unsigned TargetMode_ = 0; // permission bits the finished file receives
    bool KeepOwner_ = false;  // give the finished file the replaced file's owner and group
    uid_t TargetOwner_ = 0;
    gid_t TargetGroup_ = 0;
    std::string Buffer_;
    std::size_t Used_ = 0;
    std::int64_t Position_ = 0;
    bool Failed_ = false;
    int FailedError_ = 0;
};
