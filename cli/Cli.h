#pragma once
// The whole run of almarion-cli, apart from the process's own streams and viewer.

#include "Vazozodora.h"

#include <ostream>
#include <string>
#include <vector>

// Exit statuses.
inline constexpr int kExitWritten = 0;
inline constexpr int kExitNotWritten = 1;
inline constexpr int kExitBadArgument = 2;

// Runs the tool on `args` (without the program name). Messages of the calendar core go to
// `err` while it runs; `openViewer` is used only with --open.
int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           const ViewerLauncher& openViewer);

// The current year of the local clock.
long long CurrentYear();
