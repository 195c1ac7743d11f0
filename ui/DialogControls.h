#pragma once
// Pieces the program's dialogs (the rota, the events and their form) build themselves from:
// dates between Qt and the calendar, named buttons and date boxes, the Sì/No question, the
// Enter key.

#include <QDate>
#include <QString>

#include <chrono>
#include <functional>

class QDateEdit;
class QKeyEvent;
class QPushButton;
class QWidget;

// How the dialogs show a date: "02/08/2027".
inline const QString kDialogDateFormat = QStringLiteral("dd/MM/yyyy");

std::chrono::year_month_day DayOf(const QDate& date);
QDate DateOf(std::chrono::year_month_day day);

// A push button with its object name and tool tip.
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption,
                        const QString& toolTip);

// A date box with its object and accessible names: a calendar to pick from, the dialogs'
// date format, the years the calendar can print.
QDateEdit* MakeDateEdit(QWidget* parent, const char* name, const QString& accessibleName);

// A question answered "Sì" or "No" ("No" the default); true for "Sì".
bool AskYesNo(QWidget* parent, const QString& question);

// Enter (either key) in a dialog without a default button, so that Enter never saves by
// accident: it presses the focused push button, or else does `otherwise` with the focused
// widget. True, with the event taken, when `event` is Enter.
bool TakeEnter(QWidget& dialog, QKeyEvent* event,
               const std::function<void(QWidget* focused)>& otherwise);
