#pragma once
// Text and small-file helpers shared by the process and desktop-entry code (std + POSIX).

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace processt_detail {

std::vector<std::string> Split(const std::string& text, char separator);

std::string Upper(std::string text);

// Reads at most `limit` bytes of a file; nothing when it cannot be read or is larger.
std::optional<std::string> ReadSmallFile(const std::string& path, std::size_t limit);

} // namespace processt_detail
