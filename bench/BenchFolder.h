#pragma once
// A folder of one benchmark's own under $TMPDIR (else /tmp), made when missing.

#include <cstdlib>
#include <filesystem>

inline std::filesystem::path BenchFolder(const char* name) {
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path folder =
        std::filesystem::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / name;
    std::filesystem::create_directories(folder);
    return folder;
}
