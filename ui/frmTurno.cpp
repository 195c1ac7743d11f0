/*
 * Edits a rota draft in a dialog: the cycle's entries, which position falls on a chosen day, and a
 * list of dated variations. Files are written only when "Salva" succeeds. The constructor loads
 * the draft with OpenRota, builds three groups, fills them from the draft, and only then connects
 * the handlers, so setup runs none of them. Each entry handler changes draft_ first and then calls
 * ShowEntries, which refills the table and, through EntriesChanged, refreshes the position list,
 * the common-pattern choice, the buttons and the strip. Variation handlers edit draft_.variations
 * the same way and rebuild the list with ShowVariations.
 */
#include "frmTurno.h"

#include "DayNumbering.h"
#include "DialogControls.h"
#include "Main.h"
#include "MessageHook.h"
#include "RotaStrip.h"
#include "SetControlCursors.h"
#include "TextTrim.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <algorithm>

namespace chr = std::chrono;

namespace {

// An entry longer than this shows its first 29 characters and an ellipsis, so a shown entry is
// never longer than 30.
constexpr int kShownEntryCharacters = 30; // of an entry in the position list

// A text the shift files can hold on one line: no line end, at most `maxBytes` bytes of
// UTF-8, and, for a cycle's entry, no ";" (the files' separator).
class ShiftTextValidator : public QValidator {
public:
    ShiftTextValidator(std::size_t maxBytes, bool refuseSemicolon, QObject* parent)
        : QValidator(parent), maxBytes_(maxBytes), refuseSemicolon_(refuseSemicolon) {}

    // Returning Invalid rather than Intermediate makes the line edit refuse the keystroke or paste
    // outright, so the text never holds a line end, a refused semicolon or more bytes than
    // allowed.
    State validate(QString& input, int&) const override {
        const bool lineEnd = input.contains(QLatin1Char('\n')) || input.contains(QLatin1Char('\r'));
        const bool semicolon = refuseSemicolon_ && input.contains(QLatin1Char(';'));
        // Counted in UTF-8 bytes, not characters: "è" takes two bytes, so a limit of 10 holds ten
        // plain letters but only five accented ones.
        const bool tooLong = static_cast<std::size_t>(input.toUtf8().size()) > maxBytes_;
        return lineEnd || semicolon || tooLong ? Invalid : Acceptable;
    }

private:
    std::size_t maxBytes_;
    bool refuseSemicolon_;
};

// The cycle's entries are edited in place with a line that takes only what the file holds.
class EntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Only a QLineEdit editor gets the name and the validator; any other editor the base
        // delegate makes is returned unchanged.
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setObjectName(QStringLiteral("txtVoce"));
            // Rows are named counting from 1, so row 0 is read as "Voce 1".
            line->setAccessibleName(QStringLiteral("Voce %1").arg(index.row() + 1));
            // The validator is parented to the editor, so it is deleted along with the editor.
            line->setValidator(new ShiftTextValidator(kMaxShiftEntryBytes, true, line));
        }
        return editor;
    }
};

// Links the label to `buddy`, so the letter after "&" in `text` moves focus to that control.
QLabel* MakeBuddyLabel(QWidget* parent, const char* name, const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setBuddy(buddy);
    return label;
}

QTableWidget* MakeListTable(QWidget* parent, const char* name, const QStringList& columns) {
    // Starts with no rows; the caller sets the row count when it fills the table.
    auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setHorizontalHeaderLabels(columns);
    table->horizontalHeader()->setStretchLastSection(true);
    // One whole row at a time, so currentRow() is what the handlers read as the chosen entry or
    // variation.
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setTabKeyNavigation(false); // Tab leaves the table
    return table;
}

} // namespace

