#include "FailureText.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <new>

namespace fs = std::filesystem;

namespace {

struct CauseWords {
    int error;
    const char* words;
};

// Every system error the program can meet while it reads folders, writes files and pipes or
// starts a program, in the words a person can act on.
constexpr CauseWords kCauses[] = {
    {EACCES, "permesso negato"},
    {EPERM, "permesso negato"},
    {EROFS, "file system in sola lettura"},
    {ENOENT, "file o cartella inesistente"},
    {ENOTDIR, "il percorso non è una cartella"},
    {EISDIR, "il percorso è una cartella"},
    {ENOSPC, "disco pieno"},
    {EDQUOT, "spazio su disco dell'utente esaurito"},
    {EIO, "errore di lettura o scrittura sul disco"},
    {EFBIG, "file troppo grande"},
    {ENAMETOOLONG, "nome troppo lungo"},
    {ELOOP, "troppi collegamenti simbolici"},
    {EPIPE, "chi leggeva i dati ha chiuso la pipe"},
    {ENOMEM, "memoria insufficiente"},
    {EMFILE, "troppi file aperti"},
    {ENFILE, "troppi file aperti nel sistema"},
    {ETXTBSY, "il file è in uso"},
    {EBUSY, "risorsa occupata"},
    {EEXIST, "il file esiste già"},
    {EXDEV, "file system diversi"},
    {ENXIO, "dispositivo inesistente o senza lettore"},
    {ENODEV, "dispositivo inesistente"},
    {EAGAIN, "risorsa momentaneamente non disponibile"},
    {EINTR, "operazione interrotta"},
    {EBADF, "file non aperto"},
    {EINVAL, "richiesta non valida"},
    {ENOEXEC, "il programma non è eseguibile"},
    {E2BIG, "argomenti troppo lunghi"},
    {EOPNOTSUPP, "operazione non supportata dal file system"},
    {ETIMEDOUT, "tempo scaduto"},
    {ECONNREFUSED, "connessione rifiutata"},
    {EOVERFLOW, "valore troppo grande"},
};

} // namespace

std::string ItalianCause(int systemError) {
    const auto found =
        std::find_if(std::begin(kCauses), std::end(kCauses),
                     [systemError](const CauseWords& c) { return c.error == systemError; });
    if (found != std::end(kCauses)) {
        return found->words;
    }
    return "errore di sistema (" + std::generic_category().message(systemError) + ")";
}

std::string ItalianCause(std::error_code error) {
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        return ItalianCause(error.value());
    }
    return error.message();
}

std::string ItalianCause(const std::exception& failure) {
    if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) {
        return ItalianCause(system->code());
    }
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        return ItalianCause(ENOMEM);
    }
    return failure.what();
}

std::string FileOpenCause(const std::string& path, std::error_code error) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (status.type() == fs::file_type::not_found) {
        return "la cartella " + folder.string() + " non esiste";
    }
    if (!ec && !fs::is_directory(status)) {
        return folder.string() + " non è una cartella";
    }
    if (fs::is_directory(fs::status(path, ec))) {
        return ItalianCause(EISDIR);
    }
    return ItalianCause(error);
}

bool IsAccessDenied(const std::error_code& error) {
    if (error.category() != std::generic_category() && error.category() != std::system_category()) {
        return false;
    }
    const int value = error.value();
    return value == EACCES || value == EPERM || value == EROFS;
}
