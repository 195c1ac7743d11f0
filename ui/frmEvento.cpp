/*
 * A form for a single event: its kind, description, first and last day, start and end time, and
 * whether to show the age. The constructor fills the controls from the given event, or from a
 * fresh one dated today, and keeps its uid so Event() hands back the same identity. ShowKind
 * decides from the kind and the check boxes which controls are shown and enabled, and runs again
 * whenever they change; Event() reads back only the values that kind uses. cmdOK_Click accepts
 * only when EventProblem finds nothing wrong with Event(), so a caller reading Event() after
 * Accepted gets an event that passed that check.
 */
#include "frmEvento.h"

#include "DayNumbering.h"
#include "DialogControls.h"
#include "MessageHook.h"
#include "SetControlCursors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace chr = std::chrono;

namespace {

// In the order of EventKind.
const char* const kKindNames[] = {"Compleanno o anniversario", "Appuntamento",
                                  "Assenza di più giorni", "Settimanale"};

// Minutes since midnight, seconds dropped: 9:30 gives 9*60 + 30 = 570.
chr::minutes MinutesOf(const QTime& time) {
    return chr::minutes{time.hour() * 60 + time.minute()};
}

// The reverse of MinutesOf: 570 minutes gives QTime(9, 30).
QTime TimeOf(chr::minutes minutes) {
    return QTime(static_cast<int>(minutes.count() / 60), static_cast<int>(minutes.count() % 60));
}

// Sets both names and returns the control, so a widget can be created, named and stored in one
// expression; the accessible name is read as UTF-8 because it may hold accented letters.
template <typename T> T* Named(T* control, const char* name, const char* accessibleName) {
    control->setObjectName(QString::fromLatin1(name));
    control->setAccessibleName(QString::fromUtf8(accessibleName));
    return control;
}

QTimeEdit* MakeTimeEdit(QWidget* parent, const char* name, const char* accessibleName) {
    auto* edit = Named(new QTimeEdit(parent), name, accessibleName);
    // Two-digit hours on a 24-hour clock and no seconds.
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    return edit;
}

} // namespace

