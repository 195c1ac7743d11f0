#pragma once
// A file the program reads whole: the person's shift, events and settings files, the desktop
// entries and the /proc files of the viewer lookup. The counterpart of OutputFile.
//
// The name is looked up once: the file is opened once, and its kind and size are taken from
// that descriptor, so what is checked is what is read. Only a regular file is read. A FIFO
// is opened without waiting for a writer (O_NONBLOCK) and refused, like a device, a socket
// or a folder, before a byte is read, so that nothing the person names can stop the program
// or fill its memory. Symbolic links are followed: these are the person's own files, often
// links kept by a dotfile manager. The limit holds whatever size the file claims (a /proc
// file claims 0, a file may grow while it is read): at most the limit + 1 bytes are read.
//
// POSIX calls, as in OutputFile: the standard library cannot open without blocking or take
// the kind of an open file. Standard library otherwise.

#include <cstddef>
#include <string>

// Why a file was not read.
enum class InputFailure {
    None,
    System,         // the system refused: InputFile::error says why
    NotRegularFile, // a FIFO, a device, a socket
    TooLarge,       // more bytes than the limit
};

// The content of a file read whole, or why it was not read.
struct InputFile {
    std::string bytes; // the whole content; empty unless read
    InputFailure failure = InputFailure::None;
    int error = 0; // with InputFailure::System the errno: ENOENT, ELOOP, EACCES, EISDIR for a
                   // folder, EIO, ENOMEM ...

    explicit operator bool() const { return failure == InputFailure::None; }
};

// Reads the file `path` of at most `maxBytes` bytes. Never blocks on a FIFO or a device and
// never throws.
InputFile ReadInputFile(const std::string& path, std::size_t maxBytes);

// Why `file` was not read, in Italian and without the file's name: "il file non esiste",
// "non è un file normale", `tooLarge` for a file over the limit (each reader states its own
// limit), otherwise the system's cause as FailureText.h words it ("troppi collegamenti
// simbolici", "il percorso è una cartella", "permesso negato" ...).
std::string InputFailureCause(const InputFile& file, const std::string& tooLarge);
