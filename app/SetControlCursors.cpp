/*
 * Gives the clickable controls of a window the program's hand cursor.
 */
#include "SetControlCursors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

QCursor HandCursor() {
    return QCursor(QPixmap(QStringLiteral(":/images/hand.png")), 11, 1);
}

void SetControlCursors(QWidget* window) {
    const QCursor hand = HandCursor();
    // findChildren searches recursively, so controls inside nested frames also get the cursor.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (qobject_cast<QCheckBox*>(control) || qobject_cast<QComboBox*>(control) ||
            qobject_cast<QRadioButton*>(control) || qobject_cast<QPushButton*>(control)) {
            control->setCursor(hand);
        }
    }
}
