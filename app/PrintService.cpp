#include "PrintService.h"

#include <cups/cups.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A service that does not take the connection within this time counts as not reachable.
constexpr milliseconds kConnectLimit = std::chrono::seconds(5);

// How long CUPS waits for a byte before asking KeepWaiting whether to go on.
constexpr double kIdleCheckSeconds = 0.5;

// How often the watchdog, once the time is up, shuts the sockets down again, those kept since
// included: CUPS may open a new one on its own after a failure.
constexpr milliseconds kWatchdogRepeat{100};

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

std::string NotAnsweringText() {
    return "il servizio di stampa non risponde";
}

std::string BrokenOffText() {
    return "la comunicazione con il servizio di stampa si è interrotta senza una risposta valida";
}

// Whether a connection's error (errno) says that the service could not be reached again,
// as when CUPS reconnects on its own to a service that has stopped.
bool ReconnectionFailed(int error) {
    switch (error) {
    case ECONNREFUSED:
    case ENOENT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ETIMEDOUT:
    case EADDRNOTAVAIL:
        return true;
    default:
        return false;
    }
}

// Copies of the descriptors of the sockets a conversation has used. The watchdog shuts a
// socket down through its copy: the copy keeps the socket open, so the number it acts on is
// still that socket's, whatever CUPS has closed and the process has opened meanwhile.
class SocketCopies {
public:
    SocketCopies() = default;
    ~SocketCopies() {
        for (const Copy& copy : copies_) {
            ::close(copy.fd);
        }
    }
    SocketCopies(const SocketCopies&) = delete;
    SocketCopies& operator=(const SocketCopies&) = delete;

    // Called on the conversing thread while `fd` is an open socket of CUPS's; a socket kept
    // already is recognised by its inode, not by its number, which CUPS may reuse.
    void Keep(int fd) {
        struct stat status {};
        if (fd < 0 || ::fstat(fd, &status) != 0) {
            return;
        }
        const std::lock_guard lock(mutex_);
        for (const Copy& copy : copies_) {
            if (copy.device == status.st_dev && copy.inode == status.st_ino) {
                return;
            }
        }
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy >= 0) {
            copies_.push_back({status.st_dev, status.st_ino, copy});
        }
    }

    // Any read or write waiting on one of the sockets returns at once, on any thread.
    void ShutDownAll() {
        const std::lock_guard lock(mutex_);
        for (const Copy& copy : copies_) {
            ::shutdown(copy.fd, SHUT_RDWR);
        }
    }

private:
    struct Copy {
        dev_t device;
        ino_t inode;
        int fd;
    };
    std::mutex mutex_;
    std::vector<Copy> copies_;
};

// A thread that, once `deadline` has passed, shuts down every socket in `sockets`, and again
// every kWatchdogRepeat until it is destroyed. Per-read timeouts cannot do this: a service
// that sends a byte now and then never lets one of them expire.
class Watchdog {
public:
    Watchdog(SocketCopies& sockets, Clock::time_point deadline)
        : sockets_(sockets), deadline_(deadline), thread_([this] { Watch(); }) {}
    ~Watchdog() {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    void Watch() {
        std::unique_lock lock(mutex_);
        if (wake_.wait_until(lock, deadline_, [this] { return stopped_; })) {
            return;
        }
        do {
            sockets_.ShutDownAll();
        } while (!wake_.wait_for(lock, kWatchdogRepeat, [this] { return stopped_; }));
    }

    SocketCopies& sockets_;
    const Clock::time_point deadline_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopped_ = false;
    std::thread thread_; // last: it starts once the members above exist
};

// While it lives, the calling thread's shared connection to the print service (the one CUPS
// opens for CUPS_HTTP_DEFAULT, and on its own inside some calls, such as cupsGetNamedDest for
// a printer the service does not list) leads to a file that is no socket and fails at once:
// the conversation's own connection, which the watchdog can cut, is then the only way to the
// service. CUPS keeps the server per thread; the one found is put back at the end.
class SharedConnectionBlocked {
public:
    SharedConnectionBlocked() : server_(cupsServer()), port_(ippPort()) {
        cupsSetServer("/dev/null");
    }
    ~SharedConnectionBlocked() {
        const bool localSocket = !server_.empty() && server_.front() == '/';
        cupsSetServer(localSocket ? server_.c_str()
                                  : (server_ + ":" + std::to_string(port_)).c_str());
        ippSetPort(port_);
    }
    SharedConnectionBlocked(const SharedConnectionBlocked&) = delete;
    SharedConnectionBlocked& operator=(const SharedConnectionBlocked&) = delete;
    const std::string& Server() const { return server_; }
    int Port() const { return port_; }

private:
    std::string server_; // a host name, an address or a local socket's path
    int port_;
};

// One conversation with the print service over a connection of its own, which ends at the
// deadline whatever the service does: the watchdog shuts the sockets down, so that a read or
// write waiting on them returns, and KeepWaiting ends the waits that CUPS times itself.
class Conversation {
public:
    explicit Conversation(milliseconds timeLimit)
        : deadline_(Clock::now() + timeLimit), watchdog_(sockets_, deadline_) {
        const auto remaining = std::chrono::duration_cast<milliseconds>(deadline_ - Clock::now());
        if (remaining < milliseconds(1)) {
            return;
        }
        http_ = httpConnect2(shared_.Server().c_str(), shared_.Port(), nullptr, AF_UNSPEC,
                             cupsEncryption(), 1,
                             static_cast<int>(std::min(remaining, kConnectLimit).count()), nullptr);
        if (http_) {
            httpSetTimeout(http_, kIdleCheckSeconds, KeepWaiting, this);
        }
    }
    ~Conversation() {
        if (http_) {
            httpClose(http_);
        }
    }
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    // The connection for the next call (null when none was made), its socket in the
    // watchdog's keeping.
    http_t* Connection() {
        if (http_) {
            sockets_.Keep(httpGetFd(http_));
        }
        return http_;
    }

