#pragma once
// When a file the window wrote could not be shown (no PDF viewer, no browser): the message
// that says so, names the file and offers to open its folder or to copy its path.

#include "MainWindowServices.h"

#include <string>

class QWidget;

// `what` begins the message ("Il calendario", "La guida"); `cause` is the opener's, in
// Italian. The message box ("msgNonMostrato") is shown through services.showModal; its
// buttons "Apri la cartella" (cmdApriCartella) and "Copia il percorso" (cmdCopiaPercorso) do
// what they say, and a folder that cannot be opened either is told.
void TellFileNotShown(QWidget* parent, const MainWindowServices& services, const std::string& what,
                      const std::string& path, const std::string& cause);
