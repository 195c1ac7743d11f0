#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

QStringList QtTranslationFolders() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                        QStringLiteral("/usr/share/qt6/translations")};
    folders.removeDuplicates();
    return folders;
}

QString LoadQtItalianTranslations(const QStringList& folders) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("qtbase_it"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            return {};
        }
    }
    delete translator;
    return QStringLiteral("traduzioni italiane di Qt non trovate (qtbase_it.qm, pacchetto "
                          "qt6-translations-l10n): alcuni menu e pulsanti standard resteranno "
                          "in inglese.");
}