frmTurno::frmTurno(const std::string& shiftFile, int year, QWidget* parent, RotaQuestion ask)
    : QDialog(parent), ask_(std::move(ask)) {
    setObjectName(QStringLiteral("frmTurno"));
    setWindowTitle(QStringLiteral("Turno"));
    setModal(true);
    // With no `ask` given, questions go to a Yes/No message box over this dialog; a caller may
    // pass its own answerer instead.
    if (!ask_) {
        ask_ = [this](const QString& question) { return AskYesNo(this, question); };
    }
    // Today's day goes to OpenRota. The draft must be filled before BuildWhere runs, because the
    // strip is made from draft_ there.
    OpenedRota opened = OpenRota(shiftFile, year, DayOf(QDate::currentDate()));
    draft_ = std::move(opened.draft);

    lblNota = new QLabel(QString::fromStdString(opened.note), this);
    lblNota->setObjectName(QStringLiteral("lblNota"));
    lblNota->setWordWrap(true);
    lblNota->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The note panel is shown only when OpenRota returned a note.
    lblNota->setVisible(!opened.note.empty());
    lblNota->setFrameShape(QFrame::StyledPanel);
    lblNota->setMargin(6);

    cboModello = new QComboBox(this);
    cboModello->setObjectName(QStringLiteral("cboModello"));
    // Item 0 is the invitation, and pattern i of CommonShiftPatterns sits at item i+1.
    // ShowPatternChoice and cboModello_Click both rely on this offset.
    cboModello->addItem(QStringLiteral("Scegli un turno comune…"));
    for (const ShiftPattern& pattern : CommonShiftPatterns()) {
        cboModello->addItem(
            QString::fromUtf8(pattern.name.data(), static_cast<qsizetype>(pattern.name.size())));
    }
    cboModello->setToolTip(QStringLiteral("Sostituisce le voci del ciclo con un turno comune"));
    auto* patternRow = new QHBoxLayout;
    patternRow->addWidget(
        MakeBuddyLabel(this, "lblModello", QStringLiteral("Turno &comune:"), cboModello));
    patternRow->addWidget(cboModello, 1);

    // Made in the order Tab follows: top to bottom, left to right.
    auto* middle = new QHBoxLayout;
    middle->addWidget(BuildEntries());
    middle->addWidget(BuildWhere(), 1);
    QWidget* variations = BuildVariations();

    cmdSalva = MakeButton(this, "cmdSalva", QStringLiteral("Salva"),
                          QStringLiteral("Salva il turno e le variazioni nella cartella di "
                                         "configurazione"));
    cmdAnnulla = MakeButton(this, "cmdAnnulla", QStringLiteral("Annulla"),
                            QStringLiteral("Chiude la finestra senza salvare"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSalva);
    buttons->addWidget(cmdAnnulla);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblNota);
    layout->addLayout(patternRow);
    layout->addLayout(middle, 1);
    layout->addWidget(variations);
    layout->addLayout(buttons);

    // Every control exists before it is named and filled. The connections come after the filling,
    // so none of these calls runs a handler.
    NameControls();
    ShowEntries(-1);
    ShowVariations();
    dtRiferimento->setDate(DateOf(draft_.referenceDay));
    // Both variation dates start on the reference day, giving a one-day variation.
    dtVariazioneDal->setDate(dtRiferimento->date());
    dtVariazioneAl->setDate(dtRiferimento->date());
    strip_->ShowMonthOf(draft_.referenceDay);

    connect(cboModello, &QComboBox::activated, this, &frmTurno::cboModello_Click);
    connect(tblVoci, &QTableWidget::itemChanged, this, &frmTurno::tblVoci_Changed);
    connect(tblVoci, &QTableWidget::currentCellChanged, this, &frmTurno::ShowEntryButtons);
    connect(cmdAggiungiVoce, &QPushButton::clicked, this, &frmTurno::cmdAggiungiVoce_Click);
    connect(cmdRimuoviVoce, &QPushButton::clicked, this, &frmTurno::cmdRimuoviVoce_Click);
    connect(cmdVoceSu, &QPushButton::clicked, this, &frmTurno::cmdVoceSu_Click);
    connect(cmdVoceGiu, &QPushButton::clicked, this, &frmTurno::cmdVoceGiu_Click);
    connect(dtRiferimento, &QDateEdit::dateChanged, this, &frmTurno::dtRiferimento_Change);
    connect(cboPosizione, &QComboBox::currentIndexChanged, this, &frmTurno::cboPosizione_Change);
    // Only the start pushes the end. An end moved below the start is left for VariationInForm to
    // refuse.
    connect(dtVariazioneDal, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (dtVariazioneAl->date() < date) {
            dtVariazioneAl->setDate(date); // a single day unless a later end is chosen
        }
    });
    connect(tblVariazioni, &QTableWidget::currentCellChanged, this,
            &frmTurno::tblVariazioni_Choose);
    connect(cmdModificaVariazione, &QPushButton::clicked, this,
            &frmTurno::cmdModificaVariazione_Click);
    connect(cmdAggiungiVariazione, &QPushButton::clicked, this,
            &frmTurno::cmdAggiungiVariazione_Click);
    // Enter in the text box adds the variation, the same as the Aggiungi button.
    connect(txtVariazione, &QLineEdit::returnPressed, this, &frmTurno::cmdAggiungiVariazione_Click);
    connect(cmdRimuoviVariazione, &QPushButton::clicked, this,
            &frmTurno::cmdRimuoviVariazione_Click);
    connect(cmdSalva, &QPushButton::clicked, this, &frmTurno::cmdSalva_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);

    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false); // no default button: see keyPressEvent
    }
    SetControlCursors(this);
    tblVoci->setFocus();
}

