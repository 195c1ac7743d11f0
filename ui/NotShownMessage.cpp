#include "NotShownMessage.h"

#include "MessageHook.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <system_error>

namespace {

std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // If the absolute path cannot be formed, the path is kept as given. Otherwise "." and ".." are
    // removed, so "out/../Almarion.pdf" in /home/x becomes "/home/x/Almarion.pdf".
    return ec ? path : absolute.lexically_normal().string();
}

} // namespace

void TellFileNotShown(QWidget* parent, const MainWindowServices& services, const std::string& what,
                      const std::string& path, const std::string& cause) {
    const std::string file = AbsolutePath(path);
    // The folder is taken from the resolved path; "/tmp/Almarion.pdf" gives "/tmp".
    const std::string folder = std::filesystem::path(file).parent_path().string();
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Almarion"),
                    QString::fromStdString(what + " è stato scritto nel file " + file +
                                           ", ma non si può mostrare: " + cause + "."),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("msgNonMostrato"));
    box.setInformativeText(QStringLiteral("Si può aprire la cartella che lo contiene o copiarne "
                                          "il percorso, per aprirlo con un altro programma."));
    QPushButton* openFolder =
        box.addButton(QStringLiteral("Apri la cartella"), QMessageBox::ActionRole);
    openFolder->setObjectName(QStringLiteral("cmdApriCartella"));
    QPushButton* copyPath =
        box.addButton(QStringLiteral("Copia il percorso"), QMessageBox::ActionRole);
    copyPath->setObjectName(QStringLiteral("cmdCopiaPercorso"));
    QPushButton* close = box.addButton(QStringLiteral("Chiudi"), QMessageBox::RejectRole);
    close->setObjectName(QStringLiteral("cmdChiudi"));
    // Close is the default, so Enter neither opens anything nor copies anything.
    box.setDefaultButton(close);
    services.showModal(box);

    if (box.clickedButton() == copyPath) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(file));
    } else if (box.clickedButton() == openFolder) {
        std::string folderCause;
        // The opener's reason arrives in folderCause and is shown with the folder's path.
        if (!services.openWithDefaultHandler(folder, &folderCause)) {
            ShowMessage("Non si può aprire la cartella " + folder + ": " + folderCause + ".",
                        MessageIcon::Error);
        }
    }
}
