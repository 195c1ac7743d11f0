#pragma once
// The one place that words a failure for the person: a system error in Italian, and why a
// file could not be written. The writer, the calendar job, the iCalendar writer, the folder
// helpers, the preview and the window all word their failures with it, so that one cause
// reads the same wherever it shows. Standard library only.

#include <exception>
#include <string>
#include <system_error>

// The system's cause of `error` in Italian ("permesso negato", "disco pieno" ...). Causes
// without Italian words of their own read "errore di sistema" with the system's text.
std::string ItalianCause(std::error_code error);
std::string ItalianCause(int systemError);

// The cause of a failure caught as an exception: a system error's as above, a lack of memory
// as "memoria insufficiente", any other its own text (the program's exceptions are Italian).
std::string ItalianCause(const std::exception& failure);

// Why the file `path` could not be opened or created, in words the person can act on: a
// missing folder or a path that is not a folder is named as such ("la cartella /x non
// esiste"); otherwise ItalianCause(error). It names the folder at most, never `path` itself,
// so that a message naming `path` names it once.
std::string FileOpenCause(const std::string& path, std::error_code error);

// True when `error` means that access to a file was refused (EACCES, EPERM, EROFS).
bool IsAccessDenied(const std::error_code& error);