    bool Late() const { return Clock::now() >= deadline_; }

    // After a call that failed: why the service gave no answer, or "" when it did answer
    // (the call's own status then tells what went wrong).
    std::string SilenceCause() const {
        if (Late()) {
            return NotAnsweringText();
        }
        if (!http_) {
            return UnreachableText();
        }
        if (httpGetStatus(http_) != HTTP_STATUS_ERROR) {
            return {};
        }
        return ReconnectionFailed(httpError(http_)) ? UnreachableText() : BrokenOffText();
    }

private:
    // CUPS asks here after kIdleCheckSeconds without a byte; a socket it opened on its own
    // since the last call is kept for the watchdog too.
    static int KeepWaiting(http_t* http, void* conversation) {
        auto& self = *static_cast<Conversation*>(conversation);
        self.sockets_.Keep(httpGetFd(http));
        return self.Late() ? 0 : 1;
    }

    const Clock::time_point deadline_;
    SharedConnectionBlocked shared_;
    SocketCopies sockets_;
    Watchdog watchdog_; // stopped before the socket copies are closed
    http_t* http_ = nullptr;
};

// PrinterProblem within `service`'s conversation.
std::string PrinterProblemOn(Conversation& service, const std::string& printer,
                             std::string* resolved) {
    http_t* http = service.Connection();
    if (!http) {
        return service.SilenceCause();
    }
    DestPointer dest(cupsGetNamedDest(http, printer.empty() ? nullptr : printer.c_str(), nullptr));
    if (!dest) {
        if (std::string silence = service.SilenceCause(); !silence.empty()) {
            return silence;
        }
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

} // namespace

std::string PrinterProblem(const std::string& printer, std::string* resolved,
                           milliseconds timeLimit) {
    Conversation service(timeLimit);
    return PrinterProblemOn(service, printer, resolved);
}

std::string NoPrinterProblem(milliseconds timeLimit) {
    Conversation service(timeLimit);
    http_t* http = service.Connection();
    if (!http) {
        return service.SilenceCause();
    }
    // One request for one printer's name: cupsGetDests2 would ask several questions in turn,
    // each on a connection made anew once the watchdog has cut the last one.
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "limit", 1);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    ipp_t* response = cupsDoRequest(http, request, "/");
    const bool listed =
        response != nullptr && ippFindAttribute(response, "printer-name", IPP_TAG_NAME) != nullptr;
    ippDelete(response);
    if (listed) {
        return {};
    }
    if (std::string silence = service.SilenceCause(); !silence.empty()) {
        return silence;
    }
    if (ServiceUnreachable(cupsLastError())) {
        return UnreachableText();
    }
    return "non è installata alcuna stampante";
}

PrintSubmission SubmitPdfToPrinter(const std::string& path, const std::string& printer,
                                   const std::string& title, const PrintChoices& choices,
                                   milliseconds timeLimit) {
    PrintSubmission submission;
    Conversation service(timeLimit);
    std::string name;
    submission.error = PrinterProblemOn(service, printer, &name);
    if (!submission.error.empty()) {
        return submission;
    }
    if (service.Late()) {
        submission.error = NotAnsweringText();
        return submission;
    }
    cups_option_t* options = nullptr;
    int count = 0;
    count = cupsAddOption("media", "A4", count, &options);
    count = cupsAddOption("print-scaling", "none", count, &options);
    count = cupsAddOption("document-format", "application/pdf", count, &options);
    if (!choices.pages.empty()) {
        count = cupsAddOption("page-ranges", choices.pages.c_str(), count, &options);
    }
    if (choices.copies > 1) {
        count = cupsAddOption("copies", std::to_string(choices.copies).c_str(), count, &options);
    }
    if (!choices.sides.empty()) {
        count = cupsAddOption("sides", choices.sides.c_str(), count, &options);
    }
    const int job = cupsPrintFile2(service.Connection(), name.c_str(), path.c_str(), title.c_str(),
                                   count, options);
    cupsFreeOptions(count, options);
    if (job <= 0) {
        submission.error = service.SilenceCause();
        if (submission.error.empty()) {
            submission.error =
                ServiceUnreachable(cupsLastError())
                    ? UnreachableText()
                    : "la stampante " + name + " ha rifiutato il lavoro (" + ServiceError() + ")";
        }
        return submission;
    }
    submission.submitted = true;
    submission.jobId = job;
    submission.printer = name;
    return submission;
}
