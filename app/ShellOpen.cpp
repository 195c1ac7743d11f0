#include "ShellOpen.h"

#include "FailureText.h"
#include "ProgramPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

bool OpenWithDefaultHandler(const std::string& target, std::string* error) {
    const std::string program = FindProgramOnPath("xdg-open");
    if (program.empty()) {
        if (error) {
            *error = "xdg-open: " + ItalianCause(ENOENT);
        }
        return false;
    }

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        if (error) {
            *error = ItalianCause(errno);
        }
        return false;
    }

    const pid_t child = fork();
    if (child < 0) {
        const int cause = errno;
        close(report[0]);
        close(report[1]);
        if (error) {
            *error = ItalianCause(cause);
        }
        return false;
    }
    if (child == 0) {
        // Intermediate child: start the handler in a new session and leave at once, so
        // the handler is adopted by init and never becomes our zombie.
        setsid();
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
            const int devnull = open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (devnull >= 0) {
                dup2(devnull, STDIN_FILENO);
            }
            char* const argv[] = {const_cast<char*>(program.c_str()),
                                  const_cast<char*>(target.c_str()), nullptr};
            execv(program.c_str(), argv);
            const int cause = errno;
            [[maybe_unused]] auto written = write(report[1], &cause, sizeof cause);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }

    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int cause = 0;
    ssize_t got;
    do {
        got = read(report[0], &cause, sizeof cause);
    } while (got < 0 && errno == EINTR);
    close(report[0]);

    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error) {
            *error = "impossibile avviare un nuovo processo";
        }
        return false;
    }
    if (got == static_cast<ssize_t>(sizeof cause)) {
        if (error) {
            *error = program + ": " + ItalianCause(cause);
        }
        return false;
    }
    return true;
}
