// The wording of failures: one table of system causes, and why a file could not be opened.

#include "FailureText.h"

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

TEST(FileOpenCause, NamesTheFolderThatIsMissingOrNotAFolder) {
    const testsupport::TempFolder folder("failure-text");
    const std::string root = folder.path().string();
    std::ofstream(folder.path() / "file.txt") << "x";
    std::filesystem::create_directory(folder.path() / "sub");

    const struct {
        std::string path;
        int error;
        std::string cause;
    } cases[] = {
        {root + "/missing/out.pdf", ENOENT, "la cartella " + root + "/missing non esiste"},
        {root + "/file.txt/out.pdf", ENOTDIR, root + "/file.txt non è una cartella"},
        {root + "/sub", EISDIR, "il percorso è una cartella"},
        {root + "/out.pdf", ENOSPC, "disco pieno"},
        {root + "/out.pdf", EACCES, "permesso negato"},
    };
    for (const auto& c : cases) {
        const std::string cause =
            FileOpenCause(c.path, std::error_code(c.error, std::generic_category()));
        EXPECT_EQ(cause, c.cause) << c.path;
        EXPECT_EQ(cause.find(c.path + ":"), std::string::npos) << "the path is the caller's";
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