QWidget* frmTurno::BuildEntries() {
    auto* group = new QGroupBox(QStringLiteral("&Voci del ciclo"), this);
    group->setObjectName(QStringLiteral("grpVoci"));
    tblVoci = MakeListTable(group, "tblVoci", {QStringLiteral("Voce")});
    tblVoci->setItemDelegate(new EntryDelegate(tblVoci));
    // Any key typed on a chosen row starts editing it, as the table's accessible description says.
    tblVoci->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    tblVoci->setMinimumWidth(170);
    cmdAggiungiVoce = MakeButton(group, "cmdAggiungiVoce", QStringLiteral("Aggiungi"),
                                 QStringLiteral("Aggiunge una voce dopo quella scelta"));
    cmdRimuoviVoce = MakeButton(group, "cmdRimuoviVoce", QStringLiteral("Rimuovi"),
                                QStringLiteral("Rimuove la voce scelta"));
    cmdVoceSu = MakeButton(group, "cmdVoceSu", QStringLiteral("Su"),
                           QStringLiteral("Porta la voce scelta un posto prima"));
    cmdVoceGiu = MakeButton(group, "cmdVoceGiu", QStringLiteral("Giù"),
                            QStringLiteral("Porta la voce scelta un posto dopo"));
    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {cmdAggiungiVoce, cmdRimuoviVoce, cmdVoceSu, cmdVoceGiu}) {
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(tblVoci, 1);
    layout->addLayout(buttons);
    return group;
}

QWidget* frmTurno::BuildWhere() {
    auto* group = new QGroupBox(QStringLiteral("Dove si trova il ciclo"), this);
    group->setObjectName(QStringLiteral("grpCiclo"));
    dtRiferimento = MakeDateEdit(group, "dtRiferimento", QStringLiteral("Il giorno"));
    cboPosizione = new QComboBox(group);
    cboPosizione->setObjectName(QStringLiteral("cboPosizione"));
    cboPosizione->setAccessibleName(QStringLiteral("Ho il turno"));
    cboPosizione->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cboPosizione->setMinimumContentsLength(8);
    auto* row = new QHBoxLayout;
    row->addWidget(MakeBuddyLabel(group, "lblGiorno", QStringLiteral("Il &giorno"), dtRiferimento));
    row->addWidget(dtRiferimento);
    row->addWidget(
        MakeBuddyLabel(group, "lblPosizione", QStringLiteral("ho il &turno"), cboPosizione));
    row->addWidget(cboPosizione);
    row->addStretch(1);

    strip_ = new RotaStrip(draft_, group);
    auto* layout = new QVBoxLayout(group);
    layout->addLayout(row);
    layout->addWidget(strip_);
    layout->addStretch(1);
    return group;
}

