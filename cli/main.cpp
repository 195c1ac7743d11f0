// almarion-cli: the wall calendar of a year as a PDF file, without windows.

#include "Cli.h"
#include "FailureText.h"
#include "ShellOpen.h"

#include <cerrno>
#include <fcntl.h>
#include <iostream>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv) {
    // A closed standard output is held by /dev/null, so that no file the run opens takes
    // its number; the run then ends with the error all the same.
    const bool stdoutClosed = ::fcntl(STDOUT_FILENO, F_GETFD) < 0 && errno == EBADF;
    if (stdoutClosed && ::open("/dev/null", O_WRONLY) != STDOUT_FILENO) {
        return kExitNotWritten;
    }
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status =
        RunCli(args, std::cout, std::cerr, [](const std::string& path, std::string* error) {
            return OpenWithDefaultHandler(path, error);
        });
    const bool toldAlready = !std::cout.good() && status == kExitNotWritten;
    errno = 0;
    std::cout.flush();
    const int cause = errno;
    if (stdoutClosed || (!std::cout.good() && !toldAlready)) {
        std::cerr << "almarion-cli: impossibile scrivere sullo standard output"
                  << (stdoutClosed ? " (è chiuso)"
                      : cause != 0 ? ": " + ItalianCause(cause)
                                   : std::string())
                  << '\n';
        return kExitNotWritten;
    }
    return status;
}
