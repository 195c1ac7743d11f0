/*
 * Puts Qt's standard texts in Italian. LoadQtItalianTranslations loads qtbase_it from the first
 * folder of QtTranslationFolders that holds it. Only after that succeeds does it add
 * PrintDialogGaps on top, for the print-dialog texts that file leaves in English.
 */
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstring>

namespace {

// Texts of Qt's print dialog that its Italian translation leaves in English.
class PrintDialogGaps : public QTranslator {
public:
    using QTranslator::QTranslator;
    // Nothing is loaded into this translator from a file, so the base class would report it as
    // empty. It answers false because it always has its own texts to offer.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // Only contexts starting with "QPrint" are answered. Any other text gets an empty string,
        // which leaves it to the other translators.
        if (context == nullptr || sourceText == nullptr ||
            std::strncmp(context, "QPrint", 6) != 0) {
            return {};
        }
        static const struct {
            const char* english;
            const char* italian;
        } gaps[] = {
            {"Double Sided Printing", "Stampa fronte-retro"},
            {"Off", "Solo fronte"},
            {"Long side binding", "Rilegatura sul lato lungo"},
            {"Short side binding", "Rilegatura sul lato corto"},
            {"Pages", "Pagine"},
        };
        for (const auto& gap : gaps) {
            if (std::strcmp(sourceText, gap.english) == 0) {
                return QString::fromUtf8(gap.italian);
            }
        }
        return {};
    }
};

} // namespace

QStringList QtTranslationFolders() {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                        QStringLiteral("/usr/share/qt6/translations")};
    // Drops the second entry when Qt's own translations folder already is
    // /usr/share/qt6/translations.
    folders.removeDuplicates();
    return folders;
}

QString LoadQtItalianTranslations(const QStringList& folders) {
    // The locale is set even when no translation is found, so dates and numbers follow Italian
    // rules either way.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // Parented to the application, which then owns it. When no folder works it was never
    // installed, so it is deleted below.
    auto* translator = new QTranslator(QCoreApplication::instance());
    for (const QString& folder : folders) {
        if (translator->load(QStringLiteral("qtbase_it"), folder) &&
            QCoreApplication::installTranslator(translator)) {
            // Installed last, so asked first.
            QCoreApplication::installTranslator(new PrintDialogGaps(QCoreApplication::instance()));
            return {};
        }
    }
    delete translator;
    return QStringLiteral("traduzioni italiane di Qt non trovate (qtbase_it.qm, pacchetto "
                          "qt6-translations-l10n): alcuni menu e pulsanti standard resteranno "
                          "in inglese.");
}
