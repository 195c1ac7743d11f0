// The print service reached but not answering: every call ends by the time limit it is given
// and names the true cause (the real service is tested by tests/ui/run_cups_print_test.sh).

#include "../FakePrintService.h"
#include "../TempFolder.h"

#include "PrintService.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

using testsupport::FakePrintService;
using testsupport::TempFolder;
using Behaviour = FakePrintService::Behaviour;

namespace {

constexpr auto kShortLimit = std::chrono::seconds(1);

const std::string kNotAnswering = "il servizio di stampa non risponde";
const std::string kBrokenOff =
    "la comunicazione con il servizio di stampa si è interrotta senza una risposta valida";

enum class Call { Check, Submit, List }; // PrinterProblem, SubmitPdfToPrinter, NoPrinterProblem

struct SilenceCase {
    Behaviour behaviour;
    const char* label;
    Call call;
    std::string printer; // "" for the default one
    std::string cause;   // "" when the printer can take a job
};

struct Outcome {
    std::string cause;
    std::string resolved;
    std::string serverAfter; // the calling thread's print server once the call is over
};

Outcome RunCase(const SilenceCase& c, const std::string& server, const std::string& pdf) {
    cupsSetServer(server.c_str()); // for this thread only, which ends with the case
    Outcome outcome;
    if (c.call == Call::Submit) {
        const PrintSubmission submission =
            SubmitPdfToPrinter(pdf, c.printer, "Almarion 2027", {}, kShortLimit);
        outcome.cause = submission.submitted ? "" : submission.error;
    } else if (c.call == Call::Check) {
        outcome.cause = PrinterProblem(c.printer, &outcome.resolved, kShortLimit);
    } else {
        outcome.cause = NoPrinterProblem(kShortLimit);
    }
    outcome.serverAfter = std::string(cupsServer()) + ":" + std::to_string(ippPort());
    return outcome;
}

// Each case on a thread of its own, all at once, so that the waits for the time limit overlap.
TEST(PrintServiceSilence, EveryCallEndsWithTheTrueCause) {
    const SilenceCase cases[] = {
        {Behaviour::Silent, "Silent", Call::Check, "", kNotAnswering},
        {Behaviour::Silent, "Silent", Call::Check, "Ufficio", kNotAnswering},
        {Behaviour::Silent, "Silent", Call::Submit, "", kNotAnswering},
        {Behaviour::Silent, "Silent", Call::Submit, "Ufficio", kNotAnswering},
        {Behaviour::Trickle, "Trickle", Call::Check, "", kNotAnswering},
        {Behaviour::Trickle, "Trickle", Call::Check, "Ufficio", kNotAnswering},
        {Behaviour::Trickle, "Trickle", Call::Submit, "", kNotAnswering},
        {Behaviour::Trickle, "Trickle", Call::Submit, "Ufficio", kNotAnswering},
        {Behaviour::CloseAtOnce, "CloseAtOnce", Call::Check, "", kBrokenOff},
        {Behaviour::CloseAtOnce, "CloseAtOnce", Call::Check, "Ufficio", kBrokenOff},
        {Behaviour::CloseAtOnce, "CloseAtOnce", Call::Submit, "", kBrokenOff},
        {Behaviour::CloseAtOnce, "CloseAtOnce", Call::Submit, "Ufficio", kBrokenOff},
        // The list of printers the window asks for before its print dialog.
        {Behaviour::Silent, "Silent", Call::List, "", kNotAnswering},
        {Behaviour::Trickle, "Trickle", Call::List, "", kNotAnswering},
        {Behaviour::CloseAtOnce, "CloseAtOnce", Call::List, "", kBrokenOff},
        // The printer is found, the job gets no answer: the limit covers the whole exchange.
        {Behaviour::PrinterThenSilent, "PrinterThenSilent", Call::Check, "Ufficio", ""},
        {Behaviour::PrinterThenSilent, "PrinterThenSilent", Call::Submit, "", kNotAnswering},
        {Behaviour::PrinterThenSilent, "PrinterThenSilent", Call::Submit, "Ufficio", kNotAnswering},
    };
    // One service per behaviour, in the order of Behaviour.
    const FakePrintService services[] = {
        FakePrintService(Behaviour::Silent), FakePrintService(Behaviour::Trickle),
        FakePrintService(Behaviour::CloseAtOnce), FakePrintService(Behaviour::PrinterThenSilent)};
    TempFolder folder("print-silence");
    const std::string pdf = (folder.path() / "cal.pdf").string();
    std::ofstream(pdf) << "%PDF-1.3\n%%EOF\n";

    for (const FakePrintService& service : services) {
        ASSERT_FALSE(service.Address().empty());
    }

    std::vector<Outcome> outcomes(std::size(cases));
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const std::string& server = services[static_cast<int>(cases[i].behaviour)].Address();
        threads.emplace_back([&, i] { outcomes[i] = RunCase(cases[i], server, pdf); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const SilenceCase& c = cases[i];
        const std::string label = std::string(c.label) +
                                  (c.call == Call::Submit  ? " job"
                                   : c.call == Call::Check ? " check"
                                                           : " list") +
                                  " printer '" + c.printer + "'";
        EXPECT_EQ(outcomes[i].cause, c.cause) << label;
        if (c.cause.empty()) {
            EXPECT_EQ(outcomes[i].resolved, c.printer) << label;
        }
        EXPECT_EQ(outcomes[i].serverAfter, services[static_cast<int>(c.behaviour)].Address())
            << label;
    }
}

} // namespace
