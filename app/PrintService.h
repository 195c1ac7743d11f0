#pragma once
// The system's print service (CUPS): which printer takes a job, and handing it a PDF file.
// Every answer is in Italian and names the cause the person can act on.

#include <chrono>
#include <string>

struct PrintSubmission {
    bool submitted = false;
    int jobId = 0;
    std::string printer; // the printer that took the job
    std::string error;   // the cause when !submitted
};

// The longest one conversation with the print service may last, from the connection to the
// last answer; past it the service counts as not answering, however slowly it still sends.
inline constexpr std::chrono::milliseconds kPrintServiceTimeLimit = std::chrono::seconds(30);

// Why `printer` ("" for the default printer) cannot take a job now: no print service, a
// service that does not answer within `timeLimit`, no such printer, no default printer, a
// printer that refuses jobs. "" when it can; then `resolved` (when given) holds the printer's
// name.
std::string PrinterProblem(const std::string& printer, std::string* resolved = nullptr,
                           std::chrono::milliseconds timeLimit = kPrintServiceTimeLimit);

// Why no printer can be chosen now: no print service, a service that does not answer within
// `timeLimit`, no printer installed. "" when the service lists at least one printer.
std::string NoPrinterProblem(std::chrono::milliseconds timeLimit = kPrintServiceTimeLimit);

// What the person chose for a job beside the printer.
struct PrintChoices {
    std::string pages; // "" for all, else as the print service writes ranges, such as "1-3"
    int copies = 1;
    std::string sides; // "" for the printer's own, else "one-sided", "two-sided-long-edge" ...
};

// Hands the PDF file at `path` to `printer` ("" for the default one) as one job titled
// `title`, A4 at actual size, as `choices` say. The check of the printer and the job
// together take at most `timeLimit`.
PrintSubmission SubmitPdfToPrinter(const std::string& path, const std::string& printer,
                                   const std::string& title, const PrintChoices& choices = {},
                                   std::chrono::milliseconds timeLimit = kPrintServiceTimeLimit);
