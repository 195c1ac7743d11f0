#pragma once
// The strip of the rota dialog: two months side by side, each day with the text the calendar
// will print on it, the days of a variation in bold on a coloured ground. "◀" and "▶" move
// it by a month.

#include "RotaDraft.h"

#include <QWidget>

#include <array>
#include <chrono>

class QLabel;
class QPushButton;
class QTableWidget;

class RotaStrip : public QWidget {
    Q_OBJECT
public:
    // Shows `draft`, which must outlive the strip; call Redraw after each change to it.
    explicit RotaStrip(const RotaDraft& draft, QWidget* parent = nullptr);

    // Draws the two months again from the draft.
    void Redraw();
    // Starts the strip at the month of `day` (kept within the usable years) and redraws.
    void ShowMonthOf(std::chrono::year_month_day day);
    std::chrono::year_month FirstMonth() const { return first_; }

    void cmdMesePrecedente_Click();
    void cmdMeseSuccessivo_Click();

private:
    void ShowMonth(int index, std::chrono::year_month month);

    const RotaDraft& draft_;
    std::chrono::year_month first_;
    QPushButton* cmdMesePrecedente = nullptr;
    QPushButton* cmdMeseSuccessivo = nullptr;
    std::array<QLabel*, 2> lblMese{};
    std::array<QTableWidget*, 2> tblMese{};
};
