#pragma once
// Hands a file or an address to the desktop's default handler (xdg-open), detached.

#include <chrono>
#include <string>

// How long the opener waits for xdg-open's answer. On a desktop, xdg-open hands the file on
// and ends within a fraction of a second; without one it may run the viewer itself and only
// end with it, so a handler still running after this long is taken as one that shows the file.
inline constexpr std::chrono::milliseconds kHandlerAnswerWait{2500};

// Starts "xdg-open target" as a detached process (argument list, no shell, no inherited
// descriptors, its output kept off the terminal) and waits at most `wait` for its answer.
// True when it showed the file (it ended with status 0, or is still running); false, with the
// cause in Italian in `error`, when it could not be started or said it could not open the
// target ("nessun programma adatto ad aprirlo" ...).
bool OpenWithDefaultHandler(const std::string& target, std::string* error = nullptr,
                            std::chrono::milliseconds wait = kHandlerAnswerWait);
