#pragma once
// Qt's own Italian texts (the standard context menus, the dialog buttons), whatever the
// system's language: the program speaks Italian only.

#include <QString>
#include <QStringList>

// The folders searched for qtbase_it.qm: Qt's own translations folder, then Debian's.
QStringList QtTranslationFolders();

// Makes Italian the default locale and installs Qt's Italian translations from the first of
// `folders` that holds them, on the running application. Returns "" when done, otherwise an
// Italian sentence that says what could not be done.
QString LoadQtItalianTranslations(const QStringList& folders = QtTranslationFolders());
