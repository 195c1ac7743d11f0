/*
 * Writes one year of the calendar as an iCalendar (.ics) file for importing into a phone's
 * calendar. The constructor builds a year spin box and seven check boxes, seeding them from the
 * ExportStart record. The shift and personal-events boxes are disabled when their files are
 * absent. cmdEsportaFile_Click asks for a path, has ExportText turn the ticked boxes into
 * ExportChoices and YearAsIcs text, writes it whole, and closes the dialog only after a successful
 * write.
 */
#include "frmEsporta.h"

#include "DayNumbering.h"
#include "MessageHook.h"
#include "OutputFile.h"
#include "Saints.h"
#include "ShiftCycle.h"
#include "ShiftVariations.h"
#include "YearExport.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The object name lets each box be found by name; the caption is read as UTF-8 because several
// captions carry accented letters.
QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const char* caption, bool checked) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

// A check box that cannot be chosen, and why.
void Unavailable(QCheckBox* box, const char* why) {
    // The box is cleared before it is disabled, because the rule that enables "Esporta…" looks
    // only at isChecked; a disabled box left ticked would keep the button enabled.
    box->setChecked(false);
    box->setEnabled(false);
    box->setToolTip(QString::fromUtf8(why));
}

// QFileDialog returns an empty string when the person cancels, and cmdEsportaFile_Click treats
// that as "do nothing".
QString AskWithSaveDialog(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Esporta il calendario"), suggested,
                                        QStringLiteral("iCalendar (*.ics)"));
}

} // namespace

// When ask_ is set, it replaces the save dialog in cmdEsportaFile_Click; otherwise
// AskWithSaveDialog is used.
frmEsporta::frmEsporta(ExportStart start, QWidget* parent, ExportPathQuestion ask)
    : QDialog(parent), start_(std::move(start)), ask_(std::move(ask)) {
    setObjectName(QStringLiteral("frmEsporta"));
    setWindowTitle(QStringLiteral("Esporta per il calendario del telefono"));

    auto* lblAnno = new QLabel(QStringLiteral("&Anno:"), this);
    spnAnno = new QSpinBox(this);
    spnAnno->setObjectName(QStringLiteral("spnAnno"));
    // The range is set before the value, so QSpinBox clamps a start year outside
    // kFirstUsableYear..kLastUsableYear to the nearest limit.
    spnAnno->setRange(kFirstUsableYear, kLastUsableYear);
    spnAnno->setValue(start_.year);
    lblAnno->setBuddy(spnAnno);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(lblAnno);
    yearRow->addWidget(spnAnno);
    yearRow->addStretch();

    auto* what = new QGroupBox(QStringLiteral("Che cosa esportare"), this);
    const CalendarOptions& o = start_.options;
    // "Feste" and "Pasqua" always start ticked; the other boxes follow the main window's options
    // or whether events are printed.
    chkFeste = MakeCheckBox(what, "chkFeste", "Feste e ricorrenze", true);
    chkPasqua = MakeCheckBox(what, "chkPasqua", "Pasqua e Lunedì dell'Angelo", true);
    chkLune = MakeCheckBox(what, "chkLune", "Fasi lunari", o.chkFasiSoleLuna);
    chkZodiaco = MakeCheckBox(what, "chkZodiaco", "Inizio dei periodi zodiacali", o.chkZodiaco);
    chkTurno = MakeCheckBox(what, "chkTurno", "Turni", o.chkTurno);
    chkEventiPersonali =
        MakeCheckBox(what, "chkEventiPersonali", "Eventi personali", start_.eventsPrinted);
    chkSanti = MakeCheckBox(what, "chkSanti", "Santo del giorno", o.chkSanti);
    chkSanti->setToolTip(QStringLiteral("Il santo di ogni giorno, come lo stampa il calendario"));
    // The patron only changes the tooltip; the place itself reaches the export through
    // choices.patronPlace in ExportText.
    if (const auto patron = PatronOf(start_.placeName)) {
        chkFeste->setToolTip(
            QStringLiteral("Con la festa del patrono di %1: %2")
                .arg(QString::fromUtf8(patron->place.data(),
                                       static_cast<qsizetype>(patron->place.size())),
                     QString::fromUtf8(patron->saint.data(),
                                       static_cast<qsizetype>(patron->saint.size()))));
    }
    // With no shift file the box is unticked and disabled, so ExportText's isEnabled test keeps
    // the rota out of the export.
    if (start_.shiftFile.empty()) {
        Unavailable(chkTurno, "Nessun turno impostato: si imposta con «Imposta…» accanto a "
                              "«Stampa turno».");
    } else {
        chkTurno->setToolTip(QStringLiteral("I turni del file %1, con le loro variazioni")
                                 .arg(QString::fromStdString(start_.shiftFile)));
    }
    if (start_.eventsFile.empty()) {
        Unavailable(chkEventiPersonali, "Nessun file degli eventi (Eventi.ics nella cartella "
                                        "di configurazione).");
    } else {
        chkEventiPersonali->setToolTip(
            QStringLiteral("Gli eventi del file %1 che cadono nell'anno, copiati interi")
                .arg(QString::fromStdString(start_.eventsFile)));
    }
    // The boxes are laid out top to bottom in this order.
    auto* choices = new QVBoxLayout(what);
    for (QCheckBox* box :
         {chkFeste, chkPasqua, chkLune, chkZodiaco, chkTurno, chkEventiPersonali, chkSanti}) {
        choices->addWidget(box);
    }

    auto* lblSpiegazione = new QLabel(
        QStringLiteral("Il file .ics si importa nel calendario del telefono: in Google Calendar "
                       "dal computer (Impostazioni › Importa ed esporta), nel Calendario di "
                       "Apple con File › Importa, oppure lo si manda per e-mail a se stessi e "
                       "si apre l'allegato sul telefono. Gli eventi compaiono in un "
                       "calendario a parte, «Almarion» e l'anno."),
        this);
    lblSpiegazione->setObjectName(QStringLiteral("lblSpiegazione"));
    lblSpiegazione->setWordWrap(true);

    cmdEsportaFile = new QPushButton(QStringLiteral("Esporta…"), this);
    cmdEsportaFile->setObjectName(QStringLiteral("cmdEsportaFile"));
    cmdEsportaFile->setToolTip(QStringLiteral("Sceglie dove salvare il file .ics e lo scrive"));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    connect(cmdEsportaFile, &QPushButton::clicked, this, &frmEsporta::cmdEsportaFile_Click);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdEsportaFile);
    buttons->addWidget(cmdChiudi);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(yearRow);
    layout->addWidget(what);
    layout->addWidget(lblSpiegazione);
    layout->addLayout(buttons);
    setMinimumWidth(420);
    cmdEsportaFile->setDefault(true);
    cmdEsportaFile->setFocus();

    // A file without events is of no use: "Esporta…" waits for a choice.
    const auto boxes = what->findChildren<QCheckBox*>();
    // The lambda captures the list of boxes by value. It is called once right away so the button's
    // state is correct before any box is toggled.
    const auto showChosen = [this, boxes] {
        cmdEsportaFile->setEnabled(std::any_of(boxes.begin(), boxes.end(),
                                               [](QCheckBox* box) { return box->isChecked(); }));
    };
    for (QCheckBox* box : boxes) {
        connect(box, &QCheckBox::toggled, this, showChosen);
    }
    showChosen();
}

