#include "frmCalendario.h"

#include "ButtonTable.h"
#include "Controls.h"
#include "DayNumbering.h"
#include "FailureText.h"
#include "Generic.h"
#include "LocalTime.h"
#include "MessageHook.h"
#include "NotShownMessage.h"
#include "OutputFile.h"
#include "ProgramSettings.h"
#include "RememberedPlace.h"
#include "SetControlCursors.h"
#include "StartTimes.h"
#include "YearText.h"
#include "clsPaginor.h"
#include "frmAbout.h"
#include "frmAnteprima.h"
#include "frmEsporta.h"
#include "frmEventi.h"
#include "frmTurno.h"
#include "processt.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <memory>
#include <system_error>
#include <utility>

namespace {

constexpr char kHelpPageName[] = "Turno_Guida.htm";
constexpr char kProbeName[] = "Test.pdf";
constexpr char kHelpFailedText[] = "Impossibile visualizzare le informazioni.";
constexpr char kPrintEventsKey[] = "StampaEventiPersonali";
constexpr char kPrintSaintsKey[] = "StampaSantoDelGiorno";

const QColor kShadowGrey(128, 128, 128);
const QColor kTitleGrey(210, 222, 230);

// The application-wide busy pointer for the life of the object; pending events run once
// after it is set, so that it shows before a long job.
class BusyCursor {
public:
    BusyCursor() {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QCoreApplication::processEvents();
    }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// A phone with a calendar page on its screen, drawn: the export's button.
QIcon PhoneCalendarIcon() {
    QPixmap picture(64, 64);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(50, 55, 70));
    painter.drawRoundedRect(QRectF(11, 1, 42, 62), 7, 7);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(15, 7, 34, 47));
    painter.setBrush(QColor(0, 0, 180)); // the blue of the program's calendar pictures
    painter.drawRect(QRectF(15, 7, 34, 10));
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            painter.setBrush(column == 3 ? QColor(200, 30, 30) : QColor(110, 115, 130));
            painter.drawRect(QRectF(18 + column * 7.5, 21 + row * 8, 5.5, 5.5));
        }
    }
    painter.setBrush(QColor(200, 200, 210));
    painter.drawEllipse(QPointF(32, 58.5), 2.5, 2.5);
    return QIcon(picture);
}