QWidget* frmTurno::BuildVariations() {
    auto* group = new QGroupBox(QStringLiteral("Va&riazioni"), this);
    group->setObjectName(QStringLiteral("grpVariazioni"));
    tblVariazioni =
        MakeListTable(group, "tblVariazioni",
                      {QStringLiteral("Dal"), QStringLiteral("Al"), QStringLiteral("Testo")});
    tblVariazioni->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Room for a date in the dialog's font plus 24 pixels of padding, used for both date columns.
    const int dateWidth = fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 24;
    tblVariazioni->setColumnWidth(0, dateWidth);
    tblVariazioni->setColumnWidth(1, dateWidth);
    // Tall enough for the header and three rows, plus the frame on both sides.
    tblVariazioni->setMinimumHeight(tblVariazioni->horizontalHeader()->sizeHint().height() +
                                    tblVariazioni->verticalHeader()->defaultSectionSize() * 3 +
                                    tblVariazioni->frameWidth() * 2);
    dtVariazioneDal = MakeDateEdit(group, "dtVariazioneDal", QStringLiteral("Variazione dal"));
    dtVariazioneAl = MakeDateEdit(group, "dtVariazioneAl", QStringLiteral("Variazione al"));
    txtVariazione = new QLineEdit(group);
    txtVariazione->setObjectName(QStringLiteral("txtVariazione"));
    txtVariazione->setAccessibleName(QStringLiteral("Testo della variazione"));
    txtVariazione->setPlaceholderText(QStringLiteral("es. FERIE"));
    // Unlike an entry, the text may hold ";", but it still refuses a line end or too many bytes.
    txtVariazione->setValidator(
        new ShiftTextValidator(kMaxShiftVariationTextBytes, false, txtVariazione));
    cmdAggiungiVariazione =
        MakeButton(group, "cmdAggiungiVariazione", QStringLiteral("Aggiungi"),
                   QStringLiteral("Aggiunge in fondo all'elenco i giorni scelti con il testo"));
    cmdModificaVariazione =
        MakeButton(group, "cmdModificaVariazione", QStringLiteral("Modifica"),
                   QStringLiteral("Cambia la variazione scelta nell'elenco con i giorni e il "
                                  "testo scritti qui"));
    cmdRimuoviVariazione = MakeButton(group, "cmdRimuoviVariazione", QStringLiteral("Rimuovi"),
                                      QStringLiteral("Rimuove la variazione scelta nell'elenco"));
    auto* row = new QHBoxLayout;
    row->addWidget(
        MakeBuddyLabel(group, "lblVariazioneDal", QStringLiteral("&Dal"), dtVariazioneDal));
    row->addWidget(dtVariazioneDal);
    row->addWidget(MakeBuddyLabel(group, "lblVariazioneAl", QStringLiteral("&al"), dtVariazioneAl));
    row->addWidget(dtVariazioneAl);
    row->addWidget(MakeBuddyLabel(group, "lblVariazione", QStringLiteral("Te&sto"), txtVariazione));
    row->addWidget(txtVariazione, 1);
    row->addWidget(cmdAggiungiVariazione);
    row->addWidget(cmdModificaVariazione);
    row->addWidget(cmdRimuoviVariazione);

    auto* overlap = new QLabel(
        QStringLiteral("Dove due variazioni si sovrappongono vale quella più in basso "
                       "nell'elenco. Nei giorni di una variazione il ciclo continua a contare."),
        group);
    // One line: a label that wraps, inside a group box, has the dialog's layout squeeze the
    // strip below its size.
    overlap->setObjectName(QStringLiteral("lblSovrapposte"));
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(tblVariazioni, 1);
    layout->addLayout(row);
    layout->addWidget(overlap);
    return group;
}

// What a screen reader says of the controls that show no text of their own.
void frmTurno::NameControls() {
    cboModello->setAccessibleName(QStringLiteral("Turno comune"));
    tblVoci->setAccessibleName(QStringLiteral("Voci del ciclo"));
    tblVoci->setAccessibleDescription(
        QStringLiteral("Una riga per posizione del ciclo; F2 o una lettera modifica la voce"));
    tblVariazioni->setAccessibleName(QStringLiteral("Variazioni"));
    cmdAggiungiVariazione->setAccessibleName(QStringLiteral("Aggiungi variazione"));
    cmdModificaVariazione->setAccessibleName(QStringLiteral("Modifica variazione"));
    cmdRimuoviVariazione->setAccessibleName(QStringLiteral("Rimuovi variazione"));
    lblNota->setAccessibleName(QStringLiteral("Nota"));
}

