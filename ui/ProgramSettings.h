#pragma once
// The window's remembered choices, in $XDG_CONFIG_HOME/almarion/almarion.conf (INI format).
// Of the main window's check boxes only the events one ("StampaEventiPersonali") and the
// saints' ("StampaSantoDelGiorno") are kept; the others start from their defaults at every
// start.

#include <QSettings>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// The remembered choices: those of the settings file, through QSettings, or, when that file
// cannot be used (a folder, a pipe, a device, too large, unreadable), the defaults, with
// changes kept by this object alone and never written anywhere.
class ProgramSettings {
public:
    ProgramSettings() = default; // in memory only
    explicit ProgramSettings(const QString& path);

    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    // Writes the changes into the file. In memory only there is no file: once a change is to
    // be written, status() says AccessError, as a file that cannot be written does.
    void sync();
    QSettings::Status status() const;

private:
    std::unique_ptr<QSettings> file_; // null: in memory only
    QVariantMap memory_;              // in memory only: the changes
    bool changed_ = false;            // in memory only: a change was made
    bool syncFailed_ = false;         // in memory only: a change was to be written
};

// The settings file's path; "" when there is no configuration folder.
QString ProgramSettingsPath();

// The settings read from ProgramSettingsPath(); null when there is no configuration folder.
// A file that cannot be read as settings is told in `problem` (Italian, naming the file and
// why) and gives the defaults; a missing file is no problem. Only a regular file of at most
// 1 MiB is handed to QSettings; anything else is never opened again, nor written.
std::unique_ptr<ProgramSettings> OpenProgramSettings(QString* problem = nullptr);

// Remembers one choice under `key` (an invalid `value` forgets it). Returns the sentence that
// tells the person why `choice` ("la scelta del luogo") will not be remembered, or "" when it
// was written.
QString RememberChoice(const QString& key, const QVariant& value, const QString& choice);
