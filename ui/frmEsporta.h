#pragma once
// frmEsporta: the year as an iCalendar file for a phone's calendar. The person picks the year
// and what goes in, then where to save it; the file is written whole or not at all.

#include "Vazozodora.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QPushButton;
class QSpinBox;

// Asks where to save the export, offering `suggested` (a full path); "" when the person gives
// up.
using ExportPathQuestion = std::function<QString(QWidget* parent, const QString& suggested)>;

// What the dialog starts from: the main window's year and options, and the person's files.
struct ExportStart {
    std::int16_t year = 0;
    CalendarOptions options;         // the moon, the zodiac, the rota and the saints start as here
    std::string shiftFile;           // "" none: the rota cannot be chosen
    std::string shiftVariationsFile; // beside the shift file; "" none
    std::string eventsFile;          // "" none: the person's events cannot be chosen
    bool eventsPrinted = false;      // the calendar prints them: they start chosen
    std::string zone;                // where the person's timed events are placed
    std::string placeName;           // the chosen place: a built-in one adds its patron's
                                     // feast to the holidays ("" none)
};

class frmEsporta : public QDialog {
    Q_OBJECT
public:
    // `ask` puts the question of where to save (empty: a save dialog).
    explicit frmEsporta(ExportStart start, QWidget* parent = nullptr, ExportPathQuestion ask = {});

    void SetPathQuestion(ExportPathQuestion ask) { ask_ = std::move(ask); }

    // The event handler of "Esporta…": asks where, writes, tells how it went.
    void cmdEsportaFile_Click();

private:
    // The year's file as the choices of the check boxes make it.
    std::string ExportText(std::int16_t year) const;

    ExportStart start_;
    ExportPathQuestion ask_;

    QSpinBox* spnAnno = nullptr;
    QCheckBox* chkFeste = nullptr;
    QCheckBox* chkPasqua = nullptr;
    QCheckBox* chkLune = nullptr;
    QCheckBox* chkZodiaco = nullptr;
    QCheckBox* chkTurno = nullptr;
    QCheckBox* chkEventiPersonali = nullptr;
    QCheckBox* chkSanti = nullptr;
    QPushButton* cmdEsportaFile = nullptr;
    QPushButton* cmdChiudi = nullptr;
};
