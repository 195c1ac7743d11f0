// PrintService.h's functions for the programs: through almarion-print.so, opened the first
// time one of them is called. A module that cannot be had is the answer's cause, as a print
// service that cannot be reached is.

#include "PrintModule.h"

#include "AlmarionVersion.h"
#include "ModuleLoader.h"

namespace {

const PrintModuleTable* PrintModule(std::string& problem) {
    static const LoadedModule module =
        LoadModule(ModuleFolders(), kPrintModuleFile, kPrintModuleEntry, "di stampa",
                   [](void* entry) -> const void* {
                       return reinterpret_cast<PrintModuleEntry>(entry)(ALMARION_VERSION,
                                                                        kPrintModuleInterface);
                   });
    problem = module.problem;
    return static_cast<const PrintModuleTable*>(module.table);
}

} // namespace

std::string PrinterProblem(const std::string& printer, std::string* resolved,
                           std::chrono::milliseconds timeLimit) {
    std::string problem;
    const PrintModuleTable* service = PrintModule(problem);
    return service ? service->printerProblem(printer, resolved, timeLimit) : problem;
}

std::string NoPrinterProblem(std::chrono::milliseconds timeLimit) {
    std::string problem;
    const PrintModuleTable* service = PrintModule(problem);
    return service ? service->noPrinterProblem(timeLimit) : problem;
}

PrintSubmission SubmitPdfToPrinter(const std::string& path, const std::string& printer,
                                   const std::string& title, const PrintChoices& choices,
                                   std::chrono::milliseconds timeLimit) {
    std::string problem;
    if (const PrintModuleTable* service = PrintModule(problem)) {
        return service->submitPdfToPrinter(path, printer, title, choices, timeLimit);
    }
    PrintSubmission refused;
    refused.error = problem;
    return refused;
}
