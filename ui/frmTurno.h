#pragma once
// frmTurno: the rota dialog. It edits a copy of the shift file in use and of its variations
// file (RotaDraft) and writes both into the configuration folder on "Salva"; "Annulla" and
// Esc leave every file as it was.

#include "RotaDraft.h"

#include <QDialog>

#include <optional>

#include <functional>
#include <string>

class QComboBox;
class QDateEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class RotaStrip;

// Asks `question` with the answers "Sì" and "No"; true for "Sì".
using RotaQuestion = std::function<bool(const QString& question)>;

class frmTurno : public QDialog {
    Q_OBJECT
public:
    // Opens the rota of `shiftFile` ("" none) and the variations beside it; `year` is the
    // main window's, where a file of the old form shows its position. `ask` puts the
    // dialog's questions (empty: a message box).
    frmTurno(const std::string& shiftFile, int year, QWidget* parent = nullptr,
             RotaQuestion ask = {});

    const RotaDraft& Draft() const { return draft_; }

    // The event handlers, named after control and event.
    void cmdAggiungiVoce_Click();
    void cmdRimuoviVoce_Click();
    void cmdVoceSu_Click();
    void cmdVoceGiu_Click();
    void cboModello_Click(int index);
    void cmdAggiungiVariazione_Click();
    void cmdRimuoviVariazione_Click();
    void cmdModificaVariazione_Click();
    void cmdSalva_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The variation the form below the list describes; none, after telling why, when it
    // describes none.
    std::optional<ShiftVariation> VariationInForm();
    // A chosen row of the list: its variation in the form, ready to be changed.
    void tblVariazioni_Choose();
    QWidget* BuildEntries();
    QWidget* BuildWhere();
    QWidget* BuildVariations();
    void NameControls();
    void ShowEntries(int currentRow);
    void ShowPositions();
    void ShowPatternChoice();
    void ShowVariations();
    void ShowEntryButtons();
    void EntriesChanged();
    void tblVoci_Changed(QTableWidgetItem* item);
    void dtRiferimento_Change();
    void cboPosizione_Change(int index);
    void MoveEntry(int from, int to);

    RotaDraft draft_;
    RotaQuestion ask_;

    QLabel* lblNota = nullptr;
    QComboBox* cboModello = nullptr;
    QTableWidget* tblVoci = nullptr;
    QPushButton* cmdAggiungiVoce = nullptr;
    QPushButton* cmdRimuoviVoce = nullptr;
    QPushButton* cmdVoceSu = nullptr;
    QPushButton* cmdVoceGiu = nullptr;
    QDateEdit* dtRiferimento = nullptr;
    QComboBox* cboPosizione = nullptr;
    RotaStrip* strip_ = nullptr;
    QTableWidget* tblVariazioni = nullptr;
    QDateEdit* dtVariazioneDal = nullptr;
    QDateEdit* dtVariazioneAl = nullptr;
    QLineEdit* txtVariazione = nullptr;
    QPushButton* cmdAggiungiVariazione = nullptr;
    QPushButton* cmdRimuoviVariazione = nullptr;
    QPushButton* cmdModificaVariazione = nullptr;
    QPushButton* cmdSalva = nullptr;
    QPushButton* cmdAnnulla = nullptr;
};
