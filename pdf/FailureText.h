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

// The cause of a failure caught as an exception: a file that could not be written
// (OutputFileError) names the folder or link at fault when it is not the file itself ("la
// cartella /x non esiste", "non si possono creare file nella cartella /x (permesso negato)",
// "/x/d è un collegamento simbolico di un altro utente ..."), never the file, so that a
// message naming the file names it once; a system error is worded as above, a lack of memory
// as "memoria insufficiente", any other failure by its own text (the program's exceptions are
// Italian).
std::string ItalianCause(const std::exception& failure);

// True when `error` means that access to a file was refused (EACCES, EPERM, EROFS).
bool IsAccessDenied(const std::error_code& error);