// The file name of the program that `find` says opens `document`; "" when it names none
// ("Errore ...", "") or fails.
std::string ViewerName(const std::function<std::string(const std::string&)>& find,
                       const std::string& document) {
    try {
        const std::string program = find(document);
        return program.compare(0, 6, "Errore") == 0 ? std::string() : FileNamePart(program);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

frmCalendario::frmCalendario(MainWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("frmCalendario"));
    setWindowTitle(QStringLiteral("Almarion"));
    setWindowIcon(QIcon(QStringLiteral(":/images/almarion.png")));
    setFixedSize(6765 / kTwipsPerPixel, 7440 / kTwipsPerPixel);
    setFont(ArialFont(9));

    BuildDecoration();
    BuildControls();
    WatchCalendarInputs();
    NameForScreenReaders();

    // Centred on the screen at first display.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

// The lookup's thread posts its answer to the window: it ends first.
frmCalendario::~frmCalendario() {
    if (ViewerLookup_.joinable()) {
        ViewerLookup_.join();
    }
}

// Frames, rules, pictures and labels, back to front: the controls made afterwards lie above
// them.
void frmCalendario::BuildDecoration() {
    Shape1[1] =
        new RoundedFrame(this, QStringLiteral("Shape1_1"), QRect(225, 2385, 6300, 885), Qt::white);
    Shape1[0] = new RoundedFrame(this, QStringLiteral("Shape1_0"), QRect(240, 2400, 6270, 855),
                                 kShadowGrey);
    Line1[0] = new LineControl(this, QStringLiteral("Line1_0"), 240, 6450, 1320, kShadowGrey);
    Line1[1] = new LineControl(this, QStringLiteral("Line1_1"), 240, 6450, 1335, Qt::white);
    Line1[3] = new LineControl(this, QStringLiteral("Line1_3"), 240, 6450, 6360, kShadowGrey);
    Line1[2] = new LineControl(this, QStringLiteral("Line1_2"), 240, 6450, 6375, Qt::white);

    Image1 = MakePicture(this, QStringLiteral("Image1"), QStringLiteral(":/images/logo.png"),
                         QRect(120, 120, 1125, 1095));
    const QFont titleFont = ArialFont(36, true, true);
    lblTitolo[1] = MakeLabel<OffsetLabel>(this, QStringLiteral("lblTitolo_1"), QString(),
                                          QRect(1440, 240, 5655, 855), titleFont, kTitleGrey);
    lblTitolo[0] = MakeLabel<OffsetLabel>(this, QStringLiteral("lblTitolo_0"), QString(),
                                          QRect(1440, 240, 6255, 855), titleFont, Qt::white);

    Image2 = MakePicture(this, QStringLiteral("Image2"), QStringLiteral(":/images/image2.png"),
                         QRect(480, 1560, 810, 540));
    Label1 = MakeLabel(this, QStringLiteral("Label1"), QStringLiteral("Anno di riferimento"),
                       QRect(1920, 1710, 2175, 375), ArialFont(11.25, true),
                       palette().color(QPalette::WindowText));
    Image5 = MakePicture(this, QStringLiteral("Image5"), QStringLiteral(":/images/image5.png"),
                         QRect(360, 2730, 300, 300));

    // One tick beside each option, in the order of the pictures' indexes.
    const std::array<int, 7> tickTops = {3600, 3960, 4320, 5400, 5040, 4680, 5760};
    for (int index = 0; index < 7; ++index) {
        imgSpunta[index] = MakePicture(this, QStringLiteral("imgSpunta_%1").arg(index), QString(),
                                       QRect(240, tickTops[index], 240, 240));
    }
    // The two tick pictures are kept below the visible area.
    imgOk[0] = MakePicture(this, QStringLiteral("imgOk_0"),
                           QStringLiteral(":/images/tick_green.png"), QRect(240, 8160, 240, 240));
    imgOk[1] = MakePicture(this, QStringLiteral("imgOk_1"),
                           QStringLiteral(":/images/tick_grey.png"), QRect(600, 8160, 240, 240));

    Image6 = MakePicture(this, QStringLiteral("Image6"), QStringLiteral(":/images/image6.png"),
                         QRect(240, 6480, 720, 720));
}

// The controls Tab reaches. Positions 0 to 14 of the Tab order are the window's original
// ones with the rota's button right after "Stampa turno"; the place's list, the events check
// box with its button, the preview button, the export's button and the saints' check box
// follow them.
void frmCalendario::BuildControls() {
    TabOrder tabOrder;

    cboAnno = new QComboBox(this);
    cboAnno->setObjectName(QStringLiteral("cboAnno"));
    cboAnno->setEditable(true);
    cboAnno->setInsertPolicy(QComboBox::NoInsert); // the list keeps exactly its years
    cboAnno->setCompleter(nullptr);                // typed text is taken as it is
    cboAnno->setFont(ArialFont(11.25));
    cboAnno->setGeometry(TwipsRect(4680, 1680, 1695, 375));
    tabOrder.emplace_back(3, cboAnno);

    using W = frmCalendario;
    // clang-format off
    const ButtonRow<W, QCheckBox> checkBoxes[] = {
        // member, object name, Tab position, place in twips, handler, caption
        {&W::chkPrintColor, "chkPrintColor", 2, {810, 2640, 2775, 495}, &W::chkPrintColor_Click,
         "Stampa calendario a colori"},
        {&W::chkPrintMese_P_S, "chkPrintMese_P_S", 5, {600, 3480, 5655, 495},
         &W::chkPrintMese_P_S_Click, "Stampa colonne laterali con mese precedente e successivo"},
        {&W::chkProgressivi, "chkProgressivi", 4, {600, 3840, 5535, 495}, &W::chkProgressivi_Click,
         "Stampa i numeri progressivi dei giorni e delle settimane"},
        {&W::chkTesto3D, "chkTesto3D", 1, {600, 4200, 3975, 495}, &W::chkTesto3D_Click,
         "Stampa il testo con effetto tridimensionale"},
        {&W::chkZodiaco, "chkZodiaco", 9, {600, 4560, 3735, 495}, &W::chkZodiaco_Click,
         "Stampa nome del periodo zodiacale"},
        {&W::chkFasiSoleLuna, "chkFasiSoleLuna", 10, {600, 4920, 3495, 495},
         &W::chkFasiSoleLuna_Click, "Stampa effemeridi solari e lunari"},
        {&W::chkNote, "chkNote", 8, {600, 5280, 2775, 495}, &W::chkNote_Click,
         "Stampa note fine pagina"},
        {&W::chkTurno, "chkTurno", 12, {600, 5640, 1455, 495}, &W::chkTurno_Click,
         "Stampa turno"},
        // In the free space right of "Stampa turno", on its line, its button at its right.
        {&W::chkEventi, "chkEventi", 16, {3510, 5640, 2160, 495}, &W::chkEventi_Click,
         "Stampa eventi personali"},
    };
    // clang-format on
    MakeButtons(*this, checkBoxes, tabOrder);
    for (const auto& row : checkBoxes) {
        (this->*row.control)->setChecked(true); // every option starts ticked
    }
    // Under the place list, right of "Stampa note fine pagina", in the type of the list and
    // ending where the events' button ends; it starts as the person left it (Form_Load).
    // clang-format off
    const ButtonRow<W, QCheckBox> saints[] = {
        {&W::chkSanti, "chkSanti", 20, {4275, 5370, 2220, 270}, &W::chkSanti_Click,
         "Stampa santo del giorno"},
    };
    // clang-format on
    MakeButtons(*this, saints, tabOrder);
    chkSanti->setFont(ArialFont(8));
    chkSanti->setToolTip(QStringLiteral("Stampa sotto ogni giorno il suo santo; un giorno che ha "
                                        "già un nome (una festa, una ricorrenza) tiene il suo"));

    // The two text colours: one control array, optTextColor(index), in a frame of its own.
    picOptColor = new QWidget(this);
    picOptColor->setObjectName(QStringLiteral("picOptColor"));
    picOptColor->setGeometry(TwipsRect(3675, 2475, 2655, 675));
    const struct {
        const char* caption;
        QRect twips; // within picOptColor
        int tabIndex;
    } colourOptions[] = {{"Colore testo: nero / rosso", {120, 0, 2415, 375}, 6},
                         {"Colore testo: blu / rosso", {120, 450, 2535, 255}, 7}};
    for (int index = 0; index < 2; ++index) {
        auto* option =
            new QRadioButton(QString::fromUtf8(colourOptions[index].caption), picOptColor);
        option->setObjectName(QStringLiteral("optTextColor_%1").arg(index));
        option->setGeometry(TwipsRect(colourOptions[index].twips));
        connect(option, &QRadioButton::clicked, this, [this, index] { optTextColor_Click(index); });
        optTextColor[index] = option;
        tabOrder.emplace_back(colourOptions[index].tabIndex, option);
    }
    optTextColor[0]->setChecked(true);

    // clang-format off
    const ButtonRow<W, QPushButton> buttons[] = {
        // member, object name, Tab position, place in twips, handler, caption, tool tip,
        // picture, picture size
        {&W::cmdCrea, "cmdCrea", 0, {1080, 6600, 2655, 615}, &W::cmdCrea_Click,
         "Crea calendario pdf", "Crea il file pdf con il calendario"},
        {&W::cmdHelpPrintTurno, "cmdHelpPrintTurno", 14, {5040, 6600, 615, 615},
         &W::cmdHelpPrintTurno_Click, "", "Guida all'utilizzo del programma",
         ":/images/help.png", 24},
        {&W::cmdInfo, "cmdInfo", 11, {5880, 6600, 615, 615}, &W::cmdInfo_Click,
         "", "Informazioni", ":/images/info.png", 32},
        // Right of "Stampa turno", on its line, before the events check box.
        {&W::cmdTurno, "cmdTurno", 13, {2100, 5700, 1300, 375}, &W::cmdTurno_Click,
         "Imposta…", "Imposta il ciclo dei turni, dove si trova e le variazioni"},
        {&W::cmdEventi, "cmdEventi", 17, {5685, 5700, 810, 375}, &W::cmdEventi_Click,
         "Eventi…", "Aggiunge, modifica ed elimina gli eventi personali"},
    };
    const ButtonRow<W, QToolButton> pictureButtons[] = {
        {&W::Image3, "Image3", 18, {3840, 6675, 480, 480}, &W::Image3_Click,
         "", "Anteprima e stampa del calendario", ":/images/image3.png", 32},
        // Between the printer picture and the help button.
        {&W::cmdEsporta, "cmdEsporta", 19, {4440, 6675, 480, 480}, &W::cmdEsporta_Click,
         "", "Esporta per il calendario del telefono…"},
    };
    // clang-format on
    MakeButtons(*this, buttons, tabOrder);
    MakeButtons(*this, pictureButtons, tabOrder);
    cmdEsporta->setIcon(PhoneCalendarIcon());
    cmdEsporta->setIconSize(QSize(30, 30));
    // The events' line holds the check box and its button in the smaller type of the place
    // controls above it: in the window's type the two captions do not fit side by side.
    chkEventi->setFont(ArialFont(8));
    cmdEventi->setFont(ArialFont(8));

    BuildPlaceChoice();
    tabOrder.emplace_back(15, cboLuogo);

    ApplyTabOrder(std::move(tabOrder));
    cmdCrea->setFocus();
}

// The sun box's place, in the free space right of the ephemerides option.
void frmCalendario::BuildPlaceChoice() {
    lblLuogo = MakeLabel(this, QStringLiteral("lblLuogo"), QStringLiteral("Alba e tramonto:"),
                         QRect(4440, 4740, 2010, 240), ArialFont(8),
                         palette().color(QPalette::WindowText));
    cboLuogo = new QComboBox(this);
    cboLuogo->setObjectName(QStringLiteral("cboLuogo"));
    cboLuogo->setFont(ArialFont(8));
    cboLuogo->setGeometry(TwipsRect(4440, 4995, 2010, 375));
    cboLuogo->addItem(QStringLiteral("Tabella fissa"));
    for (const BuiltInPlace& place : ItalianProvincialCapitals()) {
        cboLuogo->addItem(QString::fromUtf8(place.name));
    }
    cboLuogo->setMaxVisibleItems(20);
    cboLuogo->setToolTip(QStringLiteral("Luogo degli orari di alba e tramonto; \"Tabella "
                                        "fissa\": gli orari predefiniti, uguali per ogni anno"));
    cboLuogo->setAccessibleName(QStringLiteral("Luogo di alba e tramonto"));
    lblLuogo->setBuddy(cboLuogo);
    connect(cboLuogo, &QComboBox::activated, this, &frmCalendario::cboLuogo_Click);
}

// Names for screen readers: the year box is announced with its label (the buddy gives the
// label relation), the pictures and the two icon-only buttons are named here.
void frmCalendario::NameForScreenReaders() {
    Label1->setBuddy(cboAnno);
    cboAnno->setAccessibleDescription(
        QStringLiteral("L'anno del calendario, da %1 a %2: si sceglie dall'elenco o si scrive")
            .arg(kFirstUsableYear)
            .arg(kLastUsableYear));
    SetAccessibleText(cmdHelpPrintTurno, "Guida",
                      "Apre la guida all'utilizzo del programma e al file del turno");
    SetAccessibleText(cmdInfo, "Informazioni", "Mostra le informazioni sul programma");
    SetAccessibleText(cmdTurno, "Imposta il turno",
                      "Imposta il ciclo dei turni, dove si trova e le variazioni");
    SetAccessibleText(cmdEventi, "Modifica gli eventi personali",
                      "Aggiunge, modifica ed elimina gli eventi personali");
    SetAccessibleText(chkSanti, "Stampa santo del giorno",
                      "Stampa sotto ogni giorno il suo santo, dove il giorno non ha già un nome");
    SetAccessibleText(Image1, "Logo di Almarion");
    SetAccessibleText(Image2, "Immagine: calendari");
    SetAccessibleText(Image5, "Immagine: tavolozza dei colori");
    SetAccessibleText(Image6, "Immagine: documento PDF");
    SetAccessibleText(Image3, "Anteprima e stampa",
                      "Apre l'anteprima delle pagine del calendario, da cui si può stampare");
    SetAccessibleText(cmdEsporta, "Esporta per il calendario del telefono…",
                      "Scrive l'anno in un file .ics da importare nel calendario del telefono");
    for (QLabel* tick : imgSpunta) {
        SetAccessibleText(tick, "Segno di spunta");
    }
    for (QLabel* tick : imgOk) {
        SetAccessibleText(tick, "Segno di spunta");
    }
}

void frmCalendario::WatchCalendarInputs() {
    // Every check box, option button and combo box of the window is an input of the
    // calendar. The signal is queued, so it comes after the control's own click handler has
    // written the options.
    const auto changed = [this] {
        QMetaObject::invokeMethod(this, &frmCalendario::CalendarInputsChanged,
                                  Qt::QueuedConnection);
    };
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button->isCheckable()) {
            connect(button, &QAbstractButton::toggled, this, changed);
        }
    }
    for (QComboBox* box : findChildren<QComboBox*>()) {
        connect(box, &QComboBox::currentTextChanged, this, changed);
    }
}

