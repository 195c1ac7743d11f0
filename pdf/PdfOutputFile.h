#pragma once
// The output file of one PDF document: buffered writes with an exact byte count, and a
// document that replaces the file of the same name only once it is complete.
//
// A regular file (or a free name, or a symbolic link, which is replaced and never followed)
// is written into a new temporary file in the same folder, created exclusively with mode
// 0600, and renamed over the target by Commit(). A file that is not finished (the object is
// destroyed or Discard() is called first, or a write failed) is removed, so the previous
// good file stays as it was. A target that exists and is neither a regular file nor a
// symbolic link (a device such as /dev/null, a FIFO) is written directly.
//
// This is the only part of the writer that uses POSIX calls: the exclusive, no-follow
// creation of the temporary file has no standard-library equivalent.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

class PdfOutputFile {
public:
    // Opens `path` for writing; throws std::system_error (file name and system error text).
    explicit PdfOutputFile(std::string path);
    ~PdfOutputFile(); // discards an unfinished document
    PdfOutputFile(const PdfOutputFile&) = delete;
    PdfOutputFile& operator=(const PdfOutputFile&) = delete;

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

    std::string Path_;      // as the caller named it (messages)
    std::string WritePath_; // the file written: Path_ with a symbolic link resolved
    std::string TempPath_;  // empty when the target is written directly
    int Fd_ = -1;
    unsigned TargetMode_ = 0; // permission bits the finished file receives
    std::string Buffer_;
    std::size_t Used_ = 0;
    std::int64_t Position_ = 0;
    bool Failed_ = false;
    std::error_code FailedError_;
};
