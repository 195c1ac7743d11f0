// The wording of failures: one table of system causes, and why a file could not be opened.

#include "FailureText.h"
#include "OutputFile.h"

#include "../TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <new>
#include <stdexcept>

namespace {

TEST(ItalianCause, WordsTheCausesThePersonCanActOn) {
    const struct {
        int error;
        const char* words;
    } cases[] = {
        {EACCES, "permesso negato"},
        {EPERM, "permesso negato"},
        {EROFS, "file system in sola lettura"},
        {ENOSPC, "disco pieno"},
        {ENOENT, "file o cartella inesistente"},
        {EISDIR, "il percorso è una cartella"},
        {ENAMETOOLONG, "nome troppo lungo"},
        {EPIPE, "chi leggeva i dati ha chiuso la pipe"},
        {ENOMEM, "memoria insufficiente"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ItalianCause(c.error), c.words) << c.error;
        EXPECT_EQ(ItalianCause(std::error_code(c.error, std::generic_category())), c.words);
        EXPECT_EQ(ItalianCause(std::error_code(c.error, std::system_category())), c.words);
    }
    // A cause without words of its own still says that the system refused, with its text.
    EXPECT_EQ(ItalianCause(ENOTSOCK).rfind("errore di sistema (", 0), 0u);
}

TEST(ItalianCause, WordsACaughtFailure) {
    const std::system_error pipe(EPIPE, std::generic_category(), "scrittura \"/dev/stdout\"");
    EXPECT_EQ(ItalianCause(pipe), "chi leggeva i dati ha chiuso la pipe");
    EXPECT_EQ(ItalianCause(std::bad_alloc()), "memoria insufficiente");
    EXPECT_EQ(ItalianCause(std::overflow_error("numero di pagine oltre 32767")),
              "numero di pagine oltre 32767");
}

// A file that cannot be written: the words name the folder or link at fault, never the file
// itself (the caller's message names it once).
TEST(ItalianCause, WordsAFileThatCannotBeWritten) {
    const testsupport::TempFolder folder("failure-text");
    const std::string root = folder.path().string();
    std::ofstream(folder.path() / "file.txt") << "x";
    std::filesystem::create_directory(folder.path() / "sub");
    std::filesystem::create_symlink("anello-b", folder.path() / "anello-a");
    std::filesystem::create_symlink("anello-a", folder.path() / "anello-b");

    const struct {
        std::string path;
        std::string cause;
    } cases[] = {
        {root + "/missing/out.pdf", "la cartella " + root + "/missing non esiste"},
        {root + "/file.txt/out.pdf", root + "/file.txt non è una cartella"},
        {root + "/sub", "il percorso è una cartella"},
        {root + "/sub/", "il percorso è una cartella"},
        {root + "/anello-a", "troppi collegamenti simbolici"},
        {root + "/" + std::string(300, 'n') + ".pdf", "nome troppo lungo"},
        {"/dev/full", "disco pieno"},
        // A file system that refuses new files, whoever asks.
        {"/sys/almarion-prova.pdf",
         "non si possono creare file nella cartella /sys (permesso negato)"},
        {"/proc/almarion-prova.pdf", "non si possono creare file nella cartella /proc"},
    };
    for (const auto& c : cases) {
        std::string cause;
        EXPECT_FALSE(WriteWholeFile(c.path, "X", &cause)) << c.path;
        EXPECT_EQ(cause, c.cause) << c.path;
    }
}

TEST(AccessDenied, ClassifiesTheSystemErrors) {
    for (const int error : {EACCES, EPERM, EROFS}) {
        EXPECT_TRUE(IsAccessDenied(std::error_code(error, std::generic_category()))) << error;
    }
    for (const int error : {ENOENT, ENOSPC, ENOTDIR, EISDIR, EFBIG, 0}) {
        EXPECT_FALSE(IsAccessDenied(std::error_code(error, std::generic_category()))) << error;
    }
    EXPECT_FALSE(IsAccessDenied(std::error_code(EACCES, std::iostream_category())));
}

} // namespace
