#include "ProgramSettings.h"

#include "Generic.h"
#include "InputFile.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>

namespace {

// Larger files are refused unread: real settings are a few hundred bytes.
constexpr std::size_t kMaxSettingsBytes = 1 << 20;

// True when `bytes` are settings text: valid UTF-8 without NUL bytes, every line blank, a
// comment, a [group] or a key=value (or the continuation of a value). Qt reads anything, so a
// damaged file would otherwise pass as one without settings.
bool LooksLikeSettingsText(const std::string& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), bytes.size()));
    if (decoder.hasError() || bytes.find('\0') != std::string::npos) {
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

ProgramSettings::ProgramSettings(const QString& path)
    : file_(std::make_unique<QSettings>(path, QSettings::IniFormat)) {}

QVariant ProgramSettings::value(const QString& key, const QVariant& defaultValue) const {
    if (file_) {
        return file_->value(key, defaultValue);
    }
    return memory_.value(key, defaultValue);
}

void ProgramSettings::setValue(const QString& key, const QVariant& value) {
    if (file_) {
        file_->setValue(key, value);
        return;
    }
    memory_.insert(key, value);
    changed_ = true;
}

void ProgramSettings::remove(const QString& key) {
    if (file_) {
        file_->remove(key);
        return;
    }
    memory_.remove(key);
    changed_ = true;
}

void ProgramSettings::sync() {
    if (file_) {
        file_->sync();
        return;
    }
    syncFailed_ = syncFailed_ || changed_;
}

QSettings::Status ProgramSettings::status() const {
    if (file_) {
        return file_->status();
    }
    return syncFailed_ ? QSettings::AccessError : QSettings::NoError;
}

QString ProgramSettingsPath() {
    const std::string folder = ConfigFolderPath();
    return folder.empty() ? QString() : QString::fromStdString(folder + "almarion.conf");
}

std::unique_ptr<ProgramSettings> OpenProgramSettings(QString* problem) {
    const QString path = ProgramSettingsPath();
    if (path.isEmpty()) {
        if (problem) {
            *problem = QStringLiteral("Non è stato possibile trovare la cartella della "
                                      "configurazione: le scelte non saranno ricordate.");
        }
        return nullptr;
    }
    // Read once here, without waiting: QSettings would wait forever for a writer to a FIFO and
    // read /dev/zero until the memory runs out. A missing file is created when a choice is
    // remembered.
    const InputFile file = ReadInputFile(QFile::encodeName(path).toStdString(), kMaxSettingsBytes);
    const bool missing = file.failure == InputFailure::System && file.error == ENOENT;
    if (!file && !missing) {
        if (problem) {
            *problem =
                QStringLiteral("Il file delle impostazioni %1 non è leggibile (%2): si "
                               "usano le scelte predefinite.")
                    .arg(path,
                         QString::fromStdString(InputFailureCause(file, "file troppo grande")));
        }
        return std::make_unique<ProgramSettings>();
    }
    auto settings = std::make_unique<ProgramSettings>(path);
    const bool damaged =
        settings->status() != QSettings::NoError || (file && !LooksLikeSettingsText(file.bytes));
    if (damaged && problem) {
        *problem = QStringLiteral("Il file delle impostazioni %1 non è leggibile: si usano le "
                                  "scelte predefinite.")
                       .arg(path);
    }
    return settings;
}

QString RememberChoice(const QString& key, const QVariant& value, const QString& choice) {
    QString problem;
    const auto settings = OpenProgramSettings(&problem);
    if (!settings) {
        return problem;
    }
    if (value.isValid()) {
        settings->setValue(key, value);
    } else {
        settings->remove(key);
    }
    settings->sync();
    if (settings->status() != QSettings::NoError) {
        return QStringLiteral("Non è stato possibile scrivere il file delle impostazioni %1: "
                              "%2 non sarà ricordata.")
            .arg(ProgramSettingsPath(), choice);
    }
    return {};
}
