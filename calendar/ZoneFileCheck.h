#pragma once
// A look at a zone's compiled file (TZif, RFC 8536) before the time-zone library reads it:
// the library stops the program on a malformed file instead of reporting it. The same look
// takes the rule written at the file's end for the instants after its table, which the
// library does not read.

#include <optional>
#include <string>

// The folder of the system's zone files, as the library finds it: the folder of the
// "zoneinfo" link target of /etc/localtime, else /usr/share/zoneinfo.
std::string ZoneFolder();

// What a well-formed zone file says beside the tables the library reads.
struct ZoneFileFacts {
    // The footer of a version 2 or later file: a POSIX TZ text such as
    // "CET-1CEST,M3.5.0,M10.5.0/3", the zone's rule after the last transition of its table.
    // Empty when the file has none (version 1), an empty one, or one that is not a line of
    // printable ASCII ending the file.
    std::string futureRule;
};

// The facts of `path` when it is a regular TZif file of at most 1 MiB whose counts fit its
// size and whose indexes point inside its tables; nothing otherwise (also when it cannot be
// read). The file is opened once and never waited on: a FIFO or a device is refused.
std::optional<ZoneFileFacts> ReadZoneFile(const std::string& path);

// True when `path` is a well-formed zone file, as ReadZoneFile() decides.
bool IsWellFormedZoneFile(const std::string& path);
