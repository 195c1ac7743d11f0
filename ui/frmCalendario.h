#pragma once
// frmCalendario: the main window. The person picks the year and the options and creates the
// calendar; the window keeps the option states in the shared CalendarOptions record.

#include "MainWindowServices.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <thread>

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

class frmCalendario : public QWidget {
    Q_OBJECT
public:
    explicit frmCalendario(MainWindowServices services = DefaultMainWindowServices(),
                           QWidget* parent = nullptr);
    ~frmCalendario() override; // waits for a viewer lookup still running

    // The window's start-up: controls, options, shift file; shows the window, writes the
    // probe document, pauses, then starts the PDF viewer's lookup on a thread of its own and
    // returns without waiting for it.
    void Form_Load();

    // The file name of the program that opens PDF documents, "" when none was found; waits
    // for the lookup if it has not answered yet (the lookup bounds its own time).
    const std::string& PdfViewerName();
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
    void chkSanti_Click();
    void optTextColor_Click(int index);
    void cmdCrea_Click();
    void cmdInfo_Click();
    void cmdHelpPrintTurno_Click();
    // "Imposta…" beside "Stampa turno": the rota dialog; after "Salva" the shift is printed.
    void cmdTurno_Click();
    // "Eventi…" beside "Stampa eventi personali": the events dialog; after "Salva" the events
    // are printed.
    void cmdEventi_Click();
    void cboLuogo_Click();
    void Form_Unload();
    // The printer picture beside "Crea calendario pdf": opens the preview window.
    void Image3_Click();
    // The phone beside the printer picture: the year as a file for a phone's calendar.
    void cmdEsporta_Click();

    // The calendar the window would make now: the year box, the place, the events and shift
    // files; its options are the shared record. None when the year box holds no usable year.
    // "Crea calendario pdf", the preview and printing all make their calendars from it.
    std::optional<CalendarRequest> CurrentCalendarRequest() const;
    frmAnteprima* Preview() const { return Preview_; }

signals:
    // The year box or an option changed (emitted after the option's click handler ran).
    void CalendarInputsChanged();
    // The viewer's lookup has answered, on the window's thread: PdfViewerName() no longer
    // waits.
    void PdfViewerFound();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildDecoration();
    void BuildControls();
    void BuildPlaceChoice();
    void NameForScreenReaders();
    void ResetTickImages();
    void FindPdfViewer();
    void TakePdfViewerName();
    void ShowShiftHelp();
    void WatchCalendarInputs();
    void LoadEventsChoice();
    void LoadSaintsChoice();
    void TellShiftLeftOut(const std::string& shiftFile, const std::string& problem);
    void TellVariationsLeftOut(const std::string& problem);
    void ShowShiftFile();

    MainWindowServices services_;
    std::string PdfViewerName_;
    // While the viewer's lookup runs: its answer to come and its thread, which posts that
    // answer to the window (TakePdfViewerName) and so must end before the window does.
    std::future<std::string> PendingViewerName_;
    std::thread ViewerLookup_;
    std::int32_t SavedTextColor_ = 0;
    frmAnteprima* Preview_ = nullptr; // made on first use, a child of this window
    std::string EventsFile_;          // the usual events file found at start-up; "" none
    std::optional<SunPlace> ChosenPlace_;
    std::string VariationsProblemTold_; // what the person last heard of the variations file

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
    QPushButton* cmdTurno = nullptr;
    QCheckBox* chkEventi = nullptr;
    QPushButton* cmdEventi = nullptr;
    QCheckBox* chkSanti = nullptr; // off unless chosen at an earlier start
    std::array<QLabel*, 7> imgSpunta{};
    std::array<QLabel*, 2> imgOk{};
    QLabel* Image6 = nullptr;
    QPushButton* cmdCrea = nullptr;
    QToolButton* Image3 = nullptr;     // a flat button with the printer picture
    QToolButton* cmdEsporta = nullptr; // a flat button with a phone, right of Image3
    QPushButton* cmdHelpPrintTurno = nullptr;
    QPushButton* cmdInfo = nullptr;
    QLabel* lblLuogo = nullptr;
    QComboBox* cboLuogo = nullptr;
};
