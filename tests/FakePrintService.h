#pragma once
// A print service that never gives a useful answer, for the tests of what the program does
// then: it listens on 127.0.0.1 (a port of its own) and treats every connection as told, on a
// thread of its own, until it is destroyed.

#include <cups/cups.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

class FakePrintService {
public:
    enum class Behaviour {
        Silent,            // reads the requests and says nothing
        Trickle,           // the headers of an answer, then one byte every kTrickleGap
        CloseAtOnce,       // closes each connection as soon as it is made
        PrinterThenSilent, // answers the first request with a printer, Ufficio, ready for
                           // jobs, and then says nothing: the job itself gets no answer
    };

    // Shorter than the time CUPS waits before it asks whether to go on waiting, so that no
    // wait on a single read ever runs out.
    static constexpr std::chrono::milliseconds kTrickleGap{200};

    explicit FakePrintService(Behaviour behaviour) : behaviour_(behaviour) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return; // Address() stays "": the test fails on it
        }
        address_ = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakePrintService() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
        for (const Peer& peer : peers_) {
            ::close(peer.fd);
        }
        if (listener_ >= 0) {
            ::close(listener_);
        }
    }
    FakePrintService(const FakePrintService&) = delete;
    FakePrintService& operator=(const FakePrintService&) = delete;

    // "127.0.0.1:PORT", as cupsSetServer and CUPS_SERVER take it.
    const std::string& Address() const { return address_; }

    // Whether a request (its first bytes at least) has come on any connection.
    bool RequestSeen() const { return requestSeen_; }

private:
    using Clock = std::chrono::steady_clock;

    struct Peer {
        int fd;
        bool answered = false; // the headers (Trickle) or the printer (PrinterThenSilent) sent
        Clock::time_point lastByte{};
    };

    // An HTTP answer with an IPP body: the printer Ufficio, idle and accepting jobs.
    static std::string PrinterAnswer() {
        ipp_t* ipp = ippNew();
        ippSetVersion(ipp, 2, 0);
        ippSetStatusCode(ipp, IPP_STATUS_OK);
        ippSetRequestId(ipp, 1);
        ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_CHARSET, "attributes-charset", nullptr,
                     "utf-8");
        ippAddString(ipp, IPP_TAG_OPERATION, IPP_TAG_LANGUAGE, "attributes-natural-language",
                     nullptr, "it");
        ippAddString(ipp, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, "Ufficio");
        ippAddString(ipp, IPP_TAG_PRINTER, IPP_TAG_URI, "printer-uri-supported", nullptr,
                     "ipp://localhost/printers/Ufficio");
        ippAddInteger(ipp, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
        ippAddBoolean(ipp, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
        std::string body;
        ippWriteIO(
            &body,
            [](void* to, ipp_uchar_t* bytes, size_t count) -> ssize_t {
                static_cast<std::string*>(to)->append(reinterpret_cast<char*>(bytes), count);
                return static_cast<ssize_t>(count);
            },
            1, nullptr, ipp);
        ippDelete(ipp);
        return "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    static bool Send(int fd, const std::string& bytes) {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
               static_cast<ssize_t>(bytes.size());
    }

    void Serve() {
        while (!stop_) {
            std::vector<pollfd> watched{{listener_, POLLIN, 0}};
            for (const Peer& peer : peers_) {
                watched.push_back({peer.fd, POLLIN, 0});
            }
            ::poll(watched.data(), watched.size(), 20);
            if (watched[0].revents & POLLIN) {
                Accept();
            }
            for (std::size_t i = 1; i < watched.size(); ++i) {
                if (watched[i].revents & (POLLIN | POLLHUP | POLLERR)) {
                    Read(peers_[i - 1]);
                }
            }
            Trickle();
            std::erase_if(peers_, [](const Peer& peer) { return peer.fd < 0; });
        }
    }

    void Accept() {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            return;
        }
        if (behaviour_ == Behaviour::CloseAtOnce) {
            ::close(fd);
            return;
        }
        peers_.push_back({fd});
    }

    // A request (or part of one) has come: the answer, if any, goes out after its first bytes.
    void Read(Peer& peer) {
        char buffer[4096];
        const ssize_t got = ::recv(peer.fd, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
            ::close(peer.fd);
            peer.fd = -1;
            return;
        }
        if (got < 0) {
            return;
        }
        requestSeen_ = true;
        if (peer.answered) {
            return;
        }
        if (behaviour_ == Behaviour::Trickle) {
            Send(peer.fd, "HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\n"
                          "Content-Length: 1000000\r\n\r\n");
            peer.answered = true;
            peer.lastByte = Clock::now();
        } else if (behaviour_ == Behaviour::PrinterThenSilent) {
            Send(peer.fd, PrinterAnswer());
            peer.answered = true;
        }
    }

    void Trickle() {
        if (behaviour_ != Behaviour::Trickle) {
            return;
        }
        for (Peer& peer : peers_) {
            if (peer.fd >= 0 && peer.answered && Clock::now() - peer.lastByte >= kTrickleGap) {
                Send(peer.fd, std::string(1, '\x02')); // more group tags: never the end
                peer.lastByte = Clock::now();
            }
        }
    }

    const Behaviour behaviour_;
    int listener_ = -1;
    std::string address_;
    std::vector<Peer> peers_; // only the serving thread touches them until it is joined
    std::atomic<bool> requestSeen_{false};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

} // namespace testsupport
