// Finding a program on PATH with execvp's rule.

#include "ProgramPath.h"

#include "../TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// PATH and the current folder for the life of the object.
class ScopedSearch {
public:
    // Saves the current folder first, and PATH only if it is set, so the destructor can tell
    // "unset" from "empty".
    ScopedSearch(const std::optional<std::string>& path, const fs::path& folder)
        : previousFolder_(fs::current_path()) {
        if (const char* value = std::getenv("PATH")) {
            previousPath_ = value;
        }
        if (path) {
            setenv("PATH", path->c_str(), 1);
        } else {
            unsetenv("PATH");
        }
        fs::current_path(folder);
    }
    // Undoes both changes; PATH is removed again when it was unset before.
    ~ScopedSearch() {
        if (previousPath_) {
            setenv("PATH", previousPath_->c_str(), 1);
        } else {
            unsetenv("PATH");
        }
        fs::current_path(previousFolder_);
    }
    // Not copyable, so only one object restores the saved state.
    ScopedSearch(const ScopedSearch&) = delete;
    ScopedSearch& operator=(const ScopedSearch&) = delete;

private:
    std::optional<std::string> previousPath_;
    fs::path previousFolder_;
};

// The shell header makes the file a runnable script; the default owner permissions make it
// executable, and passing only read and write makes a file the search must skip.
void MakeProgram(const fs::path& file, fs::perms perms = fs::perms::owner_all) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\n";
    fs::permissions(file, perms);
}

struct SearchCase {
    const char* what;
    std::optional<std::string> path; // "@" stands for the test's folder; none: PATH unset
    const char* name;
    const char* found; // "@" stands for the test's folder
};

TEST(FindProgramOnPath, FollowsExecvpsRule) {
    const testsupport::TempFolder folder("program-path");
    const fs::path root = folder.path();
    MakeProgram(root / "a" / "tool");
    MakeProgram(root / "b" / "tool");
    MakeProgram(root / "plain" / "tool", fs::perms::owner_read | fs::perms::owner_write);
    // A folder with the program's name, which must not count as a match.
    fs::create_directories(root / "dir" / "tool"); // a folder named like the program
    // The current folder becomes root, so empty and relative PATH entries resolve here.
    MakeProgram(root / "tool");                    // in the current folder
    MakeProgram(root / "rel" / "tool");

    const SearchCase cases[] = {
        {"first folder that has it", "@/a:@/b", "tool", "@/a/tool"},
        {"trailing slash", "@/b/:@/a", "tool", "@/b/tool"},
        {"not executable: skipped", "@/plain:@/b", "tool", "@/b/tool"},
        {"a folder: skipped", "@/dir:@/a", "tool", "@/a/tool"},
        {"empty entry is the current folder", "@/plain::@/a", "tool", "tool"},
        {"leading colon", ":@/a", "tool", "tool"},
        {"trailing colon", "@/plain:", "tool", "tool"},
        {"relative entry from the current folder", "rel:@/a", "tool", "rel/tool"},
        {"nowhere", "@/plain:@/dir", "tool", ""},
        {"name with a slash", "@/a", "a/tool", ""},
        {"empty name", "@/a", "", ""},
        {"unset PATH: the system's path", std::nullopt, "sh", "/bin/sh"},
    };
    // Replaces every '@', so "@/plain::@/a" becomes two absolute folders with an empty entry
    // between them.
    const auto expand = [&root](std::string text) {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@')) {
            text.replace(at, 1, root.string());
        }
        return text;
    };
    for (const SearchCase& c : cases) {
        // For "@/plain::@/a" the plain copy is skipped and the empty entry finds the program in
        // the current folder, so the result is the bare "tool" rather than a path built from root.
        const ScopedSearch search(c.path ? std::optional(expand(*c.path)) : std::nullopt, root);
        // An empty expected result means no program was found.
        EXPECT_EQ(FindProgramOnPath(c.name), expand(c.found)) << c.what;
    }
}

} // namespace
