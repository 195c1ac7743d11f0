/*
 * Finds the file a bare program name would run by walking PATH, testing each candidate with stat
 * and faccessat.
 */
#include "ProgramPath.h"

#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string DefaultSearchPath() {
    // confstr returns the size including the terminating NUL, or 0 when there is no value; 0 falls
    // back to "/bin:/usr/bin".
    const std::size_t size = ::confstr(_CS_PATH, nullptr, 0);
    if (size == 0) {
        return "/bin:/usr/bin";
    }
    std::string path(size, '\0');
    ::confstr(_CS_PATH, path.data(), size);
    path.resize(size - 1); // without the terminating NUL
    return path;
}

} // namespace

bool IsExecutableProgram(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

std::string FindProgramOnPath(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos) {
        return {};
    }
    const char* variable = std::getenv("PATH");
    const std::string path = variable != nullptr ? std::string(variable) : DefaultSearchPath();
    std::string_view rest = path;
    for (;;) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        const std::string candidate =
            folder.empty() ? name : std::string(folder) + (folder.back() == '/' ? "" : "/") + name;
        if (IsExecutableProgram(candidate)) {
            return candidate;
        }
        // The last entry is tested before giving up, so a trailing ":" still tries the current
        // folder.
        if (colon == std::string_view::npos) {
            return {};
        }
        rest.remove_prefix(colon + 1);
    }
}
