// The least a program of the tool's kind does: start with the C++ runtime and the time-zone
// library loaded, as almarion-cli is, print one line and end. start_up.py times it beside
// `almarion-cli --version`, whose cost cannot go below this one's.

#include <date/tz.h>

#include <iostream>

int main(int argc, char**) {
    std::ios::sync_with_stdio(false);
    // Refers to the library without calling it, so that it stays linked.
    std::cout << (argc > 1 ? date::get_tzdb().version : std::string("almarion")) << '\n';
}