std::optional<CalendarRequest> frmCalendario::CurrentCalendarRequest() const {
    const std::optional<std::int16_t> year = YearFromText(cboAnno->currentText().toStdString());
    if (!year) {
        return std::nullopt;
    }
    CalendarRequest request;
    request.year = *year;
    request.place = ChosenPlace_;
    if (const std::string events = PrintedEventsFile(); !events.empty()) {
        request.eventsFiles.push_back(events);
    }
    request.shiftFile = services_.shiftFilePath();
    request.shiftVariationsFile = ShiftVariationsFileBeside(request.shiftFile);
    request.launchViewer = services_.openWithDefaultHandler;
    request.tellViewerFailure = false; // the window offers the folder or the path instead
    return request;
}

void frmCalendario::Image3_Click() {
    if (!Preview_) {
        const auto request = [this] { return CurrentCalendarRequest(); };
        PreviewServices services = services_.previewServices ? services_.previewServices(request)
                                                             : DefaultPreviewServices(request);
        Preview_ = new frmAnteprima(std::move(services), this);
        connect(this, &frmCalendario::CalendarInputsChanged, Preview_,
                &frmAnteprima::InputsChanged);
    }
    Preview_->show();
    Preview_->raise();
    Preview_->activateWindow();
}

void frmCalendario::cmdEsporta_Click() {
    const std::optional<std::int16_t> year = YearFromText(cboAnno->currentText().toStdString());
    ExportStart start;
    start.year = year ? *year : static_cast<std::int16_t>(QDate::currentDate().year());
    start.options = SharedCalendarOptions();
    start.shiftFile = services_.shiftFilePath();
    start.shiftVariationsFile = ShiftVariationsFileBeside(start.shiftFile);
    start.eventsFile = EventsFile_;
    start.eventsPrinted = !PrintedEventsFile().empty();
    start.zone = ChosenPlace_ ? ChosenPlace_->timeZone : std::string(kItalianTimeZone);
    start.placeName = ChosenPlace_ ? ChosenPlace_->name : std::string{};
    frmEsporta dialog(std::move(start), this);
    services_.showModal(dialog);
}

