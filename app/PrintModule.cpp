// The entry point of almarion-print.so.

#include "PrintModule.h"

#include "AlmarionVersion.h"

#include <cstring>

// Exported with C linkage and default visibility, so dlsym finds it under the plain name
// kPrintModuleEntry.
extern "C" __attribute__((visibility("default"))) const PrintModuleTable*
AlmarionPrintModule(const char* version, int interface) {
    static constexpr PrintModuleTable kTable{&PrinterProblem, &NoPrinterProblem,
                                             &SubmitPdfToPrinter};
    // A program of another version or table interface gets null, and LoadModule then closes the
    // module again.
    if (interface != kPrintModuleInterface || std::strcmp(version, ALMARION_VERSION) != 0) {
        return nullptr;
    }
    return &kTable;
}
