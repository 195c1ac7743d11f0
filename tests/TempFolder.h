#pragma once
// A private folder for one test, shared by every test suite.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace testsupport {

namespace fs = std::filesystem;

// A fresh folder under $TMPDIR, removed with the object.
class TempFolder {
public:
    explicit TempFolder(const std::string& name) {
        const char* tmp = std::getenv("TMPDIR");
        path_ = fs::path(tmp && *tmp ? tmp : "/tmp") /
                (name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    std::string Folder() const { return path_.string() + "/"; } // with the trailing "/"

private:
    fs::path path_;
    static inline int counter_ = 0;
};

} // namespace testsupport
