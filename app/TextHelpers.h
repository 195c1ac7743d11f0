#pragma once
// Text and small-file helpers shared by the process and desktop-entry code (std + POSIX).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace processt_detail {

std::vector<std::string> Split(const std::string& text, char separator);

std::string Upper(std::string text);

// A regular file of at most `limit` bytes, read with ReadInputFile (never waiting on a pipe
// or a device); nothing when it cannot be read, is larger or is not a regular file.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit);

} // namespace processt_detail
