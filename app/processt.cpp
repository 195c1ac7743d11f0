/*
 * Finds the program associated with PDF documents and ends processes of a given name that show one
 * of this program's documents. FindAssociatedProgram first checks the document and its folder with
 * DocumentProblem, and only then asks DefaultPdfDesktopId and ProgramOfDesktopId.
 * KillProcessByName narrows the running processes by user, then by name, then by the described
 * documents, before sending SIGTERM through KillProcess.
 */
#include "processt.h"

#include "DesktopEntry.h"
#include "Generic.h"
#include "ProcessScan.h"
#include "TextHelpers.h"

#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace processt_detail;

namespace {

const std::string kNoAssociation = "Errore Nessuna associazione";
const std::string kFileNotFound = "Errore File non trovato";
const std::string kPathNotFound = "Errore Percorso non trovato";

// "Errore Percorso non trovato" or "Errore File non trovato" for a document that is not
// there, "" for a document whose presence cannot be told; nothing for a present document.
std::optional<std::string> DocumentProblem(const std::string& documentPath) {
    // "a/b.pdf" gives folder "a", "/b.pdf" gives "/", and "b.pdf" with no slash gives the current
    // folder ".".
    const std::size_t slash = documentPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : documentPath.substr(0, slash);
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
        // Any other stat failure, such as a folder that cannot be searched, gives "" because the
        // document's presence cannot be told.
        return errno == ENOENT || errno == ENOTDIR ? kPathNotFound : std::string();
    }
    if (!S_ISDIR(st.st_mode)) {
        return kPathNotFound;
    }
    if (stat(documentPath.c_str(), &st) != 0) {
        return errno == ENOENT ? kFileNotFound : std::string();
    }
    if (S_ISDIR(st.st_mode)) {
        return kFileNotFound; // a folder is no document
    }
    return std::nullopt;
}

} // namespace

std::string FindAssociatedProgram(const std::string& documentPath,
                                  std::chrono::milliseconds timeout, bool* webBrowser) {
    // Cleared before any check, so every early return leaves it false.
    if (webBrowser != nullptr) {
        *webBrowser = false;
    }
    if (const std::optional<std::string> problem = DocumentProblem(documentPath)) {
        return *problem;
    }
    const std::optional<std::string> id = DefaultPdfDesktopId(timeout);
    if (!id) {
        return kNoAssociation;
    }
    const std::string program = ProgramOfDesktopId(*id, webBrowser);
    // A desktop entry whose program cannot be resolved counts as no association rather than as an
    // empty result.
    return program.empty() ? kNoAssociation : program;
}

std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool KillProcess(pid_t pid) {
    if (pid <= 0) {
        return false;
    }
    return kill(pid, SIGTERM) == 0;
}

std::vector<std::string> ProgramDocuments() {
    const std::string folder = TempFolderPath();
    if (folder.empty()) {
        return {}; // never names relative to the current folder
    }
    return {folder + "Almarion.pdf", folder + "Test.pdf"};
}

void KillProcessByName(const std::string& name, const std::vector<std::string>& documents) {
    if (name.empty() || IsInterpreterName(name)) {
        return;
    }
    const std::vector<Document> described = DescribeDocuments(documents);
    // With no described documents no process could match, so the process scan is skipped.
    if (described.empty()) {
        return;
    }
    const pid_t self = getpid();
    const uid_t user = getuid();
    for (const pid_t pid : RunningProcesses()) {
        // This program is passed over even when its own name matches.
        if (pid == self) {
            continue;
        }
        const std::string processFolder = "/proc/" + std::to_string(pid) + "/";
        if (RealUid(processFolder) != user || !NameMatches(processFolder, name)) {
            continue;
        }
        if (HasDocumentOnCommandLine(processFolder, described) ||
            HasDocumentOpen(processFolder, described)) {
            // The result is not looked at; a process that ended since the scan is simply passed
            // over.
            KillProcess(pid);
        }
    }
}
