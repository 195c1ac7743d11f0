#pragma once
// Folder and file helpers of the program (standard library and POSIX only).
// Folder paths end with "/" so that a file name can be appended directly; "" means none.

#include <string>

// The program's private temporary folder, $TMPDIR + "almarion-<uid>/", created with mode
// 0700; /tmp stands in for a $TMPDIR that is unset, relative, missing, not a folder or not
// writable. A folder of ours that others may write is put back to 0700, and whatever they
// could have put in it (their files, links, hard links) is removed. "" when the folder
// cannot be used (it is a symbolic link, another user's, not a folder, or cannot be made):
// `problem`, when given, then receives why, as an Italian sentence that names the folder.
// The current folder never stands in for it.
std::string TempFolderPath(std::string* problem = nullptr);

// TempFolderPath with `base` in place of $TMPDIR and `fallback` in place of /tmp.
std::string PrivateTempFolder(const std::string& base, const std::string& fallback,
                              std::string* problem);

// The folder of the running executable.
std::string ProgramFolderPath();

// True only for an existing path that is not a folder; false on any error.
bool FileExists(const std::string& path);

// The user's configuration folder of the program: $XDG_CONFIG_HOME (else ~/.config) +
// "/almarion/".
std::string ConfigFolderPath();

// ConfigFolderPath(), created with mode 0700 where it or a folder above it is missing. ""
// when it cannot be had: `problem`, when given, then receives why, in Italian (the folder
// concerned and the cause, without a full stop).
std::string MakeConfigFolder(std::string* problem = nullptr);

// Where the shift file "Turno.txt" is: the configuration folder if it holds one (the rota
// dialog saves it there), else the program's folder if it does; "" when neither does.
std::string ShiftFilePath();

// The variations file beside the shift file `shiftFile`; "" when `shiftFile` is "".
std::string ShiftVariationsFileBeside(const std::string& shiftFile);

// The usual events file, "Eventi.ics" in the configuration folder; "" when there is none.
std::string UsualEventsFilePath();
