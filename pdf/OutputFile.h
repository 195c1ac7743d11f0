#pragma once
// A file the program writes whole: the calendar's PDF document and the year's iCalendar
// export. Buffered writes with an exact byte count, and a document that replaces the file of
// the same name only once it is complete.
//
// A regular file or a free name is written into an unnamed file (O_TMPFILE) in the target's
// folder, which Commit() links in under the target's name only once it is complete: a
// process killed at any moment leaves no work file behind. Where the file system has no
// unnamed files, a hidden work file ".almarion-<pid>-XXXXXX" (mode 0600, created
// exclusively) takes its place; SIGTERM, SIGINT and SIGHUP remove it (see
// PendingFileCleanup.h). Replacing an existing file needs a work name for an instant
// (link, then rename); one left there by a writer killed in that instant is removed by the
// next writer in the folder. A
// document that is not finished (the object is destroyed or Discard() is called first, or a
// write failed) never reaches the target, so the previous good file stays as it was.
//
// Anything else is written straight into, never replaced: a device, a FIFO, a terminal and
// one of the process's own descriptors ("/dev/stdout", "/dev/stderr", "/dev/fd/N",
// "/proc/self/fd/N"), which is written where it stands, as a shell redirection opened it.
//
// A symbolic link at the target names the file meant: that file is replaced, the link
// stays (a link that leads nowhere is itself replaced). As the kernel does with
// protected_symlinks, a link in a sticky world-writable folder (such as /tmp) is followed
// only when it belongs to the user or to the folder's owner; otherwise the constructor
// throws UntrustedLinkError.
//
// This is the only part of the writer that uses POSIX calls: unnamed and exclusive,
// no-follow file creation have no standard-library equivalent.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

// The descriptor `path` names when it is one of the process's own ("/dev/stdout" 1,
// "/dev/stderr" 2, "/dev/fd/N", "/proc/self/fd/N" N), going by the name alone; else -1.
int OwnDescriptorOfPath(const std::string& path);

// A link planted by another user in a shared folder: refused, never followed.
class UntrustedLinkError : public std::system_error {
public:
    explicit UntrustedLinkError(const std::string& path);
};

class OutputFile {
public:
    // Opens `path` for writing; throws std::system_error whose code is the system's cause
    // (FailureText.h words it) and whose text names the step and the file.
    explicit OutputFile(std::string path);
    ~OutputFile(); // discards an unfinished document
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view bytes) {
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
    [[noreturn]] void Fail(int error, const char* what);
    void OpenWorkFile();
    void LinkUnnamedFile();
    void ForgetTempPath() noexcept;

    std::string Path_;      // as the caller named it (messages)
    std::string WritePath_; // the file replaced: Path_ with a symbolic link resolved
    std::string TempPath_;  // the named work file, while there is one
    int TempSlot_ = -1;     // TempPath_'s registration for removal on a signal
    bool Direct_ = false;   // written straight into, never replaced
    bool Unnamed_ = false;  // the work file has no name until Commit()
    int Fd_ = -1;
    unsigned TargetMode_ = 0; // permission bits the finished file receives
    std::string Buffer_;
    std::size_t Used_ = 0;
    std::int64_t Position_ = 0;
    bool Failed_ = false;
    std::error_code FailedError_;
};