void frmCalendario::Form_Load() {
    SetControlCursors(this);
    ResetTickImages();
    // The years people print: last year's (a late start), this year's and the next five.
    const int thisYear = QDate::currentDate().year();
    for (int year = thisYear - 1; year <= thisYear + 5; ++year) {
        cboAnno->addItem(QString::number(year));
    }

    CalendarOptions& options = SharedCalendarOptions();
    SwitchOnStartUpOptions(options);

    cboAnno->setEditText(QString::number(QDate::currentDate().year()));

    lblTitolo[0]->setText(QStringLiteral("Almarion"));
    lblTitolo[1]->setText(QStringLiteral("Almarion"));
    // Two twips right of and below the grey title: less than a pixel, so the whole pixels
    // go to the position and the rest to the painting.
    const int left = lblTitolo[1]->x() * kTwipsPerPixel + 2;
    const int top = lblTitolo[1]->y() * kTwipsPerPixel + 2;
    lblTitolo[0]->move(left / kTwipsPerPixel, top / kTwipsPerPixel);
    lblTitolo[0]->setSubPixelOffset(QPointF((left % kTwipsPerPixel) / double(kTwipsPerPixel),
                                            (top % kTwipsPerPixel) / double(kTwipsPerPixel)));

    if (!services_.shiftFilePath().empty()) {
        options.chkTurno = true;
    } else {
        chkTurno->setChecked(false);
        chkTurno_Click();
        chkTurno->setEnabled(false);
        options.chkTurno = false;
        imgSpunta[6]->setPixmap(imgOk[1]->pixmap());
    }
    ShowShiftFile();

    LoadEventsChoice();
    LoadSaintsChoice();

    show();
    if (const char* file = std::getenv("ALMARION_START_TIMES"); file != nullptr && *file != '\0') {
        RecordStartTimes(*this, file);
    }
    QCoreApplication::processEvents();

    const RememberedPlace remembered = ReadRememberedPlace();
    ChosenPlace_ = remembered.place;
    cboLuogo->setCurrentIndex(
        ChosenPlace_ ? cboLuogo->findText(QString::fromStdString(ChosenPlace_->name)) : 0);
    if (!remembered.problem.isEmpty()) {
        ShowMessage(remembered.problem.toStdString(), MessageIcon::Error);
    }

    FindPdfViewer();
}

