#pragma once
// Folder and file helpers of the program (standard library and POSIX only).
// Folder paths end with "/" so that a file name can be appended directly; "" means none.

#include <string>

// The program's private temporary folder, $TMPDIR (else /tmp) + "almarion-<uid>/", created
// with mode 0700. "" when it cannot be made safe.
std::string TempFolderPath();

// The folder of the running executable.
std::string ProgramFolderPath();

// True only for an existing path that is not a folder; false on any error.
bool FileExists(const std::string& path);

// The user's configuration folder of the program: $XDG_CONFIG_HOME (else ~/.config) +
// "/almarion/".
std::string ConfigFolderPath();

// Where the shift file "Turno.txt" is: the program's folder if it holds one, else the
// configuration folder if it does; "" when neither does.
std::string ShiftFilePath();
