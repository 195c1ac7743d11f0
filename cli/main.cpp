// almarion-cli: the wall calendar of a year as a PDF file, without windows.

#include "Cli.h"
#include "ShellOpen.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status =
        RunCli(args, std::cout, std::cerr, [](const std::string& path, std::string* error) {
            return OpenWithDefaultHandler(path, error);
        });
    std::cout.flush();
    return std::cout.good() ? status : kExitNotWritten;
}