// The events check box shows whether the usual events file exists; its state is the one
// the person chose last time (on when never chosen).
void frmCalendario::LoadEventsChoice() {
    EventsFile_ = services_.eventsFilePath ? services_.eventsFilePath() : std::string{};
    if (EventsFile_.empty()) {
        chkEventi->setChecked(false);
        chkEventi->setEnabled(false);
        chkEventi->setToolTip(QStringLiteral("Nessun evento personale: il pulsante «Eventi…» "
                                             "accanto permette di aggiungerne."));
        return;
    }
    bool print = true;
    if (const auto settings = OpenProgramSettings()) {
        print = settings->value(QString::fromLatin1(kPrintEventsKey), true).toBool();
    }
    chkEventi->setEnabled(true);
    chkEventi->setChecked(print);
    chkEventi->setToolTip(
        QStringLiteral("Stampa gli eventi del file %1").arg(QString::fromStdString(EventsFile_)));
}

std::string frmCalendario::PrintedEventsFile() const {
    return chkEventi->isEnabled() && chkEventi->isChecked() ? EventsFile_ : std::string{};
}

// The saints' check box as the person left it (off when never chosen).
void frmCalendario::LoadSaintsChoice() {
    bool print = false;
    if (const auto settings = OpenProgramSettings()) {
        print = settings->value(QString::fromLatin1(kPrintSaintsKey), false).toBool();
    }
    chkSanti->setChecked(print);
    SharedCalendarOptions().chkSanti = print;
}

