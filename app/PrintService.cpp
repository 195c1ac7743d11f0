#include "PrintService.h"

#include <cups/cups.h>

#include <memory>

namespace {

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPointer = std::unique_ptr<cups_dest_t, DestDeleter>;

bool ServiceUnreachable(ipp_status_t status) {
    return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
}

std::string ServiceError() {
    const char* text = cupsLastErrorString();
    return text ? text : "";
}

std::string UnreachableText() {
    return "il servizio di stampa (CUPS) non è in esecuzione o non si raggiunge";
}

// Whether the print service answers at all (a local socket or a server named by
// CUPS_SERVER or the client configuration).
bool ServiceAnswers() {
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                5000, nullptr);
    if (!http) {
        return false;
    }
    httpClose(http);
    return true;
}

} // namespace

std::string PrinterProblem(const std::string& printer, std::string* resolved) {
    if (!ServiceAnswers()) {
        return UnreachableText();
    }
    DestPointer dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.empty() ? nullptr : printer.c_str(), nullptr));
    if (!dest) {
        const ipp_status_t status = cupsLastError();
        if (ServiceUnreachable(status)) {
            return UnreachableText();
        }
        if (printer.empty()) {
            return "non c'è una stampante predefinita (indicarne una)";
        }
        return "la stampante " + printer + " non esiste";
    }
    const char* accepting =
        cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (accepting && std::string(accepting) == "false") {
        return "la stampante " + std::string(dest->name) + " non accetta lavori di stampa";
    }
    if (resolved) {
        *resolved = dest->name;
    }
    return {};
}

PrintSubmission SubmitPdfToPrinter(const std::string& path, const std::string& printer,
                                   const std::string& title, const std::string& pages) {
    PrintSubmission submission;
    std::string name;
    submission.error = PrinterProblem(printer, &name);
    if (!submission.error.empty()) {
        return submission;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    count = cupsAddOption("media", "A4", count, &options);
    count = cupsAddOption("print-scaling", "none", count, &options);
    count = cupsAddOption("document-format", "application/pdf", count, &options);
    if (!pages.empty()) {
        count = cupsAddOption("page-ranges", pages.c_str(), count, &options);
    }
    const int job = cupsPrintFile(name.c_str(), path.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0) {
        const ipp_status_t status = cupsLastError();
        submission.error =
            ServiceUnreachable(status)
                ? UnreachableText()
                : "la stampante " + name + " ha rifiutato il lavoro (" + ServiceError() + ")";
        return submission;
    }
    submission.submitted = true;
    submission.jobId = job;
    submission.printer = name;
    return submission;
}

std::string LastPrintServiceError() {
    const ipp_status_t status = cupsLastError();
    if (status <= IPP_STATUS_OK_EVENTS_COMPLETE) {
        return {};
    }
    return ServiceUnreachable(status) ? UnreachableText() : ServiceError();
}
