#pragma once
// The window program's own command-line options: only --help and --version, answered on
// standard output without opening a window. Everything else is left to the toolkit (which
// knows options such as -platform) and otherwise ignored.

#include <string>
#include <vector>

enum class ProgramRequest { OpenWindow, ShowHelp, ShowVersion };

// The first of -h, --help or --version decides; none of them opens the window.
ProgramRequest ReadProgramArguments(const std::vector<std::string>& args);

// The help text. Each option stands on its own line, indented, as in almarion-cli --help.
std::string ProgramHelpText();

// "almarion (Almarion) <major>.<minor>.<revision>\n".
std::string ProgramVersionText();
