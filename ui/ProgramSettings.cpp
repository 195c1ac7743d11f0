#include "ProgramSettings.h"

#include "Generic.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// True unless the file exists and is not settings text: valid UTF-8 without NUL bytes, every
// line blank, a comment, a [group] or a key=value (or the continuation of a value). Qt reads
// anything, so a damaged file would otherwise pass as one without settings.
bool LooksLikeSettingsText(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return true;
    }
    if (!file.open(QIODevice::ReadOnly) || file.size() > (1 << 20)) {
        return false;
    }
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || bytes.contains('\0')) {
        return false;
    }
    bool continued = false;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const bool ok = continued || line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
                        line.startsWith(QLatin1Char('#')) ||
                        (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) ||
                        line.indexOf(QLatin1Char('=')) > 0;
        if (!ok) {
            return false;
        }
        continued = line.endsWith(QLatin1Char('\\'));
    }
    return true;
}

} // namespace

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
    const bool damaged = settings->status() != QSettings::NoError || !LooksLikeSettingsText(path);
    if (damaged && problem) {
        *problem = QStringLiteral("Il file delle impostazioni %1 non è leggibile: si usano le "
                                  "scelte predefinite.")
                       .arg(path);
    }
    return settings;
}
