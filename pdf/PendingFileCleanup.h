#pragma once
// Work files that exist under a name only for a moment (a document being put in place)
// and must not outlive the process. While such a name is registered, SIGTERM, SIGINT and
// SIGHUP remove it and then end the process with the same signal, as the default action
// would. Signals the process ignores or handles itself are left as they are.
//
// A name is registered before its file is made, so that no moment is left in which the
// file exists and a signal would leave it behind; removing a name whose file was not made
// yet does nothing. The handler only calls unlinkat(), sigaction() and raise(), which are
// async-signal-safe.

#include <string>

// Registers the entry `name` of the folder open as `folderFd` (AT_FDCWD: `name` is a path)
// for removal on those signals; the descriptor must stay open until the name is released.
// Returns a slot for ReleasePendingFile, or -1 when the name is too long or every slot is
// taken (the name is then not protected).
int RegisterPendingFile(int folderFd, const std::string& name) noexcept;

// Forgets the name of `slot` (from RegisterPendingFile); -1 is ignored.
void ReleasePendingFile(int slot) noexcept;
