#include "ModuleLoader.h"

#include "Generic.h"

#include <algorithm>
#include <filesystem>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// The build compiles in where the modules are from the programs' folder: installed, and in the
// build folder (the same path in the usual layout).
constexpr const char* kModulesFromProgram[] = {ALMARION_INSTALLED_MODULES_FROM_PROGRAM,
                                               ALMARION_BUILT_MODULES_FROM_PROGRAM};

std::vector<std::string> FoldersBeside(const std::string& programFolder) {
    std::vector<std::string> folders;
    if (programFolder.empty()) {
        return folders;
    }
    for (const char* relative : kModulesFromProgram) {
        std::string folder =
            (std::filesystem::path(programFolder) / relative).lexically_normal().string();
        if (folder.back() != '/') {
            folder += '/';
        }
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    }
    return folders;
}

std::string Joined(const std::vector<std::string>& folders) {
    std::string text;
    for (const std::string& folder : folders) {
        text += (text.empty() ? "" : ", ") + folder;
    }
    return text;
}

} // namespace

const std::vector<std::string>& ModuleFolders() {
    static const std::vector<std::string> folders = FoldersBeside(ProgramFolderPath());
    return folders;
}

LoadedModule LoadModule(const std::vector<std::string>& folders, const std::string& fileName,
                        const char* entryName, const std::string& what,
                        const std::function<const void*(void* entry)>& askTable) {
    LoadedModule loaded;
    const auto found = std::find_if(folders.begin(), folders.end(), [&](const std::string& f) {
        return ::access((f + fileName).c_str(), F_OK) == 0;
    });
    if (found == folders.end()) {
        loaded.problem = "manca il modulo " + what + " " + fileName +
                         (folders.empty() ? " (la cartella del programma non è nota)"
                                          : " (cercato in " + Joined(folders) + ")");
        return loaded;
    }
    const std::string path = *found + fileName;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* cause = ::dlerror();
        loaded.problem = "il modulo " + what + " " + path + " non si carica" +
                         (cause != nullptr ? ": " + std::string(cause) : std::string());
        return loaded;
    }
    void* entry = ::dlsym(handle, entryName);
    if (entry == nullptr) {
        ::dlclose(handle);
        loaded.problem = "il file " + path + " non è il modulo " + what + " di Almarion";
        return loaded;
    }
    loaded.table = askTable(entry);
    if (loaded.table == nullptr) {
        ::dlclose(handle);
        loaded.problem = "il modulo " + what + " " + path + " è di un'altra versione del programma";
    }
    return loaded;
}
