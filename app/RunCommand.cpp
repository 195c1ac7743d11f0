#include "RunCommand.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace processt_detail {

namespace {

// Desktop file ids are small; anything larger is not what we look for.
constexpr std::size_t kMaxCommandOutput = 4096;

void SleepBriefly() {
    const timespec pause{0, 10'000'000};
    nanosleep(&pause, nullptr);
}

using Deadline = std::chrono::steady_clock::time_point;

std::chrono::milliseconds Remaining(Deadline deadline) {
    const auto left = deadline - std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(left);
}

// `program` and `arguments` as posix_spawn takes them; the pointers live as long as the
// strings.
std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// Starts `program` in a process group of its own, with standard input and error on
// /dev/null, standard output on `outputFd`, no other descriptor, no blocked signal and
// SIGPIPE at its default. Returns posix_spawn's result: 0 when `child` was started.
int SpawnInOwnGroup(const std::string& program, std::vector<char*>& argv, int outputFd,
                    pid_t& child) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);

    const int spawned =
        posix_spawn(&child, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return spawned;
}

// Appends what is read from `fd` to `output` until the writers close it. False when the
// deadline passes, poll or read fail, or the output would grow past kMaxCommandOutput.
bool ReadOutputToEnd(int fd, Deadline deadline, std::string& output) {
    for (;;) {
        const auto left = Remaining(deadline);
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{fd, POLLIN, 0};
        const int polled =
            poll(&ready, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (polled < 0 && errno != EINTR) {
            return false;
        }
        if (polled <= 0) {
            continue;
        }
        char buffer[512];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        if (output.size() + static_cast<std::size_t>(got) > kMaxCommandOutput) {
            return false;
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
}

enum class ChildEnd {
    Exited,         // reaped here; `status` tells how it ended
    NotEnded,       // still there at the deadline, or not waited for: to be killed
    ReapedElsewhere // reaped by someone else
};

// Waits for `child` to end by itself, looking every few milliseconds until the deadline.
ChildEnd WaitUntil(pid_t child, Deadline deadline, int& status) {
    for (;;) {
        const pid_t waited = waitpid(child, &status, WNOHANG);
        if (waited == child) {
            return ChildEnd::Exited;
        }
        if (waited < 0 && errno != EINTR) {
            return ChildEnd::ReapedElsewhere;
        }
        if (Remaining(deadline).count() <= 0) {
            return ChildEnd::NotEnded;
        }
        SleepBriefly();
    }
}

// Ends `child` and every process of its group, and reaps it.
void KillGroupAndReap(pid_t child, int& status) {
    kill(-child, SIGKILL);
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

} // namespace

CommandResult RunCommand(const std::string& program, const std::vector<std::string>& arguments,
                         std::chrono::milliseconds timeout) {
    CommandResult result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        return result;
    }
    std::vector<char*> argv = ArgumentVector(program, arguments);
    pid_t child = -1;
    const int spawned = SpawnInOwnGroup(program, argv, out[1], child);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    result.started = true;

    const Deadline deadline = std::chrono::steady_clock::now() + timeout;
    const bool withinLimits = ReadOutputToEnd(out[0], deadline, result.output);
    close(out[0]);

    int status = 0;
    const ChildEnd end = withinLimits ? WaitUntil(child, deadline, status) : ChildEnd::NotEnded;
    if (end == ChildEnd::ReapedElsewhere) {
        // Reaped behind our back (SIGCHLD ignored): its id may already be reused, so it must
        // not be signalled; its status is unknown.
        return result;
    }
    if (end == ChildEnd::NotEnded) {
        KillGroupAndReap(child, status);
    }
    result.succeeded = end == ChildEnd::Exited && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

} // namespace processt_detail
