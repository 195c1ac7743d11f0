#pragma once
// frmEventi: the person's own dates. It edits a copy of the events file (EventsFileDraft):
// the events it understands are added, changed and deleted, the others listed greyed and kept
// as they stand; "Salva" replaces the file whole, "Annulla" and Esc leave it as it was.

#include "EventsFileEdit.h"

#include <QDialog>

#include <functional>
#include <string>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTableWidget;

// What the dialog asks of the desktop; empty members: the real windows.
struct EventsDialogServices {
    // Shows the edit form modally and returns when it closes.
    std::function<void(QDialog& form)> showModal;
    // The .ics file to merge in, "" when none was chosen.
    std::function<QString(QWidget* parent)> chooseFile;
    // Asks `question` with the answers "Sì" and "No"; true for "Sì".
    std::function<bool(const QString& question)> ask;
    // The events file opened for editing (OpenEventsFile).
    std::function<OpenedEventsFile(const std::string& path)> openFile;
};

class frmEventi : public QDialog {
    Q_OBJECT
public:
    // Opens the events file `path` (it need not exist yet).
    explicit frmEventi(std::string path, QWidget* parent = nullptr,
                       EventsDialogServices services = {});

    const EventsFileDraft& Draft() const { return draft_; }

    // The event handlers, named after control and event.
    void cmdAggiungiEvento_Click();
    void cmdModificaEvento_Click();
    void cmdEliminaEvento_Click();
    void cmdAggiungiDaFile_Click();
    void cmdSalva_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowEvents(int currentRow);
    void ShowButtons();

    std::string path_;
    EventsFileDraft draft_;
    bool usable_ = true;
    EventsDialogServices services_;

    QLabel* lblNota = nullptr;
    QTableWidget* tblEventi = nullptr;
    QPushButton* cmdAggiungiEvento = nullptr;
    QPushButton* cmdModificaEvento = nullptr;
    QPushButton* cmdEliminaEvento = nullptr;
    QPushButton* cmdAggiungiDaFile = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdAnnulla = nullptr;
};