void frmCalendario::chkSanti_Click() {
    SharedCalendarOptions().chkSanti = chkSanti->isChecked();
    const QString problem =
        RememberChoice(QString::fromLatin1(kPrintSaintsKey), chkSanti->isChecked(),
                       QStringLiteral("la scelta del santo del giorno"));
    if (!problem.isEmpty()) {
        ShowMessage(problem.toStdString(), MessageIcon::Error);
    }
}

void frmCalendario::chkEventi_Click() {
    if (const auto settings = OpenProgramSettings()) {
        settings->setValue(QString::fromLatin1(kPrintEventsKey), chkEventi->isChecked());
        settings->sync();
    }
}

void frmCalendario::ResetTickImages() {
    for (QLabel* tick : imgSpunta) {
        tick->setPixmap(imgOk[0]->pixmap());
    }
}

// Writes the probe document and, after the pause, asks which program opens it on a thread of
// its own: xdg-mime and the desktop entries take tens of milliseconds, during which the
// window keeps answering. The answer comes back to the window's thread as a queued call.
void frmCalendario::FindPdfViewer() {
    const std::string folder = TempFolderPath();
    if (folder.empty()) {
        // No probe without the program's own folder (the start has said why): no viewer.
        emit PdfViewerFound();
        return;
    }
    std::string path = folder + kProbeName;
    try {
        clsPaginor probe;
        if (probe.InitPDFFile(path)) {
            probe.BeginPage();
            probe.EndPage();
            probe.ClosePDFFile();
        }
    } catch (const std::exception&) {
        // The lookup below needs only a file of the right type; without one it fails and
        // no viewer is remembered.
    }
    services_.pause(1, true);
    auto lookup = std::make_shared<std::packaged_task<std::string()>>(
        [find = services_.findAssociatedProgram, path = std::move(path)] {
            return ViewerName(find, path);
        });
    PendingViewerName_ = lookup->get_future();
    try {
        ViewerLookup_ = std::thread([this, lookup] {
            (*lookup)();
            QMetaObject::invokeMethod(this, &frmCalendario::TakePdfViewerName,
                                      Qt::QueuedConnection);
        });
    } catch (const std::system_error&) {
        (*lookup)(); // no thread to be had: the lookup runs here
        TakePdfViewerName();
    }
}

// Takes the lookup's answer once, waiting for it while the lookup still runs.
void frmCalendario::TakePdfViewerName() {
    if (!PendingViewerName_.valid()) {
        return;
    }
    PdfViewerName_ = PendingViewerName_.get();
    if (ViewerLookup_.joinable()) {
        ViewerLookup_.join();
    }
    emit PdfViewerFound();
}

const std::string& frmCalendario::PdfViewerName() {
    TakePdfViewerName();
    return PdfViewerName_;
}

