#pragma once
// Work files that exist under a name only for a moment (a document being put in place)
// and must not outlive the process. While such a name is registered, SIGTERM, SIGINT and
// SIGHUP remove it and then end the process with the same signal, as the default action
// would. Signals the process ignores or handles itself are left as they are.
//
// The handler only calls unlink(), sigaction() and raise(), which are async-signal-safe.

#include <string>

// Registers `path` for removal on those signals; returns a slot for ReleasePendingFile, or
// -1 when the name is too long or every slot is taken (the name is then not protected).
int RegisterPendingFile(const std::string& path) noexcept;

// Forgets the name of `slot` (from RegisterPendingFile); -1 is ignored.
void ReleasePendingFile(int slot) noexcept;
