#pragma once
// A look at a zone's compiled file (TZif, RFC 8536) before the time-zone library reads it:
// the library stops the program on a malformed file instead of reporting it.

#include <string>

// The folder of the system's zone files, as the library finds it: the folder of the
// "zoneinfo" link target of /etc/localtime, else /usr/share/zoneinfo.
std::string ZoneFolder();

// True when `path` is a readable TZif file whose counts fit its size and whose indexes point
// inside its tables.
bool IsWellFormedZoneFile(const std::string& path);