// The entries' table from the draft, with row `currentRow` chosen (none: -1), then all that
// follows the entries.
void frmTurno::ShowEntries(int currentRow) {
    {
        // Signals are blocked while rows are refilled, so setItem does not reach tblVoci_Changed
        // and write each row back into the draft.
        const QSignalBlocker quiet(tblVoci);
        tblVoci->setRowCount(static_cast<int>(draft_.entries.size()));
        for (int row = 0; row < tblVoci->rowCount(); ++row) {
            auto* item = new QTableWidgetItem(
                QString::fromStdString(draft_.entries[static_cast<std::size_t>(row)]));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
            tblVoci->setItem(row, 0, item);
        }
    }
    // The row is chosen after the blocker ends. A value of -1, or a row past the end, leaves the
    // table's own choice.
    if (currentRow >= 0 && currentRow < tblVoci->rowCount()) {
        tblVoci->setCurrentCell(currentRow, 0);
    }
    EntriesChanged();
}

void frmTurno::EntriesChanged() {
    ShowPositions();
    ShowPatternChoice();
    ShowEntryButtons();
    strip_->Redraw();
}

// "1 · M", "2 · M", ... "8 · (vuota)", with the draft's position chosen.
void frmTurno::ShowPositions() {
    // Blocked so that clearing and refilling the list does not call cboPosizione_Change and
    // overwrite draft_.position.
    const QSignalBlocker quiet(cboPosizione);
    cboPosizione->clear();
    for (std::size_t index = 0; index < draft_.entries.size(); ++index) {
        // An entry of only blanks shows as "(vuota)". For example, a 40-character entry shows as
        // its first 29 characters followed by "…".
        QString entry = QString::fromUtf8(TrimBlanks(draft_.entries[index]));
        if (entry.isEmpty()) {
            entry = QStringLiteral("(vuota)");
        } else if (entry.size() > kShownEntryCharacters) {
            entry = entry.left(kShownEntryCharacters - 1) + QStringLiteral("…");
        }
        cboPosizione->addItem(QStringLiteral("%1 · %2").arg(index + 1).arg(entry));
    }
    // draft_.position counts from 1 and the list from 0, so position 3 is item 2. An empty cycle
    // shows no item and the list is disabled.
    cboPosizione->setCurrentIndex(draft_.entries.empty() ? -1 : draft_.position - 1);
    cboPosizione->setEnabled(!draft_.entries.empty());
}

// The pattern the entries are, if any, else the invitation to choose one.
void frmTurno::ShowPatternChoice() {
    const auto patterns = CommonShiftPatterns();
    const auto held = std::find_if(patterns.begin(), patterns.end(),
                                   [this](const ShiftPattern& p) { return draft_.Holds(p); });
    const QSignalBlocker quiet(cboModello);
    // The first pattern the draft holds is chosen, at its index plus 1; when none is held, item 0
    // is chosen.
    cboModello->setCurrentIndex(
        held == patterns.end() ? 0 : static_cast<int>(held - patterns.begin()) + 1);
}

void frmTurno::ShowEntryButtons() {
    const int row = tblVoci->currentRow();
    const int rows = tblVoci->rowCount();
    // Su needs a row above and Giù a row below: with 4 rows, row 0 disables Su and row 3 disables
    // Giù. Aggiungi stays enabled while there are fewer than kMaxShiftPositions rows.
    cmdRimuoviVoce->setEnabled(row >= 0 && row < rows);
    cmdVoceSu->setEnabled(row > 0 && row < rows);
    cmdVoceGiu->setEnabled(row >= 0 && row + 1 < rows);
    cmdAggiungiVoce->setEnabled(rows < kMaxShiftPositions);
}

void frmTurno::tblVoci_Changed(QTableWidgetItem* item) {
    const auto row = static_cast<std::size_t>(item->row());
    // Rows outside the draft are ignored; otherwise the item's text replaces the entry as typed.
    if (row < draft_.entries.size()) {
        draft_.entries[row] = item->text().toStdString();
        EntriesChanged();
    }
}

// A new empty entry after the chosen one (at the end when none is chosen), open for writing.
void frmTurno::cmdAggiungiVoce_Click() {
    const int row = tblVoci->currentRow();
    // With row 2 chosen the new entry goes to index 3; with none chosen it goes after the last
    // row.
    const int index = row >= 0 ? row + 1 : tblVoci->rowCount();
    draft_.InsertEntry(static_cast<std::size_t>(index));
    ShowEntries(index);
    tblVoci->setFocus();
    // Opens the new row for typing at once; what is typed reaches the draft through
    // tblVoci_Changed.
    tblVoci->editItem(tblVoci->item(index, 0));
}

