#pragma once
// Which program opens PDF documents, and ending that program (standard library and POSIX).

#include <string>
#include <sys/types.h>

// The full path of the program associated with PDF documents, or "Errore Nessuna
// associazione", "Errore File non trovato", "Errore Percorso non trovato", or "".
std::string FindAssociatedProgram(const std::string& documentPath);

// The text after the last "/".
std::string FileNamePart(const std::string& path);

// Ends process `pid` with SIGTERM; true when the signal was delivered.
bool KillProcess(pid_t pid);

// Ends the first of the user's own processes (ascending pid) whose name contains `name`,
// regardless of case, and that has one of the program's documents on its command line or
// open.
void KillProcessByName(const std::string& name);
