#pragma once
// The program's start: one running instance, the message boxes, the main window.

#include "MessageHook.h"

#include <functional>
#include <memory>
#include <string>

class QWidget;

inline constexpr char kProgramTitle[] = "Almarion";
inline constexpr char kAlreadyRunningText[] = "Almarion è già in esecuzione";

enum class InstanceLockState {
    Acquired,      // this process is the running instance
    HeldElsewhere, // another process holds the lock
    Unavailable,   // the lock file could not be opened or locked for another reason
};

// An exclusive flock() on a lock file, held until the object is destroyed. The lock belongs
// to the open file, so it ends with the process whatever way the process ends: the file a
// crashed run leaves behind does not block the next start. The descriptor is close-on-exec,
// so a viewer started by the program does not inherit the lock.
class InstanceLock {
public:
    explicit InstanceLock(const std::string& lockPath);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    InstanceLockState State() const { return state_; }

private:
    int fd_ = -1;
    InstanceLockState state_ = InstanceLockState::Unavailable;
};

// The lock file in the program's private temporary folder; "" when there is no such folder.
std::string InstanceLockPath();

// Registers the compiled-in resources (help page, cursor, pictures). Safe to call again.
void LoadProgramResources();

// A modal message box titled "Almarion", owned by the active window: the windows' message hook.
void ShowMessageBox(const std::string& text, MessageIcon icon);

using MainWindowFactory = std::function<std::unique_ptr<QWidget>()>;

// With a QApplication in place: takes the instance lock at `lockPath`; if another instance
// holds it, tells so through the message hook and returns 0 without opening a window;
// otherwise creates the main window, shows it and runs the event loop until it closes.
// A lock that cannot be taken for another reason (no temporary folder) does not stop the
// program.
int StartProgram(const std::string& lockPath, const MainWindowFactory& createMainWindow);

// The program's entry. --help and --version answer on standard output and return (1 when
// the text could not be written); without a reachable display it says so on standard error
// and returns 1. Otherwise: the application object, Qt's Italian texts, the icon, the message
// boxes, then StartProgram on InstanceLockPath().
int Main(int argc, char** argv, const MainWindowFactory& createMainWindow);
