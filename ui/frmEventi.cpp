/*
 * Shows the person's events file as a table and lets them add, change, delete and merge events in
 * an in-memory draft, writing the file only on "Salva". The constructor fills every empty service
 * with the desktop's own behaviour, opens the file through services_.openFile, and keeps its draft
 * and whether it can be edited; when it cannot, a note says why and the editing buttons stay
 * disabled. Each handler changes draft_ and then calls ShowEvents, which rebuilds every row from
 * draft_.Listed() and ends in ShowButtons, so the table and the buttons follow the draft after
 * each change. Rows listed without an editable event are greyed: they can be deleted but not
 * edited.
 */
#include "frmEventi.h"

#include "DialogControls.h"
#include "Generic.h"
#include "Main.h"
#include "MessageHook.h"
#include "OutputFile.h"
#include "SetControlCursors.h"
#include "frmEvento.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <chrono>

namespace chr = std::chrono;

namespace {

// Indexed in ShowEvents by the integer value of EventKind, so the order must follow that enum's; a
// kind added there needs a name here too.
const char* const kKindNames[] = {"Compleanno o anniversario", "Appuntamento", "Assenza",
                                  "Settimanale"};
// Indexed by weekday::c_encoding(), where 0 is Sunday, which is why the list starts with domenica.
const char* const kWeekdays[] = {"domenica", "lunedì",  "martedì", "mercoledì",
                                 "giovedì",  "venerdì", "sabato"};

QString DateText(chr::year_month_day day) {
    return DateOf(day).toString(kDialogDateFormat);
}

// Hours without a leading zero and minutes with two digits: 570 minutes gives 570/60 = 9 and
// 570%60 = 30, so "9:30".
QString TimeText(chr::minutes time) {
    return QString::asprintf("%d:%02d", static_cast<int>(time.count() / 60),
                             static_cast<int>(time.count() % 60));
}

// "01/06/2027 9:30–10:15", "ogni lunedì dal 01/03/2027 al 22/03/2027" ...
QString WhenText(const EditableEvent& e) {
    // Stays empty unless a start time is set, so an end time alone is never shown; only weekly
    // events and appointments append it.
    QString times;
    if (e.start) {
        times = QStringLiteral(" ") + TimeText(*e.start) +
                (e.end ? QStringLiteral("–") + TimeText(*e.end) : QString());
    }
    switch (e.kind) {
    case EventKind::Anniversary:
        // Day and month padded to two digits, then the first year: an anniversary on 5 March 1985
        // reads "05/03 ogni anno, dal 1985".
        return QStringLiteral("%1/%2 ogni anno, dal %3")
            .arg(static_cast<unsigned>(e.day.day()), 2, 10, QLatin1Char('0'))
            .arg(static_cast<unsigned>(e.day.month()), 2, 10, QLatin1Char('0'))
            .arg(static_cast<int>(e.day.year()));
    case EventKind::Absence:
        // An absence without a last day shows its own day at both ends, e.g. "01/06/2027 –
        // 01/06/2027".
        return DateText(e.day) + QStringLiteral(" – ") + DateText(e.lastDay.value_or(e.day));
    case EventKind::Weekly: {
        // The repetition's day of the week is the start date's, found by converting it to
        // sys_days.
        const chr::weekday day{chr::sys_days{e.day}};
        // With no last day the " al …" part is left out, so the text reads as open-ended, and the
        // times come after everything else.
        return QStringLiteral("ogni %1 dal %2")
                   .arg(QString::fromUtf8(kWeekdays[day.c_encoding()]), DateText(e.day)) +
               (e.lastDay ? QStringLiteral(" al ") + DateText(*e.lastDay) : QString()) + times;
    }
    // An appointment breaks out to the shared text after the switch: its date followed by any
    // times.
    case EventKind::Appointment:
        break;
    }
    return DateText(e.day) + times;
}

} // namespace