void frmTurno::cmdRimuoviVoce_Click() {
    const int row = tblVoci->currentRow();
    if (row < 0 || row >= tblVoci->rowCount()) {
        return;
    }
    draft_.RemoveEntry(static_cast<std::size_t>(row));
    // The table still has its old row count here, so rowCount()-2 is the new last row. Removing
    // row 4 of 5 chooses row 3, removing row 1 of 5 chooses row 1, and removing the only row gives
    // -1, meaning no choice.
    ShowEntries(std::min(row, tblVoci->rowCount() - 2));
}

void frmTurno::cmdVoceSu_Click() {
    MoveEntry(tblVoci->currentRow(), tblVoci->currentRow() - 1);
}

void frmTurno::cmdVoceGiu_Click() {
    MoveEntry(tblVoci->currentRow(), tblVoci->currentRow() + 1);
}

void frmTurno::MoveEntry(int from, int to) {
    const int rows = tblVoci->rowCount();
    // Su on the first row or Giù on the last gives a target outside the table and does nothing.
    if (from < 0 || to < 0 || from >= rows || to >= rows) {
        return;
    }
    // The two rows are adjacent and SwapEntries is given the lower one: moving row 3 up passes 2,
    // and so does moving row 2 down.
    draft_.SwapEntries(static_cast<std::size_t>(std::min(from, to)));
    // The moved entry stays chosen at its new row.
    ShowEntries(to);
}

void frmTurno::cboModello_Click(int index) {
    const auto patterns = CommonShiftPatterns();
    // Item 0 (the invitation), or any index outside the patterns, only puts back the shown choice.
    if (index < 1 || index > static_cast<int>(patterns.size())) {
        ShowPatternChoice();
        return;
    }
    const ShiftPattern& pattern = patterns[static_cast<std::size_t>(index - 1)];
    // No question is asked when the cycle is empty or already is this pattern. A "No" puts the
    // combo back on what the entries are.
    if (!draft_.entries.empty() && !draft_.Holds(pattern) &&
        !ask_(QStringLiteral("Sostituire le voci del ciclo con il turno scelto?"))) {
        ShowPatternChoice();
        return;
    }
    draft_.UsePattern(pattern);
    // UsePattern may move the reference day. The date is set with signals blocked, so
    // dtRiferimento_Change does not run, and the strip's month is moved here instead.
    if (dtRiferimento->date() != DateOf(draft_.referenceDay)) {
        const QSignalBlocker quiet(dtRiferimento);
        dtRiferimento->setDate(DateOf(draft_.referenceDay));
        strip_->ShowMonthOf(draft_.referenceDay);
    }
    ShowEntries(-1);
}

void frmTurno::dtRiferimento_Change() {
    draft_.referenceDay = DayOf(dtRiferimento->date());
    strip_->ShowMonthOf(draft_.referenceDay);
}

void frmTurno::cboPosizione_Change(int index) {
    // A cleared list reports -1, which leaves the position as it is; item 0 is position 1.
    if (index >= 0) {
        draft_.position = static_cast<std::int16_t>(index + 1);
        strip_->Redraw();
    }
}

void frmTurno::ShowVariations() {
    // Every row is rebuilt from draft_.variations, with the dates in kDialogDateFormat. The cells
    // cannot be edited in place; changes go through the form below the list.
    tblVariazioni->setRowCount(static_cast<int>(draft_.variations.size()));
    for (int row = 0; row < tblVariazioni->rowCount(); ++row) {
        const ShiftVariation& variation = draft_.variations[static_cast<std::size_t>(row)];
        const QString cells[] = {DateOf(variation.first).toString(kDialogDateFormat),
                                 DateOf(variation.last).toString(kDialogDateFormat),
                                 QString::fromStdString(variation.text)};
        for (int column = 0; column < 3; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            tblVariazioni->setItem(row, column, item);
        }
    }
    // Modifica and Rimuovi are enabled only when a row is still chosen after the rebuild.
    cmdRimuoviVariazione->setEnabled(tblVariazioni->currentRow() >= 0);
    cmdModificaVariazione->setEnabled(tblVariazioni->currentRow() >= 0);
    strip_->Redraw();
}

