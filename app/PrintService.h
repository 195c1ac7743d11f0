#pragma once
// The system's print service (CUPS): which printer takes a job, and handing it a PDF file.
// Every answer is in Italian and names the cause the person can act on.

#include <string>

struct PrintSubmission {
    bool submitted = false;
    int jobId = 0;
    std::string printer; // the printer that took the job
    std::string error;   // the cause when !submitted
};

// Why `printer` ("" for the default printer) cannot take a job now: no print service, no such
// printer, no default printer, a printer that refuses jobs. "" when it can; then `resolved`
// (when given) holds the printer's name.
std::string PrinterProblem(const std::string& printer, std::string* resolved = nullptr);

// Hands the PDF file at `path` to `printer` ("" for the default one) as one job titled
// `title`, A4 at actual size; `pages` ("" for all) as the print service writes page ranges,
// such as "1-3".
PrintSubmission SubmitPdfToPrinter(const std::string& path, const std::string& printer,
                                   const std::string& title, const std::string& pages = {});

// The print service's last answer on the calling thread, in words; "" when it was a success.
std::string LastPrintServiceError();