frmEventi::frmEventi(std::string path, QWidget* parent, EventsDialogServices services)
    : QDialog(parent), path_(std::move(path)), services_(std::move(services)) {
    setObjectName(QStringLiteral("frmEventi"));
    setWindowTitle(QStringLiteral("Eventi"));
    setModal(true);
    // Each empty service is filled in here, so the handlers call them without testing; a caller
    // can pass its own in place of any of them.
    if (!services_.showModal) {
        services_.showModal = [](QDialog& form) { form.exec(); };
    }
    if (!services_.chooseFile) {
        services_.chooseFile = [](QWidget* owner) {
            return QFileDialog::getOpenFileName(owner, QStringLiteral("Aggiungi eventi da file"),
                                                QString(),
                                                QStringLiteral("File iCalendar (*.ics);;Tutti i "
                                                               "file (*)"));
        };
    }
    if (!services_.ask) {
        // The default question captures this, so the Yes/No box belongs to this dialog.
        services_.ask = [this](const QString& question) { return AskYesNo(this, question); };
    }

    if (!services_.openFile) {
        services_.openFile = OpenEventsFile;
    }
    // The file is read before any control exists, and draft_ and usable_ are set before ShowEvents
    // and ShowButtons read them at the end of the constructor.
    OpenedEventsFile opened = services_.openFile(path_);
    draft_ = std::move(opened.draft);
    usable_ = opened.usable;

    lblNota = new QLabel(this);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setAccessibleName(QStringLiteral("Nota"));
    lblNota->setWordWrap(true);
    lblNota->setFrameShape(QFrame::StyledPanel);
    lblNota->setMargin(6);
    lblNota->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Who can mend it: the person, in the file, or the program's installation.
    const QString mend = opened.fileAtFault ? QStringLiteral("Corretto il file")
                                            : QStringLiteral("Reinstallato il programma");
    // The note has text only for a file that cannot be edited: the path, the reason from openFile,
    // and who can mend it; otherwise it is empty and hidden.
    lblNota->setText(usable_ ? QString()
                             : QStringLiteral("Il file %1 non si può modificare qui: %2. %3, si "
                                              "può riaprire questa finestra.")
                                   .arg(QString::fromStdString(path_),
                                        QString::fromStdString(opened.problem), mend));
    lblNota->setVisible(!usable_);

    // Three columns, when, what and kind; the middle one stretches while the other two start at
    // fixed widths.
    tblEventi = new QTableWidget(0, 3, this);
    tblEventi->setObjectName(QStringLiteral("tblEventi"));
    tblEventi->setAccessibleName(QStringLiteral("Eventi"));
    tblEventi->setAccessibleDescription(
        QStringLiteral("Gli eventi personali; quelli importati non si modificano qui"));
    tblEventi->setHorizontalHeaderLabels(
        {QStringLiteral("Quando"), QStringLiteral("Cosa"), QStringLiteral("Tipo")});
    tblEventi->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    tblEventi->setColumnWidth(0, 260);
    tblEventi->setColumnWidth(2, 190);
    tblEventi->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblEventi->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never edited in place: every change goes through frmEvento and draft_, which
    // ShowEvents then shows again.
    tblEventi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next control instead of stepping through its cells.
    tblEventi->setTabKeyNavigation(false);
    tblEventi->verticalHeader()->setVisible(false);
    tblEventi->setMinimumSize(760, 300);

    cmdAggiungiEvento = MakeButton(this, "cmdAggiungiEvento", QStringLiteral("Aggiungi…"),
                                   QStringLiteral("Aggiunge un evento"));
    cmdModificaEvento = MakeButton(this, "cmdModificaEvento", QStringLiteral("Modifica…"),
                                   QStringLiteral("Modifica l'evento scelto"));
    cmdEliminaEvento = MakeButton(this, "cmdEliminaEvento", QStringLiteral("Elimina"),
                                  QStringLiteral("Elimina l'evento scelto"));
    cmdAggiungiDaFile =
        MakeButton(this, "cmdAggiungiDaFile", QStringLiteral("Aggiungi da file…"),
                   QStringLiteral("Aggiunge gli eventi di un file iCalendar (.ics), così come "
                                  "sono"));
    cmdSalva = MakeButton(
        this, "cmdSalva", QStringLiteral("Salva"),
        QStringLiteral("Salva gli eventi nel file %1").arg(QString::fromStdString(path_)));
    cmdAnnulla = MakeButton(this, "cmdAnnulla", QStringLiteral("Annulla"),
                            QStringLiteral("Chiude la finestra senza salvare"));

    auto* side = new QVBoxLayout;
    // Only the four editing buttons go in the side column; "Salva" and "Annulla" sit at the bottom
    // right.
    for (QPushButton* button :
         {cmdAggiungiEvento, cmdModificaEvento, cmdEliminaEvento, cmdAggiungiDaFile}) {
        side->addWidget(button);
    }
    side->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(tblEventi, 1);
    middle->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cmdSalva);
    bottom->addWidget(cmdAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblNota);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    // The signal's row and column arguments are dropped; ShowButtons reads the current row itself.
    connect(tblEventi, &QTableWidget::currentCellChanged, this, &frmEventi::ShowButtons);
    // A double click edits the row through the same handler and guards as the "Modifica…" button.
    connect(tblEventi, &QTableWidget::cellDoubleClicked, this, &frmEventi::cmdModificaEvento_Click);
    connect(cmdAggiungiEvento, &QPushButton::clicked, this, &frmEventi::cmdAggiungiEvento_Click);
    connect(cmdModificaEvento, &QPushButton::clicked, this, &frmEventi::cmdModificaEvento_Click);
    connect(cmdEliminaEvento, &QPushButton::clicked, this, &frmEventi::cmdEliminaEvento_Click);
    connect(cmdAggiungiDaFile, &QPushButton::clicked, this, &frmEventi::cmdAggiungiDaFile_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &frmEventi::cmdSalva_Click);
    // Closing through reject writes nothing, so the draft's changes are lost and the file stays as
    // it was.
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false); // Enter presses only the focused button
    }

    // -1 leaves no row chosen at the start, so "Modifica…" and "Elimina" start disabled until a
    // row is picked.
    ShowEvents(-1);
    SetControlCursors(this);
    tblEventi->setFocus();
}

