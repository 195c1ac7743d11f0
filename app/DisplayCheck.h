#pragma once
// Whether the window system can be reached before the toolkit tries: without a display the
// toolkit ends the process with an abort, and the person deserves a sentence instead.

#include <string>

inline constexpr char kNoDisplayText[] =
    "almarion: nessuno schermo disponibile, la finestra non può essere aperta "
    "(DISPLAY e WAYLAND_DISPLAY non indicano uno schermo raggiungibile). Per scrivere il "
    "calendario senza finestra usare almarion-cli.\n";

// An X display such as ":0", ":1.0" or "unix:2" is reachable when its local socket (in the
// abstract namespace or in `socketFolder`) accepts a connection. A display on another host
// ("host:0") is taken as reachable: only the toolkit can tell. "" is not reachable.
bool XDisplayReachable(const std::string& display,
                       const std::string& socketFolder = "/tmp/.X11-unix/");

// A Wayland display name is a socket in `runtimeFolder` ($XDG_RUNTIME_DIR), or an absolute
// path; reachable when it accepts a connection.
bool WaylandDisplayReachable(const std::string& name, const std::string& runtimeFolder);

// From the environment: QT_QPA_PLATFORM set (the person chose a platform, such as offscreen),
// or a reachable Wayland or X display.
bool DisplayReachable();