frmEvento::frmEvento(const std::optional<EditableEvent>& event, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmEvento"));
    setWindowTitle(event ? QStringLiteral("Modifica evento") : QStringLiteral("Nuovo evento"));
    setModal(true);

    cboTipo = Named(new QComboBox(this), "cboTipo", "Tipo di evento");
    for (const char* name : kKindNames) {
        cboTipo->addItem(QString::fromUtf8(name));
    }
    txtDescrizione = Named(new QLineEdit(this), "txtDescrizione", "Descrizione");
    // The description cannot be typed longer than kMaxEventSummaryCharacters.
    txtDescrizione->setMaxLength(static_cast<int>(kMaxEventSummaryCharacters));
    txtDescrizione->setPlaceholderText(QStringLiteral("es. Compleanno di Anna"));
    txtDescrizione->setMinimumWidth(300);
    dtData = MakeDateEdit(this, "dtData", QStringLiteral("Data"));
    chkFino = Named(new QCheckBox(QStringLiteral("&Fino al"), this), "chkFino", "Fino al");
    dtFine = MakeDateEdit(this, "dtFine", QStringLiteral("Ultimo giorno"));
    chkOra = Named(new QCheckBox(QStringLiteral("&Ora"), this), "chkOra", "Con l'ora");
    timeOra = MakeTimeEdit(this, "timeOra", "Ora di inizio");
    chkOraFine =
        Named(new QCheckBox(QStringLiteral("fi&no alle"), this), "chkOraFine", "Con l'ora di fine");
    timeFine = MakeTimeEdit(this, "timeFine", "Ora di fine");
    chkEta =
        Named(new QCheckBox(QStringLiteral("&Mostra gli anni"), this), "chkEta", "Mostra gli anni");
    chkEta->setToolTip(QStringLiteral("Il calendario stampa gli anni compiuti dopo il nome, "
                                      "ad esempio «Anna (40)»"));
    cmdOK = Named(new QPushButton(QStringLiteral("OK"), this), "cmdOK", "OK");
    cmdAnnullaEvento =
        Named(new QPushButton(QStringLiteral("Annulla"), this), "cmdAnnullaEvento", "Annulla");

    auto* tipoLabel = new QLabel(QStringLiteral("&Tipo"), this);
    tipoLabel->setObjectName(QStringLiteral("lblTipo"));
    tipoLabel->setBuddy(cboTipo);
    auto* descrizioneLabel = new QLabel(QStringLiteral("&Descrizione"), this);
    descrizioneLabel->setObjectName(QStringLiteral("lblDescrizione"));
    descrizioneLabel->setBuddy(txtDescrizione);
    lblData = new QLabel(QStringLiteral("D&ata"), this);
    lblData->setObjectName(QStringLiteral("lblData"));
    lblData->setBuddy(dtData);

    auto* dates = new QHBoxLayout;
    dates->addWidget(dtData);
    dates->addWidget(chkFino);
    dates->addWidget(dtFine);
    dates->addStretch(1);
    auto* times = new QHBoxLayout;
    times->addWidget(chkOra);
    times->addWidget(timeOra);
    times->addWidget(chkOraFine);
    times->addWidget(timeFine);
    times->addStretch(1);
    auto* form = new QFormLayout;
    form->addRow(tipoLabel, cboTipo);
    form->addRow(descrizioneLabel, txtDescrizione);
    form->addRow(lblData, dates);
    form->addRow(QString(), times);
    form->addRow(QString(), chkEta);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAnnullaEvento);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(buttons);

    EditableEvent shown;
    if (event) {
        shown = *event;
    } else {
        shown.day = DayOf(QDate::currentDate()); // an appointment today
    }
    // Kept aside so that Event() returns the same uid the event came with; a new event keeps the
    // one a default EditableEvent holds.
    uid_ = shown.uid;
    // The combo's index is the kind's integer value, which holds only while kKindNames follows
    // EventKind's order.
    cboTipo->setCurrentIndex(static_cast<int>(shown.kind));
    txtDescrizione->setText(QString::fromStdString(shown.summary));
    dtData->setDate(DateOf(shown.day));
    // Remembers a weekly event's own "Fino al" choice, because ShowKind forces the box ticked for
    // an absence; switching from Absence back to Weekly restores it.
    weeklyUntil_ = shown.kind == EventKind::Weekly && shown.lastDay.has_value();
    chkFino->setChecked(shown.lastDay.has_value());
    // Without a last day the end date starts at the first day, so ticking "Fino al" starts from a
    // one-day range.
    dtFine->setDate(DateOf(shown.lastDay.value_or(shown.day)));
    chkOra->setChecked(shown.start.has_value());
    timeOra->setTime(shown.start ? TimeOf(*shown.start) : QTime(9, 0));
    chkOraFine->setChecked(shown.end.has_value());
    // With no end time the end starts an hour after the start: 9:00 gives 10:00, and 23:30 wraps
    // to 0:30.
    timeFine->setTime(shown.end ? TimeOf(*shown.end) : timeOra->time().addSecs(3600));
    chkEta->setChecked(shown.showAge);
    // Run once before any signal is connected, so the first layout does not depend on a signal
    // firing.
    ShowKind();

    connect(cboTipo, &QComboBox::currentIndexChanged, this, &frmEvento::cboTipo_Click);
    // Connected before ShowKind is connected to the same box, so Qt updates weeklyUntil_ first,
    // and ShowKind then ticks the box to the value just stored.
    connect(chkFino, &QCheckBox::toggled, this, [this](bool ticked) {
        if (static_cast<EventKind>(cboTipo->currentIndex()) == EventKind::Weekly) {
            weeklyUntil_ = ticked;
        }
    });
    for (QCheckBox* box : {chkFino, chkOra, chkOraFine}) {
        connect(box, &QCheckBox::toggled, this, &frmEvento::ShowKind);
    }
    // Keeps the end from falling before the start: moving the start to 10 June while the end reads
    // 5 June moves the end to 10 June.
    connect(dtData, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (dtFine->date() < date) {
            dtFine->setDate(date);
        }
    });
    connect(cmdOK, &QPushButton::clicked, this, &frmEvento::cmdOK_Click);
    connect(cmdAnnullaEvento, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
    }
    SetControlCursors(this);
    (event ? static_cast<QWidget*>(txtDescrizione) : cboTipo)->setFocus();
}