// The table from the draft, with row `currentRow` chosen (none: -1).
void frmEventi::ShowEvents(int currentRow) {
    // The rows are rebuilt from scratch each time; setting the row count to the list's size also
    // drops any rows left over from a longer list.
    const std::vector<ListedEvent> listed = draft_.Listed();
    tblEventi->setRowCount(static_cast<int>(listed.size()));
    // The palette's disabled text colour makes kept rows look disabled while they stay selectable,
    // so they can still be chosen for deletion.
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    for (int row = 0; row < tblEventi->rowCount(); ++row) {
        const ListedEvent& item = listed[static_cast<std::size_t>(row)];
        QString cells[3];
        if (item.event) {
            cells[0] = WhenText(*item.event);
            cells[1] = QString::fromStdString(item.event->summary);
            cells[2] = QString::fromUtf8(kKindNames[static_cast<int>(item.event->kind)]);
        } else {
            // A kept row shows the draft's own when text, a placeholder for an empty summary, and
            // the draft's reason for keeping it, or "importato" when it gives none.
            cells[0] = QString::fromStdString(item.kept.when);
            cells[1] = (item.kept.summary.empty() ? QStringLiteral("(senza descrizione)")
                                                  : QString::fromStdString(item.kept.summary)) +
                       QStringLiteral(" (importato, non modificabile)");
            cells[2] = item.kept.why.empty() ? QStringLiteral("importato")
                                             : QString::fromStdString(item.kept.why);
        }
        for (int column = 0; column < 3; ++column) {
            // simplified() turns line breaks and runs of spaces into single spaces, so a
            // multi-line summary stays on one row; the flags allow choosing a cell but not editing
            // it.
            auto* cell = new QTableWidgetItem(cells[column].simplified());
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (!item.event) {
                cell->setForeground(grey);
                // The tooltip repeats the third cell, which for a kept row is the reason it is
                // kept.
                cell->setToolTip(QStringLiteral("Importato, non modificabile: ") + cells[2]);
            }
            tblEventi->setItem(row, column, cell);
        }
    }
    // Any row out of range, -1 included, chooses nothing here.
    if (currentRow >= 0 && currentRow < tblEventi->rowCount()) {
        tblEventi->setCurrentCell(currentRow, 0);
    }
    // Called last, so the buttons are enabled for the rows just built.
    ShowButtons();
}

void frmEventi::ShowButtons() {
    const int row = tblEventi->currentRow();
    // The row is checked against draft_.Count() before At() is called with it; a file that cannot
    // be edited disables every button except "Annulla".
    const bool chosen = usable_ && row >= 0 && row < static_cast<int>(draft_.Count());
    // Only a row with an editable event can be edited, while any chosen row can be deleted.
    cmdModificaEvento->setEnabled(chosen &&
                                  draft_.At(static_cast<std::size_t>(row)).event.has_value());
    cmdEliminaEvento->setEnabled(chosen);
    // Adding stops at kMaxEditedFileEvents events; "Aggiungi da file…" is not held back by this
    // count.
    cmdAggiungiEvento->setEnabled(usable_ && draft_.Count() < kMaxEditedFileEvents);
    cmdAggiungiDaFile->setEnabled(usable_);
    cmdSalva->setEnabled(usable_);
}

void frmEventi::cmdAggiungiEvento_Click() {
    // Each handler repeats the guards of ShowButtons, because it can also be reached by a double
    // click, Enter, Delete or a direct call.
    if (!usable_ || draft_.Count() >= kMaxEditedFileEvents) {
        return;
    }
    // std::nullopt opens the form for a new event; showModal returns nothing, so the outcome is
    // read from the form's result afterwards.
    frmEvento form(std::nullopt, this);
    services_.showModal(form);
    if (form.result() != QDialog::Accepted) {
        return;
    }
    draft_.Add(form.Event());
    // Chooses the last row.
    ShowEvents(static_cast<int>(draft_.Count()) - 1);
}

