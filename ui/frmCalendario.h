#pragma once
// frmCalendario: the main window. The person picks the year and the options and creates the
// calendar; the window keeps the option states in the shared CalendarOptions record.

#include "PreviewCalendar.h"
#include "Vazozodora.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class frmAnteprima;
class LineControl;
class OffsetLabel;
class RoundedFrame;

// What the main window asks of the rest of the program. The real ones are the defaults;
// tests put stand-ins in.
struct MainWindowServices {
    // The calendar of `year` with the sun box of `place` (none: the fixed table) and the events
    // of `eventsFile` ("": none).
    std::function<void(std::int16_t year, const std::optional<SunPlace>& place,
                       const std::string& eventsFile)>
        createCalendar;
    std::function<std::string(const std::string& documentPath)> findAssociatedProgram;
    std::function<void(const std::string& name)> killProcessByName;
    std::function<bool(const std::string& target, std::string* error)> openWithDefaultHandler;
    std::function<void(int seconds, bool keepAlive)> pause;
    std::function<std::string()> shiftFilePath;  // "" when there is no shift file
    std::function<std::string()> eventsFilePath; // "" when there is no events file
    // The preview window's services, given the window's inputs; empty: the program's own.
    std::function<PreviewServices(std::function<CalendarInputs()> inputs)> previewServices;
};

// The calendar job on the shared options and the program's folders, with the place's sun
// times and the events of an iCalendar file (one that cannot be used is told to the person
// and the calendar is made without its events); `launchViewer`, when given, replaces the
// program's way of opening the finished file.
std::function<void(std::int16_t year, const std::optional<SunPlace>& place,
                   const std::string& eventsFile)>
CalendarJob(ViewerLauncher launchViewer = {});

MainWindowServices DefaultMainWindowServices();

class frmCalendario : public QWidget {
    Q_OBJECT
public:
    explicit frmCalendario(MainWindowServices services = DefaultMainWindowServices(),
                           QWidget* parent = nullptr);

    // The window's start-up: controls, options, shift file; shows the window, then finds
    // the PDF viewer.
    void Form_Load();

    const std::string& PdfViewerName() const { return PdfViewerName_; }
    // The events file the calendars take their events from; "" when none is printed.
    std::string PrintedEventsFile() const;
    std::int32_t SavedTextColor() const { return SavedTextColor_; }
    // The place chosen for the sun box; none: the fixed table.
    const std::optional<SunPlace>& ChosenPlace() const { return ChosenPlace_; }

    // The event handlers, named after control and event.
    void chkFasiSoleLuna_Click();
    void chkNote_Click();
    void chkPrintColor_Click();
    void chkPrintMese_P_S_Click();
    void chkProgressivi_Click();
    void chkTesto3D_Click();
    void chkTurno_Click();
    void chkZodiaco_Click();
    void chkEventi_Click();
    void optTextColor_Click(int index);
    void cmdCrea_Click();
    void cmdInfo_Click();
    void cmdHelpPrintTurno_Click();
    void cboLuogo_Click();
    void Form_Unload();
    // The printer picture beside "Crea calendario pdf": opens the preview window.
    void Image3_Click();

    // What a calendar made now is made from: the year box and the shared options. The
    // preview and printing use it; "Crea calendario pdf" takes its year from it too.
    CalendarInputs CurrentCalendarInputs() const;
    frmAnteprima* Preview() const { return Preview_; }

signals:
    // The year box or an option changed (emitted after the option's click handler ran).
    void CalendarInputsChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ResetTickImages();
    std::string FindPdfViewer();
    void ShowShiftHelp();
    void WatchCalendarInputs();
    void LoadEventsChoice();
    void ShowShiftOptionAsItIs();
    QCheckBox* MakeCheckBox(const char* name, const char* caption, const QRect& twips,
                            void (frmCalendario::*handler)());

    MainWindowServices services_;
    std::string PdfViewerName_;
    std::int32_t SavedTextColor_ = 0;
    frmAnteprima* Preview_ = nullptr; // made on first use, a child of this window
    std::string EventsFile_;          // the usual events file found at start-up; "" none
    std::optional<SunPlace> ChosenPlace_;

    QLabel* Image1 = nullptr;
    std::array<OffsetLabel*, 2> lblTitolo{};
    std::array<LineControl*, 4> Line1{};
    QLabel* Image2 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* cboAnno = nullptr;
    std::array<RoundedFrame*, 2> Shape1{};
    QLabel* Image5 = nullptr;
    QCheckBox* chkPrintColor = nullptr;
    QWidget* picOptColor = nullptr;
    std::array<QRadioButton*, 2> optTextColor{};
    QCheckBox* chkPrintMese_P_S = nullptr;
    QCheckBox* chkProgressivi = nullptr;
    QCheckBox* chkTesto3D = nullptr;
    QCheckBox* chkZodiaco = nullptr;
    QCheckBox* chkFasiSoleLuna = nullptr;
    QCheckBox* chkNote = nullptr;
    QCheckBox* chkTurno = nullptr;
    QCheckBox* chkEventi = nullptr;
    std::array<QLabel*, 7> imgSpunta{};
    std::array<QLabel*, 2> imgOk{};
    QLabel* Image6 = nullptr;
    QPushButton* cmdCrea = nullptr;
    QToolButton* Image3 = nullptr; // a flat button with the printer picture
    QPushButton* cmdHelpPrintTurno = nullptr;
    QPushButton* cmdInfo = nullptr;
    QLabel* lblLuogo = nullptr;
    QComboBox* cboLuogo = nullptr;
};