void frmCalendario::chkFasiSoleLuna_Click() {
    SharedCalendarOptions().chkFasiSoleLuna = chkFasiSoleLuna->isChecked();
}

void frmCalendario::chkNote_Click() {
    SharedCalendarOptions().chkNote = chkNote->isChecked();
}

void frmCalendario::chkPrintColor_Click() {
    const bool ticked = chkPrintColor->isChecked();
    optTextColor[0]->setEnabled(ticked);
    optTextColor[1]->setEnabled(ticked);
    SharedCalendarOptions().chkPrintColor = ticked;
    SharedCalendarOptions().TextColor = SavedTextColor_;
}

void frmCalendario::chkPrintMese_P_S_Click() {
    SharedCalendarOptions().chkPrintMese_P_S = chkPrintMese_P_S->isChecked();
}

void frmCalendario::chkProgressivi_Click() {
    SharedCalendarOptions().chkProgressivi = chkProgressivi->isChecked();
}

void frmCalendario::chkTesto3D_Click() {
    SharedCalendarOptions().chkTesto3D = chkTesto3D->isChecked();
}

void frmCalendario::chkTurno_Click() {
    SharedCalendarOptions().chkTurno = chkTurno->isChecked();
}

void frmCalendario::chkZodiaco_Click() {
    SharedCalendarOptions().chkZodiaco = chkZodiaco->isChecked();
}

void frmCalendario::optTextColor_Click(int index) {
    CalendarOptions& options = SharedCalendarOptions();
    options.TextColor = index == 0 ? kBlackTextColor : kBlueTextColor;
    SavedTextColor_ = options.TextColor;
}

void frmCalendario::cmdCrea_Click() {
    std::optional<CalendarRequest> request;
    CalendarJobResult result;
    std::string failure;
    {
        const BusyCursor busy;
        request = CurrentCalendarRequest();
        if (request) {
            try {
                result = services_.createCalendar(*request);
            } catch (const std::exception& error) {
                // The job reports its own failures; this only keeps an unforeseen one from
                // ending the program.
                failure = ItalianCause(error);
            }
        }
    }
    if (!request) {
        ShowMessage(BadYearText(), MessageIcon::Error);
    } else if (!failure.empty()) {
        ShowMessage("Impossibile creare il calendario.\r\n" + failure, MessageIcon::Error);
    } else {
        if (result.written && !result.viewerStarted && request->launchViewer) {
            TellFileNotShown(this, services_, "Il calendario", result.outputPath, result.error);
        }
        if (result.shiftUnusable) {
            TellShiftLeftOut(request->shiftFile, result.shiftProblem);
        }
        TellVariationsLeftOut(result.shiftVariationsProblem);
    }
}

// What of the variations file the calendar left out, told once until it changes.
void frmCalendario::TellVariationsLeftOut(const std::string& problem) {
    if (problem != VariationsProblemTold_ && !problem.empty()) {
        ShowMessage(problem + ".", MessageIcon::Information);
    }
    VariationsProblemTold_ = problem;
}

// A job switches the shift option off when the file gives no cycle: the box then shows it
// unticked and the person learns why; ticking it again has the next calendar read the file
// again.
void frmCalendario::TellShiftLeftOut(const std::string& shiftFile, const std::string& problem) {
    if (!chkTurno->isChecked()) {
        return;
    }
    chkTurno->setChecked(false);
    const std::string why = shiftFile.empty() ? "il file non c'è più" : problem;
    ShowMessage("Il file dei turni " + (shiftFile.empty() ? std::string("Turno.txt") : shiftFile) +
                    " non è utilizzabile" + (why.empty() ? "" : ": " + why) +
                    ".\r\nIl calendario è stato creato senza turni. Corretto il file, si "
                    "può spuntare di nuovo \"Stampa turno\".",
                MessageIcon::Information);
}

void frmCalendario::cboLuogo_Click() {
    ChosenPlace_ = cboLuogo->currentIndex() > 0
                       ? FindBuiltInPlace(cboLuogo->currentText().toStdString())
                       : std::nullopt;
    const QString problem = WriteRememberedPlace(ChosenPlace_);
    if (!problem.isEmpty()) {
        ShowMessage(problem.toStdString(), MessageIcon::Error);
    }
}

void frmCalendario::cmdInfo_Click() {
    frmAbout about(this, services_.openWithDefaultHandler);
    services_.showModal(about);
}

