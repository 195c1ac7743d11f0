#pragma once
// Hands a file or an address to the desktop's default handler (xdg-open), detached.

#include <string>

// Starts "xdg-open target" as a detached process (argument list, no shell, no inherited
// descriptors, never waited for). False, with the system's error text in `error`, when it
// could not be started at all.
bool OpenWithDefaultHandler(const std::string& target, std::string* error = nullptr);
