#pragma once
// Running a command without a shell, within a time and an output limit (std + POSIX).

#include <chrono>
#include <string>
#include <vector>

namespace processt_detail {

struct CommandResult {
    bool started = false;   // false: the command could not be started at all
    bool succeeded = false; // ended by itself with status 0, within the time and size limits
    std::string output;
};

// Runs `program` with `arguments` (no shell) in a process group of its own, with standard
// input and error on /dev/null, collecting its standard output. A command that outlasts
// `timeout` or writes more than kMaxCommandOutput bytes is killed together with its group,
// so that neither a hanging command nor one of its children can hold us up.
CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout);

} // namespace processt_detail
