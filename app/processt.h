#pragma once
// Which program opens PDF documents, and ending that program (standard library and POSIX).

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

// The full path of the program associated with PDF documents: the desktop entry that
// "xdg-mime query default application/pdf" names, its program resolved through PATH.
// Otherwise "Errore Nessuna associazione" (no usable association, xdg-mime missing, failing,
// silent or slower than `timeout`), "Errore File non trovato" (no such document),
// "Errore Percorso non trovato" (no such folder), or "" for any other failure.
// `webBrowser`, when given, tells whether the desktop entry is a web browser (its Categories
// hold WebBrowser): such a program shows other pages too and is never to be ended.
std::string FindAssociatedProgram(const std::string& documentPath,
                                  std::chrono::milliseconds timeout = std::chrono::seconds(5),
                                  bool* webBrowser = nullptr);

// The text after the last "/": the whole text when it holds none, "" when it ends in "/".
std::string FileNamePart(const std::string& path);

// Ends process `pid` with SIGTERM; true when the signal was delivered. False for pid <= 0,
// which would otherwise address a whole process group.
bool KillProcess(pid_t pid);

// The documents the program writes and a viewer may show: the calendar "Almarion.pdf" and
// the probe "Test.pdf" in the program's temporary folder; none when that folder is unusable.
std::vector<std::string> ProgramDocuments();

// Ends, with SIGTERM, every process that belongs to the user (real uid), is not this
// program, whose executable or command name is exactly `name` (see NameMatches), and that
// has one of `documents` on its command line or open. A shell, interpreter or launcher name
// (IsInterpreterName) ends nothing: it would be the wrong process. Reports nothing.
void KillProcessByName(const std::string& name,
                       const std::vector<std::string>& documents = ProgramDocuments());
