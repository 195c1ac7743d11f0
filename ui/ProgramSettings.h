#pragma once
// The window's remembered choices, in $XDG_CONFIG_HOME/almarion/almarion.conf (INI format).
// Of the main window's check boxes only the events one ("StampaEventiPersonali") is kept; the
// others start from their defaults at every start.

#include <QSettings>
#include <QString>

#include <memory>

// The settings file's path; "" when there is no configuration folder.
QString ProgramSettingsPath();

// The settings read from ProgramSettingsPath(); null when there is no configuration folder.
// A file that cannot be read as settings is told in `problem` (Italian, naming the file) and
// gives the defaults; a missing file is no problem.
std::unique_ptr<QSettings> OpenProgramSettings(QString* problem = nullptr);
