#include "ShellOpen.h"

#include "FailureText.h"
#include "ProgramPath.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What the intermediate child reports through the pipe: how the handler ended, or that it was
// still running when the wait was over.
struct HandlerReport {
    int execError = 0;   // errno of a failed exec; 0 when it started
    int exitStatus = -1; // its exit status; -1 still running (or ended by a signal)
};

// xdg-open's exit statuses, in the person's words.
std::string HandlerFailureCause(int status) {
    switch (status) {
    case 2:
        return "il file non esiste";
    case 3:
        return "non c'è un programma adatto ad aprirlo";
    case 4:
        return "il programma scelto non è riuscito ad aprirlo";
    default:
        return "xdg-open è terminato con lo stato " + std::to_string(status);
    }
}

// In the intermediate child: starts the handler, waits for it at most `wait`, writes the
// report and ends. A handler still running is left to init.
[[noreturn]] void RunHandler(const std::string& program, const std::string& target, int report,
                             std::chrono::milliseconds wait) {
    setsid();
    int started[2];
    if (pipe2(started, O_CLOEXEC) != 0) {
        _exit(1);
    }
    const pid_t handler = fork();
    if (handler < 0) {
        _exit(1);
    }
    if (handler == 0) {
        close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        const int devnull = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (devnull >= 0) {
            // Its messages ("no method available") are for us, not for the terminal; the
            // exit status says all the window needs.
            dup2(devnull, STDIN_FILENO);
            dup2(devnull, STDOUT_FILENO);
            dup2(devnull, STDERR_FILENO);
        }
        char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(target.c_str()),
                              nullptr};
        execv(program.c_str(), argv);
        const int cause = errno;
        [[maybe_unused]] auto written = write(started[1], &cause, sizeof cause);
        _exit(127);
    }
    close(started[1]);
    HandlerReport answer;
    ssize_t got;
    do {
        got = read(started[0], &answer.execError, sizeof answer.execError);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof answer.execError)) {
        answer.execError = 0;
        const auto until = std::chrono::steady_clock::now() + wait;
        for (;;) {
            int status = 0;
            const pid_t ended = waitpid(handler, &status, WNOHANG);
            if (ended == handler) {
                answer.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (ended < 0 && errno != EINTR) {
                break;
            }
            if (std::chrono::steady_clock::now() >= until) {
                break;
            }
            const timespec pause{0, 20'000'000};
            nanosleep(&pause, nullptr); // async-signal-safe, as all this child may call
        }
    }
    [[maybe_unused]] auto written = write(report, &answer, sizeof answer);
    _exit(0);
}

} // namespace

bool OpenWithDefaultHandler(const std::string& target, std::string* error,
                            std::chrono::milliseconds wait) {
    const auto fail = [error](const std::string& cause) {
        if (error) {
            *error = cause;
        }
        return false;
    };
    const std::string program = FindProgramOnPath("xdg-open");
    if (program.empty()) {
        return fail("xdg-open: " + ItalianCause(ENOENT));
    }

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        return fail(ItalianCause(errno));
    }
    const pid_t child = fork();
    if (child < 0) {
        const int cause = errno;
        close(report[0]);
        close(report[1]);
        return fail(ItalianCause(cause));
    }
    if (child == 0) {
        close(report[0]);
        RunHandler(program, target, report[1], wait);
    }

    close(report[1]);
    HandlerReport answer;
    ssize_t got;
    do {
        got = read(report[0], &answer, sizeof answer);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }

    if (got != static_cast<ssize_t>(sizeof answer)) {
        return fail("impossibile avviare un nuovo processo");
    }
    if (answer.execError != 0) {
        return fail(program + ": " + ItalianCause(answer.execError));
    }
    if (answer.exitStatus > 0) {
        return fail(HandlerFailureCause(answer.exitStatus));
    }
    return true;
}
