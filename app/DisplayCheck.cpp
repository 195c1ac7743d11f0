/*
 * Decides whether a Wayland or X display can be reached by connecting to its local Unix socket and
 * closing it at once. DisplayReachable tries the Wayland name first and then DISPLAY. If
 * QT_QPA_PLATFORM is set, it accepts the chosen platform without checking.
 */
#include "DisplayCheck.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Connects to a local socket; `abstractName` places the name in the abstract namespace.
bool SocketAccepts(const std::string& path, bool abstractName) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // An abstract name starts with a zero byte in sun_path, already there because the address is
    // zeroed, so the name is copied one byte in.
    const std::size_t offset = abstractName ? 1 : 0;
    if (path.empty() || path.size() + offset >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // The length counts only the name's bytes and no terminating zero, since an abstract name is
    // matched on exactly that many bytes.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    close(fd);
    return connected;
}

} // namespace

bool XDisplayReachable(const std::string& display, const std::string& socketFolder) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos) {
        return false;
    }
    const std::string host = display.substr(0, colon);
    if (!host.empty() && host != "unix") {
        return true;
    }
    std::string number = display.substr(colon + 1);
    // The screen part is dropped: ":1.0" gives "1", so the socket tried is socketFolder + "X1".
    number = number.substr(0, number.find('.'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const std::string name = socketFolder + "X" + number;
    return SocketAccepts(name, true) || SocketAccepts(name, false);
}

bool WaylandDisplayReachable(const std::string& name, const std::string& runtimeFolder) {
    if (name.empty()) {
        return false;
    }
    if (name[0] == '/') {
        return SocketAccepts(name, false);
    }
    return !runtimeFolder.empty() && SocketAccepts(runtimeFolder + "/" + name, false);
}

bool DisplayReachable() {
    if (!Environment("QT_QPA_PLATFORM").empty()) {
        return true;
    }
    return WaylandDisplayReachable(Environment("WAYLAND_DISPLAY"),
                                   Environment("XDG_RUNTIME_DIR")) ||
           XDisplayReachable(Environment("DISPLAY"));
}