void frmEventi::cmdModificaEvento_Click() {
    const int row = tblEventi->currentRow();
    if (!usable_ || row < 0 || row >= static_cast<int>(draft_.Count())) {
        return;
    }
    // The event is copied out before the form opens; the draft changes only through Replace, and
    // only after "OK".
    const std::optional<EditableEvent> event = draft_.At(static_cast<std::size_t>(row)).event;
    if (!event) {
        return; // kept as it stands
    }
    frmEvento form(event, this);
    services_.showModal(form);
    if (form.result() != QDialog::Accepted) {
        return;
    }
    draft_.Replace(static_cast<std::size_t>(row), form.Event());
    // Choosing the same row keeps the edited event selected.
    ShowEvents(row);
}

void frmEventi::cmdEliminaEvento_Click() {
    const int row = tblEventi->currentRow();
    if (!usable_ || row < 0 || row >= static_cast<int>(draft_.Count())) {
        return;
    }
    // Copied, because the summary is still needed to ask the question before Remove runs.
    const ListedEvent item = draft_.At(static_cast<std::size_t>(row));
    const std::string summary = item.event ? item.event->summary : item.kept.summary;
    // A kept event gets its own question, warning that it goes in its entirety.
    const QString question =
        item.event ? QStringLiteral("Eliminare l'evento «%1»?").arg(QString::fromStdString(summary))
                   : QStringLiteral("Eliminare l'evento importato «%1», per intero?")
                         .arg(QString::fromStdString(summary));
    if (!services_.ask(question)) {
        return;
    }
    draft_.Remove(static_cast<std::size_t>(row));
    // The selection moves to the row that took the deleted one's place, or to the new last row:
    // deleting row 4 of 5 leaves 4 events and chooses min(4, 3) = 3; deleting the only event gives
    // -1, so nothing is chosen.
    ShowEvents(std::min(row, static_cast<int>(draft_.Count()) - 1));
}

void frmEventi::cmdAggiungiDaFile_Click() {
    if (!usable_) {
        return;
    }
    const QString chosen = services_.chooseFile(this);
    if (chosen.isEmpty()) {
        return;
    }
    const std::string path = chosen.toStdString();
    std::string text;
    // Merge runs only after the file was read without a problem; either kind of problem gets the
    // same message and leaves the draft unchanged by this handler.
    std::string problem = ReadEventsFileText(path, text);
    // Counted before the merge, so ShowEvents chooses row `before`, the first row past the old
    // count; if nothing was added that row does not exist and nothing is chosen.
    const std::size_t before = draft_.Count();
    if (problem.empty()) {
        problem = draft_.Merge(text);
    }
    if (!problem.empty()) {
        ShowMessage("Gli eventi del file " + path + " non sono stati aggiunti: " + problem + ".",
                    MessageIcon::Error);
        return;
    }
    ShowEvents(static_cast<int>(before));
}

void frmEventi::cmdSalva_Click() {
    if (!usable_) {
        return;
    }
    std::string problem;
    // Stops only when the folder call gives an empty result together with a reason; an empty
    // result without a reason goes on to write.
    if (MakeConfigFolder(&problem).empty() && !problem.empty()) {
        ShowMessage("Impossibile salvare il file degli eventi " + path_ + ".\r\n" + problem + ".",
                    MessageIcon::Error);
        return;
    }
    // StampNow() is passed to the draft, which uses it in producing the file's text.
    const std::string text = draft_.Text(StampNow());
    if (text.empty()) {
        return; // the events module could not be had, and why was told: the file stays as it is
    }
    std::string error;
    // On a failed write the dialog stays open, so the person's edits are not lost and they can try
    // again.
    if (!WriteWholeFile(path_, text, &error, OutputTargets::RegularFileOnly)) {
        ShowMessage("Impossibile salvare il file degli eventi " + path_ + ".\r\n" + error,
                    MessageIcon::Error);
        return;
    }
    // The dialog is accepted only after a successful write, so an Accepted result means the file
    // was replaced.
    accept();
}

void frmEventi::keyPressEvent(QKeyEvent* event) {
    // Enter presses the focused button, and in the list changes the chosen event; the dialog
    // has no default button, so that Enter never saves by accident. Delete in the list deletes
    // the chosen event (after the question). Esc is "Annulla".
    if (TakeEnter(*this, event, [this](QWidget* focused) {
            if (focused == tblEventi) {
                cmdModificaEvento_Click();
            }
        })) {
        return;
    }
    // Delete acts only while the table has focus; accepting the event keeps it from reaching the
    // parent.
    if (event->key() == Qt::Key_Delete && focusWidget() == tblEventi) {
        cmdEliminaEvento_Click();
        event->accept();
        return;
    }
    // Every other key, Esc included, goes to QDialog, which rejects on Esc.
    QDialog::keyPressEvent(event);
}
