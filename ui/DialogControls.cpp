/*
 * Builds the small pieces the dialogs share: conversion between QDate and std::chrono days, named
 * buttons and date boxes, an Italian Sì/No question, and Enter handling. Each builder creates its
 * widget with `parent`, so Qt's parent-child tree owns it.
 */
#include "DialogControls.h"

#include "DayNumbering.h"
#include "Main.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

namespace chr = std::chrono;

chr::year_month_day DayOf(const QDate& date) {
    // Composed with chrono's operator/ and never checked, so a caller that needs a real day should
    // test ok() on the result.
    return chr::year{date.year()} / date.month() / date.day();
}

QDate DateOf(chr::year_month_day day) {
    // Chrono keeps the month and day as unsigned, so they pass through unsigned before int;
    // 2027/August/2 gives QDate(2027, 8, 2).
    return QDate(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                 static_cast<int>(static_cast<unsigned>(day.day())));
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& toolTip) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(toolTip);
    return button;
}

QDateEdit* MakeDateEdit(QWidget* parent, const char* name, const QString& accessibleName) {
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setAccessibleName(accessibleName);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(kDialogDateFormat);
    // Picking is limited to the span from 1 January of kFirstUsableYear to 31 December of
    // kLastUsableYear.
    edit->setDateRange(QDate(kFirstUsableYear, 1, 1), QDate(kLastUsableYear, 12, 31));
    return edit;
}

bool AskYesNo(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, QString::fromUtf8(kProgramTitle), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    // The labels are set here, so the question reads in Italian whatever Qt's own translations
    // say.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Sì"));
    box.button(QMessageBox::No)->setText(QStringLiteral("No"));
    // Enter answers No unless Sì has the focus, and any result other than Yes counts as No,
    // closing the box included.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

bool TakeEnter(QWidget& dialog, QKeyEvent* event,
               const std::function<void(QWidget* focused)>& otherwise) {
    // Other keys return false untouched, so the caller's usual key handling goes on.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
        return false;
    }
    QWidget* focused = dialog.focusWidget();
    // With no focused widget, qobject_cast gives null and `otherwise` receives null.
    if (auto* button = qobject_cast<QPushButton*>(focused)) {
        button->click();
    } else {
        otherwise(focused);
    }
    // Accepting keeps the key press from reaching the dialog's own Enter handling.
    event->accept();
    return true;
}
