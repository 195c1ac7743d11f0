/*
 * Keeps one process-wide hook in a function-local static; SetMessageHook swaps it, and ShowMessage
 * calls it only when non-empty.
 */
#include "MessageHook.h"

#include <utility>

namespace {
MessageHook& InstalledHook() {
    static MessageHook hook;
    return hook;
}
} // namespace

MessageHook SetMessageHook(MessageHook hook) {
    return std::exchange(InstalledHook(), std::move(hook));
}

void ShowMessage(const std::string& text, MessageIcon icon) {
    if (const auto& hook = InstalledHook()) {
        hook(text, icon);
    }
}
