#pragma once
// The program's modules: shared objects of its own that hold the code needing a large library
// (the print service's, libical), so that a run which does not print and reads no events never
// loads it. A module is opened the first time its code is needed and stays open.
//
// Modules are looked for only beside the program, by fixed relative paths from the folder of
// the running executable: never on the library search path, in the current folder or under a
// name that comes from input.

#include <functional>
#include <string>
#include <vector>

// The folders the modules are looked for in, in this order, each ending with "/": the build's
// relative paths taken from the executable's folder (/proc/self/exe, resolved once). Installed,
// the modules are in the architecture's library folder, <prefix>/lib/x86_64-linux-gnu/almarion/
// on Debian, beside <prefix>/bin/; in the build folder in lib/almarion/ beside the programs'
// folders. Empty when the executable's folder is unknown.
const std::vector<std::string>& ModuleFolders();

// A module looked up: the table its entry point gave, or why there is none.
struct LoadedModule {
    const void* table = nullptr;
    std::string problem; // Italian, without a full stop; "" when `table` is set
};

// Opens `fileName` from the first of `folders` that holds it (RTLD_NOW | RTLD_LOCAL) and hands
// the address of its entry point `entryName` to `askTable`, which calls it and returns the
// module's table, or null when the module belongs to another build of the program. A module
// that gives its table stays open for the rest of the process; one refused is closed again. `what`
// names the module in the problem ("di stampa": "il modulo di stampa ...").
LoadedModule LoadModule(const std::vector<std::string>& folders, const std::string& fileName,
                        const char* entryName, const std::string& what,
                        const std::function<const void*(void* entry)>& askTable);
