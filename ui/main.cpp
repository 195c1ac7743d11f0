// The program `almarion`: the start-up routine with the main window.

#include "Main.h"
#include "frmCalendario.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
    return Main(argc, argv, [] {
        // Qt's own dialogs (the print dialog) speak Italian like the rest of the program.
        static QTranslator qtItalian;
        if (qtItalian.load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(&qtItalian);
        }
        auto window = std::make_unique<frmCalendario>();
        window->Form_Load();
        return std::unique_ptr<QWidget>(std::move(window));
    });
}
