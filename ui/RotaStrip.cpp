/*
 * Draws the rota dialog's two-month strip from a RotaDraft that it only reads. The constructor
 * builds, for each of the two months, a bold title and a fixed 6-by-7 table, with an arrow button
 * on each outer side. Redraw fills both tables from StripMonth for first_ and for the month after
 * it. first_ changes only through the arrows and ShowMonthOf, and each keeps it between
 * kFirstStart and kLastStart. Nothing is drawn until Redraw or ShowMonthOf is first called, and
 * the owner must call Redraw again after each change to the draft.
 */
#include "RotaStrip.h"

#include "DayNumbering.h"
#include "MonthNames.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace chr = std::chrono;

namespace {

// Variation days get this ground and a bold font. The reference day gets kReferenceGround only
// when it is not also a variation day, because ShowMonth tests for a variation first.
const QColor kVariationGround(255, 224, 160);
const QColor kReferenceGround(200, 222, 255);
constexpr int kDayColumnWidth = 46;
// Six rows are enough for any month: a month that starts on a Sunday has 6 empty leading cells,
// and 6 + 31 = 37 cells fit in 42.
constexpr int kWeekRows = 6;

// The strip's first month: from January of the first usable year to November of the last, so
// that both months lie within the usable years.
const chr::year_month kFirstStart{chr::year{kFirstUsableYear}, chr::January};
const chr::year_month kLastStart{chr::year{kLastUsableYear}, chr::November};

QString MonthLabel(chr::year_month month) {
    std::string name = MonthName(month.month());
    // Shifts the first byte from lower-case to upper-case ASCII; the year follows after one blank.
    name[0] = static_cast<char>(name[0] - 'a' + 'A'); // the names start with an ASCII letter
    return QString::fromStdString(name) + QStringLiteral(" %1").arg(static_cast<int>(month.year()));
}

// Each table is sized exactly to its seven fixed columns and six fixed rows, plus header and
// frame, with scroll bars off. The whole month is therefore always visible, and no cell can be
// edited, selected or reached by Tab inside the table.
QTableWidget* MakeMonthTable(QWidget* parent, int index) {
    auto* table = new QTableWidget(kWeekRows, 7, parent);
    table->setObjectName(QStringLiteral("tblMese_%1").arg(index));
    table->setHorizontalHeaderLabels(
        {QStringLiteral("lun"), QStringLiteral("mar"), QStringLiteral("mer"), QStringLiteral("gio"),
         QStringLiteral("ven"), QStringLiteral("sab"), QStringLiteral("dom")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setTabKeyNavigation(false);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setWordWrap(false);
    table->setTextElideMode(Qt::ElideRight);
    // Two text lines per row, because each item holds the day number and the entry on separate
    // lines; the 8 pixels leave room around them.
    const int rowHeight = table->fontMetrics().lineSpacing() * 2 + 8;
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setDefaultSectionSize(kDayColumnWidth);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    const int frame = table->frameWidth() * 2;
    table->setFixedSize(kDayColumnWidth * 7 + frame,
                        rowHeight * kWeekRows + table->horizontalHeader()->sizeHint().height() +
                            frame);
    return table;
}

} // namespace

// first_ starts at kFirstStart and the tables stay empty until the first Redraw; the strip keeps
// only a reference to the draft.
RotaStrip::RotaStrip(const RotaDraft& draft, QWidget* parent)
    : QWidget(parent), draft_(draft), first_(kFirstStart) {
    setObjectName(QStringLiteral("RotaStrip"));
    cmdMesePrecedente = new QPushButton(QStringLiteral("◀"), this);
    cmdMesePrecedente->setObjectName(QStringLiteral("cmdMesePrecedente"));
    cmdMesePrecedente->setAccessibleName(QStringLiteral("Mese precedente"));
    cmdMesePrecedente->setToolTip(QStringLiteral("Mostra il mese precedente"));
    cmdMeseSuccessivo = new QPushButton(QStringLiteral("▶"), this);
    cmdMeseSuccessivo->setObjectName(QStringLiteral("cmdMeseSuccessivo"));
    cmdMeseSuccessivo->setAccessibleName(QStringLiteral("Mese successivo"));
    cmdMeseSuccessivo->setToolTip(QStringLiteral("Mostra il mese successivo"));
    for (QPushButton* button : {cmdMesePrecedente, cmdMeseSuccessivo}) {
        // One and a half times the button's preferred height, so the arrows stay narrow beside the
        // titles.
        button->setFixedWidth(button->sizeHint().height() * 3 / 2);
    }

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int index = 0; index < 2; ++index) {
        lblMese[index] = new QLabel(this);
        lblMese[index]->setObjectName(QStringLiteral("lblMese_%1").arg(index));
        lblMese[index]->setAlignment(Qt::AlignCenter);
        QFont bold = lblMese[index]->font();
        bold.setBold(true);
        lblMese[index]->setFont(bold);
        tblMese[index] = MakeMonthTable(this, index);
        grid->addWidget(tblMese[index], 1, index);
    }
    // The month names between the arrows: ◀ March 2027 .... April 2027 ▶.
    auto* heading0 = new QHBoxLayout;
    heading0->addWidget(cmdMesePrecedente);
    heading0->addWidget(lblMese[0], 1);
    auto* heading1 = new QHBoxLayout;
    heading1->addWidget(lblMese[1], 1);
    heading1->addWidget(cmdMeseSuccessivo);
    grid->addLayout(heading0, 0, 0);
    grid->addLayout(heading1, 0, 1);

    // Tab: ◀, the two months, ▶.
    setTabOrder(cmdMesePrecedente, tblMese[0]);
    setTabOrder(tblMese[0], tblMese[1]);
    setTabOrder(tblMese[1], cmdMeseSuccessivo);

    connect(cmdMesePrecedente, &QPushButton::clicked, this, &RotaStrip::cmdMesePrecedente_Click);
    connect(cmdMeseSuccessivo, &QPushButton::clicked, this, &RotaStrip::cmdMeseSuccessivo_Click);
}

// At kFirstStart a click does nothing; Redraw also disables the button there.
void RotaStrip::cmdMesePrecedente_Click() {
    if (first_ > kFirstStart) {
        first_ -= chr::months{1};
        Redraw();
    }
}

void RotaStrip::cmdMeseSuccessivo_Click() {
    if (first_ < kLastStart) {
        first_ += chr::months{1};
        Redraw();
    }
}

void RotaStrip::ShowMonthOf(chr::year_month_day day) {
    // Clamped to the allowed starts, so a day in December of kLastUsableYear shows November and
    // December of that year.
    first_ = std::clamp(chr::year_month{day.year(), day.month()}, kFirstStart, kLastStart);
    Redraw();
}

void RotaStrip::Redraw() {
    cmdMesePrecedente->setEnabled(first_ > kFirstStart);
    cmdMeseSuccessivo->setEnabled(first_ < kLastStart);
    ShowMonth(0, first_);
    ShowMonth(1, first_ + chr::months{1});
}

void RotaStrip::ShowMonth(int index, chr::year_month month) {
    const QString title = MonthLabel(month);
    lblMese[index]->setText(title);
    QTableWidget* table = tblMese[index];
    table->setAccessibleName(QStringLiteral("Turni di ") + title);
    // clearContents deletes the previous month's items, so the cells before the 1st and after the
    // last day stay empty.
    table->clearContents();
    // Monday is column 0.
    const int lead =
        static_cast<int>((chr::weekday{chr::sys_days{month / 1}} - chr::Monday).count());
    // lead is the count of days from Monday to the weekday of the 1st, 0 to 6. Example: a month
    // that starts on a Wednesday gives lead 2, so day 15 lands in cell 2 + 15 - 1 = 16, which is
    // row 2, column 2.
    for (const StripDay& day : StripMonth(draft_, month)) {
        const int cell = lead + static_cast<int>(static_cast<unsigned>(day.date.day())) - 1;
        const QString text = QString::fromStdString(day.text);
        auto* item = new QTableWidgetItem(QString::number(static_cast<unsigned>(day.date.day())) +
                                          QLatin1Char('\n') + text);
        item->setFlags(Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // The tooltip and the accessible text repeat the day with its month name, and say "nessuna
        // voce" for an empty day, so a screen reader gets the whole day in one phrase.
        QString spoken = QStringLiteral("%1 %2: %3")
                             .arg(static_cast<unsigned>(day.date.day()))
                             .arg(QString::fromStdString(MonthName(day.date.month())))
                             .arg(text.isEmpty() ? QStringLiteral("nessuna voce") : text);
        if (day.variation) {
            QFont bold = table->font();
            bold.setBold(true);
            item->setFont(bold);
            item->setBackground(kVariationGround);
            spoken += QStringLiteral(" (variazione)");
        } else if (day.date == draft_.referenceDay) {
            item->setBackground(kReferenceGround);
            spoken += QStringLiteral(" (il giorno indicato)");
        }
        item->setToolTip(spoken);
        item->setData(Qt::AccessibleTextRole, spoken);
        table->setItem(cell / 7, cell % 7, item);
    }
}
