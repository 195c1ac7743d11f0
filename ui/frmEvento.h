#pragma once
// frmEvento: one of the person's own dates, new or changed: its kind, its description, its
// day, its last day, its times, and for a birthday whether the calendar prints the age.
// "OK" closes it only once the event can be written.

#include "EventsFileEdit.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimeEdit;

class frmEvento : public QDialog {
    Q_OBJECT
public:
    // Shows `event`; a new one when none is given (today, an appointment).
    explicit frmEvento(const std::optional<EditableEvent>& event, QWidget* parent = nullptr);

    // The event as the controls show it (its UID kept).
    EditableEvent Event() const;

    // The event handlers, named after control and event.
    void cboTipo_Click(int index);
    void cmdOK_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowKind();

    std::string uid_;
    bool weeklyUntil_ = false; // "Fino al" as last chosen for a weekly event

    QComboBox* cboTipo = nullptr;
    QLineEdit* txtDescrizione = nullptr;
    QLabel* lblData = nullptr;
    QDateEdit* dtData = nullptr;
    QCheckBox* chkFino = nullptr;
    QDateEdit* dtFine = nullptr;
    QCheckBox* chkOra = nullptr;
    QTimeEdit* timeOra = nullptr;
    QCheckBox* chkOraFine = nullptr;
    QTimeEdit* timeFine = nullptr;
    QCheckBox* chkEta = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdAnnullaEvento = nullptr;
};