// Builds the export from the current boxes. The rota and personal events count only when their box
// is both enabled and ticked.
std::string frmEsporta::ExportText(std::int16_t year) const {
    ExportChoices choices;
    choices.holidays = chkFeste->isChecked();
    choices.easter = chkPasqua->isChecked();
    choices.moon = chkLune->isChecked();
    choices.zodiac = chkZodiaco->isChecked();
    choices.rota = chkTurno->isEnabled() && chkTurno->isChecked();
    choices.ownEvents = chkEventiPersonali->isEnabled() && chkEventiPersonali->isChecked();
    choices.saints = chkSanti->isChecked();
    choices.patronPlace = start_.placeName;

    ShiftCycle shift;
    ShiftVariations variations;
    // The shift file is loaded only when the rota is chosen. An unusable cycle is reported but the
    // export still goes on, so the file is written without shifts. The variations are loaded
    // whatever the cycle's state.
    if (choices.rota) {
        shift = LoadShiftCycle(start_.shiftFile);
        if (!IsUsableShiftCycle(shift)) {
            ShowMessage("Il file dei turni " + start_.shiftFile + " non è utilizzabile" +
                            (shift.Problem.empty() ? std::string() : " (" + shift.Problem + ")") +
                            ": il file è scritto senza turni.",
                        MessageIcon::Information);
        }
        variations = LoadShiftVariations(start_.shiftVariationsFile);
    }
    OwnEventsFiles own;
    if (choices.ownEvents) {
        own.paths = {start_.eventsFile};
        // The zone is only overridden when one is known; otherwise OwnEventsFiles keeps its own
        // default.
        if (!start_.zone.empty()) {
            own.zone = start_.zone;
        }
    }
    return YearAsIcs(year, choices, shift, variations.variations, own, ExportStamp());
}

void frmEsporta::cmdEsportaFile_Click() {
    // The suggested name goes in the home directory, e.g. year 2025 gives "Almarion 2025.ics"
    // there.
    const auto year = static_cast<std::int16_t>(spnAnno->value());
    const QString suggested = QDir::home().filePath(QStringLiteral("Almarion %1.ics").arg(year));
    const QString chosen = ask_ ? ask_(this, suggested) : AskWithSaveDialog(this, suggested);
    // A cancelled dialog returns an empty path: nothing is built or written and the dialog stays
    // open.
    if (chosen.isEmpty()) {
        return;
    }
    const std::string path = chosen.toStdString();
    const std::string text = ExportText(year);
    if (text.empty()) {
        return; // the events module could not be had, and why was told
    }
    std::string error;
    // On a failed write the message carries WriteWholeFile's reason, and the dialog stays open so
    // another path can be tried.
    if (!WriteWholeFile(path, text, &error)) {
        ShowMessage("Impossibile scrivere il file " + path + ": " + error +
                        ". Scegliere un'altra cartella o un altro nome.",
                    MessageIcon::Error);
        return;
    }
    ShowMessage("Il calendario del " + std::to_string(year) + " è nel file " + path +
                    ".\r\nOra lo si può importare nel calendario del telefono.",
                MessageIcon::Information);
    // The dialog closes only after the file is written and the person has been told where it is.
    accept();
}
