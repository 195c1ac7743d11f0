#include "PendingFileCleanup.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSlotCount = 16;
constexpr std::size_t kMaxPath = 4096;

enum SlotState : int { kFree = 0, kFilling = 1, kArmed = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    int folderFd = 0; // set with the name, before the slot is armed
    char name[kMaxPath] = {};
};

// All zero: nothing to fill in (and no page to touch) at start-up.
constinit Slot g_slots[kSlotCount];

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void RemovePendingFilesAndDie(int signal) {
    const int savedErrno = errno;
    for (Slot& slot : g_slots) {
        if (slot.state.load() == kArmed) {
            ::unlinkat(slot.folderFd, slot.name, 0);
        }
    }
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(signal, &defaultAction, nullptr);
    // Blocked while this handler runs: delivered, with the default action, on return.
    ::raise(signal);
    errno = savedErrno;
}

// Installs the handler for the signals whose action is still the default one.
void InstallHandlerOnce() noexcept {
    static const bool installed = [] {
        for (const int signal : kSignals) {
            struct sigaction current {};
            if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
                (current.sa_flags & SA_SIGINFO) != 0) {
                continue;
            }
            struct sigaction action {};
            action.sa_handler = RemovePendingFilesAndDie;
            sigemptyset(&action.sa_mask);
            for (const int other : kSignals) {
                sigaddset(&action.sa_mask, other); // one handler run at a time
            }
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

} // namespace

int RegisterPendingFile(int folderFd, const std::string& name) noexcept {
    if (name.empty() || name.size() >= kMaxPath) {
        return -1;
    }
    InstallHandlerOnce();
    for (int index = 0; index < kSlotCount; ++index) {
        int expected = kFree;
        if (g_slots[index].state.compare_exchange_strong(expected, kFilling)) {
            g_slots[index].folderFd = folderFd;
            std::memcpy(g_slots[index].name, name.c_str(), name.size() + 1);
            g_slots[index].state.store(kArmed);
            return index;
        }
    }
    return -1;
}

void ReleasePendingFile(int slot) noexcept {
    if (slot >= 0 && slot < kSlotCount) {
        g_slots[slot].state.store(kFree);
    }
}
