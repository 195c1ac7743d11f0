/*
 * Turns system error codes and exceptions into Italian causes that a person can act on.
 * ItalianCause(int) looks the code up in kCauses and otherwise wraps the standard library's
 * message. The error_code overload uses the table only for the generic and system categories. The
 * exception overload dispatches on dynamic type: an OutputFileError goes to OutputFileCause, which
 * words the failing step and the part of the path it concerns before falling back to the code's
 * words. IsAccessDenied groups the codes that OutputFileCause treats as a refusal to create files.
 */
#include "FailureText.h"

#include "WriteTarget.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <new>

namespace {

// Pairs one errno value with its Italian words; ItalianCause takes the first entry whose error
// matches.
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

std::string OutputFileCause(const OutputFileError& failure) {
    using Step = OutputFileError::Step;
    const std::string& concerned = failure.Concerned();
    // The concerned part differs from the full path when the failure lies in part of the path,
    // such as its folder; only then is that part named in the sentence.
    const bool narrower = concerned != failure.Path();
    const int error = failure.code().value();
    switch (failure.WhichStep()) {
    case Step::UntrustedLink:
        // With a concerned part "/tmp/a" the result reads "/tmp/a è un collegamento…". Without
        // one, it reads "è un collegamento…", speaking of the file itself.
        return (narrower ? concerned + " è" : std::string("è")) +
               " un collegamento simbolico di un altro utente e, per sicurezza, non viene seguito";
    case Step::NotRegularFile:
        return "non è un file normale";
    case Step::Open:
        // ENOENT or ENOTDIR on a narrower part means a folder along the path is missing or is not
        // a folder. On the file itself, the code's general words are used instead.
        if (narrower && error == ENOENT) {
            return "la cartella " + concerned + " non esiste";
        }
        if (narrower && error == ENOTDIR) {
            return concerned + " non è una cartella";
        }
        break;
    case Step::CreateInFolder:
    case Step::Replace: {
        // An empty concerned part stands for the current folder and is shown as ".".
        const std::string folder = concerned.empty() ? std::string(".") : concerned;
        // A refusal names the folder and adds the code's words in brackets, e.g. EROFS gives "…
        // nella cartella /x (file system in sola lettura)".
        if (IsAccessDenied(failure.code())) {
            return "non si possono creare file nella cartella " + folder + " (" +
                   ItalianCause(error) + ")";
        }
        if (error == ENOENT || error == EOPNOTSUPP || error == EINVAL) {
            // A folder of the system's own (/proc, /sys) that takes no files of ours.
            return "non si possono creare file nella cartella " + folder;
        }
        break;
    }
    case Step::Write:
        break;
    }
    // The Write step, and the cases above that break out, fall back to the code's words alone.
    return ItalianCause(error);
}

} // namespace

std::string ItalianCause(int systemError) {
    const auto found =
        std::find_if(std::begin(kCauses), std::end(kCauses),
                     [systemError](const CauseWords& c) { return c.error == systemError; });
    if (found != std::end(kCauses)) {
        return found->words;
    }
    // A code missing from the table still gets the library's own message inside the brackets, so
    // no information is lost.
    return "errore di sistema (" + std::generic_category().message(systemError) + ")";
}

std::string ItalianCause(std::error_code error) {
    // Codes of any other category follow their own numbering, which the errno table does not fit,
    // so they keep their category's message.
    if (error.category() == std::generic_category() || error.category() == std::system_category()) {
        return ItalianCause(error.value());
    }
    return error.message();
}

std::string ItalianCause(const std::exception& failure) {
    // Tried before the system_error case, so that an OutputFileError has its step and path worded.
    if (const auto* file = dynamic_cast<const OutputFileError*>(&failure)) {
        return OutputFileCause(*file);
    }
    if (const auto* system = dynamic_cast<const std::system_error*>(&failure)) {
        return ItalianCause(system->code());
    }
    // Running out of memory gets the same words as ENOMEM.
    if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) {
        return ItalianCause(ENOMEM);
    }
    // Any other exception keeps its own what() text.
    return failure.what();
}

bool IsAccessDenied(const std::error_code& error) {
    if (error.category() != std::generic_category() && error.category() != std::system_category()) {
        return false;
    }
    const int value = error.value();
    // A read-only file system counts as a refusal too, so a folder on one gets the "cannot create
    // files" sentence together with its cause.
    return value == EACCES || value == EPERM || value == EROFS;
}
