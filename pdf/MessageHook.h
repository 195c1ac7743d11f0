#pragma once
// The one way the program's core tells the person something. The windows install a hook
// that shows a modal message box titled "Almarion"; the command-line tool one that prints
// to standard error. With no hook installed a message goes nowhere.

#include <functional>
#include <string>

enum class MessageIcon { Error, Information };

using MessageHook = std::function<void(const std::string& text, MessageIcon icon)>;

// Installs `hook` (an empty one removes it) and returns the hook it replaces.
MessageHook SetMessageHook(MessageHook hook);

// Hands `text` (UTF-8, lines joined by "\r\n") to the installed hook, if any.
void ShowMessage(const std::string& text, MessageIcon icon);
