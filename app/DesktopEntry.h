#pragma once
// The default PDF desktop entry and the program it starts (std + POSIX).

#include <chrono>
#include <optional>
#include <string>

namespace processt_detail {

// The desktop file id that xdg-mime names as the default for PDF documents; nothing when it
// is missing, fails, stays silent or names something that is not a plain desktop file id.
std::optional<std::string> DefaultPdfDesktopId(std::chrono::milliseconds timeout);

// The associated program for a desktop file id, or "" when it cannot be found or run.
// `webBrowser`, when given, tells whether the entry's Categories hold WebBrowser.
std::string ProgramOfDesktopId(const std::string& id, bool* webBrowser = nullptr);

} // namespace processt_detail