std::optional<ShiftVariation> frmTurno::VariationInForm() {
    const QDate first = dtVariazioneDal->date();
    const QDate last = dtVariazioneAl->date();
    // An end before the start is refused; equal days give a one-day variation.
    if (last < first) {
        ShowMessage("La variazione finisce prima di cominciare: la data «al» viene prima della "
                    "data «Dal».",
                    MessageIcon::Error);
        return std::nullopt;
    }
    const std::string typed = txtVariazione->text().toStdString();
    // text is a view into typed, so typed must live until the ShiftVariation below copies it.
    const std::string_view text = TrimBlanks(typed);
    // Text of only blanks counts as empty; the stored text is what TrimBlanks leaves.
    if (text.empty()) {
        ShowMessage("Scrivere il testo della variazione, ad esempio FERIE.", MessageIcon::Error);
        return std::nullopt;
    }
    return ShiftVariation{DayOf(first), DayOf(last), std::string(text)};
}

void frmTurno::cmdAggiungiVariazione_Click() {
    auto variation = VariationInForm();
    if (!variation) {
        return;
    }
    // Appended at the end, which, by the dialog's note, makes it the one that counts wherever it
    // overlaps earlier variations.
    draft_.variations.push_back(std::move(*variation));
    ShowVariations();
    // Choosing the new row runs tblVariazioni_Choose, which fills the form with it. The text is
    // cleared after that, so the next variation starts blank while the dates stay.
    tblVariazioni->setCurrentCell(tblVariazioni->rowCount() - 1, 0);
    txtVariazione->clear();
}

void frmTurno::cmdModificaVariazione_Click() {
    const int row = tblVariazioni->currentRow();
    if (row < 0 || row >= static_cast<int>(draft_.variations.size())) {
        return;
    }
    auto variation = VariationInForm();
    if (!variation) {
        return;
    }
    // Replaces the chosen row in place, so it keeps its position in the list and its priority on
    // overlaps.
    draft_.variations[static_cast<std::size_t>(row)] = std::move(*variation);
    ShowVariations();
    // Chooses the same row again after the rebuild.
    tblVariazioni->setCurrentCell(row, 0);
}

void frmTurno::tblVariazioni_Choose() {
    const int row = tblVariazioni->currentRow();
    const bool chosen = row >= 0 && row < static_cast<int>(draft_.variations.size());
    cmdRimuoviVariazione->setEnabled(chosen);
    cmdModificaVariazione->setEnabled(chosen);
    if (!chosen) {
        return;
    }
    const ShiftVariation& variation = draft_.variations[static_cast<std::size_t>(row)];
    // The end is set both before and after the start: the start's handler may push the end up to
    // it, and the second set leaves the form on the variation's own last day.
    dtVariazioneAl->setDate(DateOf(variation.last));
    dtVariazioneDal->setDate(DateOf(variation.first));
    dtVariazioneAl->setDate(DateOf(variation.last));
    txtVariazione->setText(QString::fromStdString(variation.text));
}

void frmTurno::cmdRimuoviVariazione_Click() {
    const int row = tblVariazioni->currentRow();
    if (row < 0 || row >= static_cast<int>(draft_.variations.size())) {
        return;
    }
    // Rows and variations share indices, so row r is variations[r].
    draft_.variations.erase(draft_.variations.begin() + row);
    ShowVariations();
}

void frmTurno::cmdSalva_Click() {
    // SaveRota returns an empty string on success, or otherwise the text to show; on failure the
    // dialog stays open.
    const std::string problem = SaveRota(draft_);
    if (!problem.empty()) {
        ShowMessage(problem, MessageIcon::Error);
        return;
    }
    accept();
}

void frmTurno::keyPressEvent(QKeyEvent* event) {
    // Enter presses the focused button, and in the variation's dates adds it (as in its text
    // box); elsewhere it does nothing: the dialog has no default button, so that Enter never
    // saves by accident. Esc is "Annulla".
    if (!TakeEnter(*this, event, [this](QWidget* focused) {
            if (focused == dtVariazioneDal || focused == dtVariazioneAl) {
                cmdAggiungiVariazione_Click();
            }
        })) {
        // Keys TakeEnter does not take, Esc among them, go to QDialog, whose Esc handling calls
        // reject, the same as Annulla.
        QDialog::keyPressEvent(event);
    }
}
