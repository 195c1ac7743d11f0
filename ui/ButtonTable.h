#pragma once
// A window's buttons made from a table. Each row names the window's member that receives the
// button, its object name, its position in the Tab order, its place in twips, the handler of
// a click, its caption, its tool tip and, for a picture button, the picture and its size.

#include "Controls.h"

#include <QAbstractButton>
#include <QIcon>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

template <typename Window, typename Button> struct ButtonRow {
    Button* Window::*control;
    const char* name;
    int tabIndex;
    QRect twips;
    void (Window::*onClick)();
    const char* caption;
    const char* toolTip = "";
    const char* picture = nullptr;
    int pictureSize = 0;
};

// Focusable controls with their positions in the Tab order.
using TabOrder = std::vector<std::pair<int, QWidget*>>;

// The buttons of `rows`, made, placed, wired to their handlers (the person's clicks only) and
// added to `tabOrder`. Push buttons are pressed by Enter when focused; picture buttons (tool
// buttons) look like their picture until pointed at, and Tab reaches them.
template <typename Window, typename Button, std::size_t N>
void MakeButtons(Window& window, const ButtonRow<Window, Button> (&rows)[N], TabOrder& tabOrder) {
    for (const ButtonRow<Window, Button>& row : rows) {
        auto* button = new Button(&window);
        button->setObjectName(QString::fromLatin1(row.name));
        button->setText(QString::fromUtf8(row.caption));
        if (*row.toolTip != '\0') {
            button->setToolTip(QString::fromUtf8(row.toolTip));
        }
        button->setGeometry(TwipsRect(row.twips));
        if (row.picture != nullptr) {
            button->setIcon(QIcon(QString::fromLatin1(row.picture)));
            button->setIconSize(QSize(row.pictureSize, row.pictureSize));
        }
        if constexpr (std::is_same_v<Button, QPushButton>) {
            button->setAutoDefault(true);
        } else if constexpr (std::is_same_v<Button, QToolButton>) {
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::StrongFocus);
        }
        QObject::connect(button, &QAbstractButton::clicked, &window, row.onClick);
        window.*row.control = button;
        tabOrder.emplace_back(row.tabIndex, button);
    }
}

// Tab goes from control to control by their positions in `order`.
inline void ApplyTabOrder(TabOrder order) {
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1].second, order[i].second);
    }
}