void frmEvento::cboTipo_Click(int) {
    ShowKind();
}

// Only the controls the kind uses are shown; an absence always has its last day.
void frmEvento::ShowKind() {
    // The kind comes from the combo's index, so it relies on kKindNames keeping EventKind's order.
    const auto kind = static_cast<EventKind>(cboTipo->currentIndex());
    const bool range = kind == EventKind::Absence || kind == EventKind::Weekly;
    const bool timed = kind == EventKind::Appointment || kind == EventKind::Weekly;
    lblData->setText(kind == EventKind::Anniversary ? QStringLiteral("D&ata (primo anno)")
                     : range                        ? QStringLiteral("D&al")
                                                    : QStringLiteral("D&ata"));
    chkFino->setVisible(range);
    dtFine->setVisible(range);
    if (range) {
        // An absence always ends; a weekly event keeps its own choice.
        const QSignalBlocker quiet(chkFino);
        // The blocker stops this forced tick from rerunning ShowKind or reaching the lambda that
        // stores weeklyUntil_.
        chkFino->setChecked(kind == EventKind::Absence || weeklyUntil_);
    }
    // Only a weekly event lets the person untick "Fino al"; an absence shows it ticked and greyed,
    // and the other kinds hide it.
    chkFino->setEnabled(kind == EventKind::Weekly);
    dtFine->setEnabled(chkFino->isChecked());
    for (QWidget* control : {static_cast<QWidget*>(chkOra), static_cast<QWidget*>(timeOra),
                             static_cast<QWidget*>(chkOraFine), static_cast<QWidget*>(timeFine)}) {
        control->setVisible(timed);
    }
    timeOra->setEnabled(chkOra->isChecked());
    chkOraFine->setEnabled(chkOra->isChecked());
    // The end time can be set only when both the start box and the end box are ticked.
    timeFine->setEnabled(chkOra->isChecked() && chkOraFine->isChecked());
    chkEta->setVisible(kind == EventKind::Anniversary);
}

// Values of controls the kind does not use are left out even if they hold something: an
// appointment switched from Absence gets no last day, and only Anniversary keeps showAge.
EditableEvent frmEvento::Event() const {
    EditableEvent event;
    event.kind = static_cast<EventKind>(cboTipo->currentIndex());
    // The description is trimmed of surrounding spaces before it is checked or stored.
    event.summary = txtDescrizione->text().trimmed().toStdString();
    event.day = DayOf(dtData->date());
    event.uid = uid_;
    const bool range = event.kind == EventKind::Absence || event.kind == EventKind::Weekly;
    if (range && chkFino->isChecked()) {
        event.lastDay = DayOf(dtFine->date());
    }
    const bool timed = event.kind == EventKind::Appointment || event.kind == EventKind::Weekly;
    if (timed && chkOra->isChecked()) {
        event.start = MinutesOf(timeOra->time());
        if (chkOraFine->isChecked()) {
            event.end = MinutesOf(timeFine->time());
        }
    }
    event.showAge = event.kind == EventKind::Anniversary && chkEta->isChecked();
    return event;
}

void frmEvento::cmdOK_Click() {
    // The form's values are checked through EventProblem; on a problem the message is shown and
    // the form stays open with the person's input.
    const std::string problem = EventProblem(Event());
    if (!problem.empty()) {
        ShowMessage(problem, MessageIcon::Error);
        return;
    }
    accept();
}

void frmEvento::keyPressEvent(QKeyEvent* event) {
    // Enter is "OK" (or the focused button); Esc is "Annulla".
    if (!TakeEnter(*this, event, [this](QWidget*) { cmdOK_Click(); })) {
        QDialog::keyPressEvent(event);
    }
}
