#pragma once
// The print service as a module of its own, almarion-print.so: the only code of the programs
// that links the CUPS libraries. The programs reach PrintService.h's functions through the
// table below (PrintServiceLoaded.cpp); the tests link PrintService.cpp itself.

#include "PrintService.h"

inline constexpr char kPrintModuleFile[] = "almarion-print.so";
inline constexpr char kPrintModuleEntry[] = "AlmarionPrintModule";
// Raised with every change of the table or of the types it takes.
inline constexpr int kPrintModuleInterface = 1;

struct PrintModuleTable {
    std::string (*printerProblem)(const std::string& printer, std::string* resolved,
                                  std::chrono::milliseconds timeLimit);
    std::string (*noPrinterProblem)(std::chrono::milliseconds timeLimit);
    PrintSubmission (*submitPdfToPrinter)(const std::string& path, const std::string& printer,
                                          const std::string& title, const PrintChoices& choices,
                                          std::chrono::milliseconds timeLimit);
};

// The module's entry point: its table, or null when `version` (the program's) and `interface`
// are not the module's own.
using PrintModuleEntry = const PrintModuleTable* (*)(const char* version, int interface);
