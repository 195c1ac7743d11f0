#include "ProgramSettings.h"

#include "Generic.h"

QString ProgramSettingsPath() {
    const std::string folder = ConfigFolderPath();
    return folder.empty() ? QString() : QString::fromStdString(folder + "almarion.conf");
}

std::unique_ptr<QSettings> OpenProgramSettings(QString* problem) {
    const QString path = ProgramSettingsPath();
    if (path.isEmpty()) {
        if (problem) {
            *problem = QStringLiteral("Non è stato possibile trovare la cartella della "
                                      "configurazione: le scelte non saranno ricordate.");
        }
        return nullptr;
    }
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    if (settings->status() != QSettings::NoError && problem) {
        *problem = QStringLiteral("Il file delle impostazioni %1 non è leggibile: si usano le "
                                  "scelte predefinite.")
                       .arg(path);
    }
    return settings;
}