// The shift check box's tooltip: which file it prints, or where to set one.
void frmCalendario::ShowShiftFile() {
    const std::string file = services_.shiftFilePath();
    chkTurno->setToolTip(
        file.empty()
            ? QStringLiteral("Nessun turno impostato: il pulsante «Imposta…» accanto "
                             "permette di impostarlo.")
            : QStringLiteral("Stampa il turno del file %1").arg(QString::fromStdString(file)));
}

void frmCalendario::cmdTurno_Click() {
    const std::optional<std::int16_t> year = YearFromText(cboAnno->currentText().toStdString());
    frmTurno dialog(services_.shiftFilePath(), year ? *year : QDate::currentDate().year(), this);
    services_.showModal(dialog);
    if (dialog.result() != QDialog::Accepted) {
        return;
    }
    // The saved rota is printed from now on, without a restart.
    ShowShiftFile();
    if (!services_.shiftFilePath().empty()) {
        chkTurno->setEnabled(true);
        chkTurno->setChecked(true);
        SharedCalendarOptions().chkTurno = true;
        imgSpunta[6]->setPixmap(imgOk[0]->pixmap());
    }
    VariationsProblemTold_.clear();
    emit CalendarInputsChanged();
}

void frmCalendario::cmdEventi_Click() {
    std::string path = services_.eventsFilePath ? services_.eventsFilePath() : std::string{};
    if (path.empty()) {
        const std::string folder = ConfigFolderPath();
        if (folder.empty()) { // no home folder: nowhere to keep the events
            std::string problem;
            MakeConfigFolder(&problem);
            ShowMessage("Impossibile modificare gli eventi personali: " + problem + ".",
                        MessageIcon::Error);
            return;
        }
        path = folder + "Eventi.ics"; // made by "Salva"
    }
    EventsDialogServices dialogServices;
    dialogServices.showModal = services_.showModal; // its edit form, as the window's dialogs
    frmEventi dialog(path, this, std::move(dialogServices));
    services_.showModal(dialog);
    if (dialog.result() != QDialog::Accepted) {
        return;
    }
    // The saved events are printed from now on, without a restart.
    EventsFile_ = services_.eventsFilePath ? services_.eventsFilePath() : std::string{};
    if (EventsFile_.empty()) {
        EventsFile_ = path;
    }
    chkEventi->setEnabled(true);
    chkEventi->setChecked(true);
    chkEventi->setToolTip(
        QStringLiteral("Stampa gli eventi del file %1").arg(QString::fromStdString(EventsFile_)));
    chkEventi_Click(); // remembered as chosen
    emit CalendarInputsChanged();
}

void frmCalendario::cmdHelpPrintTurno_Click() {
    ShowShiftHelp();
}

void frmCalendario::ShowShiftHelp() {
    std::string problem;
    const std::string folder = TempFolderPath(&problem);
    if (folder.empty()) {
        ShowMessage(std::string(kHelpFailedText) + "\r\n" + problem, MessageIcon::Error);
        return;
    }
    const std::string path = folder + kHelpPageName;
    bool written = false;
    QFile resource(QStringLiteral(":/Turno_Guida.htm"));
    if (resource.open(QIODevice::ReadOnly)) {
        const QByteArray page = resource.readAll();
        const bool created = WriteWholeFile(path, {});
        QCoreApplication::processEvents();
        if (created) {
            written = WriteWholeFile(
                path, std::string_view(page.constData(), static_cast<std::size_t>(page.size())));
            QCoreApplication::processEvents();
        }
    }
    if (written && FileExists(path)) {
        std::string cause;
        bool shown = false;
        {
            const BusyCursor busy; // the opener waits for the handler's answer
            shown = services_.openWithDefaultHandler(path, &cause);
        }
        if (!shown) {
            TellFileNotShown(this, services_, "La guida", path, cause);
        }
    } else {
        ShowMessage(kHelpFailedText, MessageIcon::Error);
    }
}

void frmCalendario::Form_Unload() {
    // Each step goes on whatever the previous one met.
    try {
        TakePdfViewerName();
        if (!PdfViewerName_.empty()) {
            services_.killProcessByName(PdfViewerName_);
        }
    } catch (const std::exception&) {
    }
    try {
        const std::string folder = TempFolderPath();
        const std::string helpPage = folder + kHelpPageName;
        if (!folder.empty() && FileExists(helpPage)) {
            std::remove(helpPage.c_str());
        }
    } catch (const std::exception&) {
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible()) {
            window->close();
        }
    }
}

void frmCalendario::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}
