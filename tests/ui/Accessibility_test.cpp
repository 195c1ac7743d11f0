// What a screen reader hears: every control of both windows has an Italian name, the year box
// takes its label's, and the pictures and icon-only buttons say what they are or do.

#include "UiTestSupport.h"
#include "frmAbout.h"
#include "frmEventi.h"
#include "frmEvento.h"
#include "frmTurno.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace uitest;

QString AccessibleText(QWidget* control, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(kind) : QStringLiteral("<none>");
}

// Controls that a person sees or reaches: buttons, boxes, labels and pictures, not the
// layout helpers (lines, frames, the colour buttons' container).
std::vector<QWidget*> NamedControls(QWidget& window) {
    std::vector<QWidget*> controls;
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(child) || qobject_cast<QComboBox*>(child) ||
            qobject_cast<QLabel*>(child)) {
            controls.push_back(child);
        }
    }
    return controls;
}

struct NameCase {
    const char* control;
    const char* name;
    bool describes; // has a description of what it does
};

template <std::size_t N> void ExpectAccessibleTexts(QWidget& window, const NameCase (&cases)[N]) {
    for (const NameCase& c : cases) {
        QWidget* control = window.findChild<QWidget*>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        EXPECT_EQ(AccessibleText(control, QAccessible::Name).toStdString(), c.name) << c.control;
        EXPECT_EQ(AccessibleText(control, QAccessible::Description).isEmpty(), !c.describes)
            << c.control;
    }
}

class AccessibilityTest : public UiTest {};

TEST_F(AccessibilityTest, MainWindowNamesItsYearBoxPicturesAndIconButtons) {
    frmCalendario window(StandIns());
    window.Form_Load();
    const NameCase cases[] = {
        {"cmdHelpPrintTurno", "Guida", true},
        {"cmdInfo", "Informazioni", true},
        {"Image1", "Logo di Almarion", false},
        {"Image3", "Anteprima e stampa", true}, // the printer picture opens the preview
        {"cmdEsporta", "Esporta per il calendario del telefono…", true},
        {"imgSpunta_6", "Segno di spunta", false},
        {"cmdCrea", "Crea calendario pdf", true}, // its tooltip
    };
    ExpectAccessibleTexts(window, cases);
    // The year box is labelled by "Anno di riferimento" through the label relation.
    auto* label = window.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* year = window.findChild<QComboBox*>(QStringLiteral("cboAnno"));
    EXPECT_EQ(label->buddy(), year);
    EXPECT_FALSE(AccessibleText(year, QAccessible::Description).isEmpty());
    QStringList labels;
    for (const auto& [face, relation] :
         QAccessible::queryAccessibleInterface(year)->relations(QAccessible::Label)) {
        labels << face->text(QAccessible::Name);
    }
    EXPECT_EQ(labels, QStringList{QStringLiteral("Anno di riferimento")});
    // The icon-only buttons keep their empty captions and their tooltips.
    auto* info = window.findChild<QPushButton*>(QStringLiteral("cmdInfo"));
    EXPECT_TRUE(info->text().isEmpty());
    EXPECT_EQ(info->toolTip(), QStringLiteral("Informazioni"));
}

TEST_F(AccessibilityTest, InformationWindowNamesItsPicturesAndLinks) {
    frmAbout window(nullptr, [](const std::string&, std::string*) { return true; });
    const NameCase cases[] = {
        {"Image3", "Icona di Almarion", false}, {"imgMail2", "Immagine: posta elettronica", false},
        {"imgsito", "Sito di Almarion", true},  {"lblEmail", kAuthorEmail, true},
        {"cmdChiudi", "Chiudi", true}, // its tooltip
    };
    ExpectAccessibleTexts(window, cases);
}

TEST_F(AccessibilityTest, EveryControlOfBothWindowsHasAName) {
    frmCalendario main(StandIns());
    main.Form_Load();
    frmAbout about(&main, [](const std::string&, std::string*) { return true; });
    for (QWidget* window : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&about)}) {
        for (QWidget* control : NamedControls(*window)) {
            const auto* label = qobject_cast<QLabel*>(control);
            if (label && label->text().isEmpty() && label->pixmap().isNull()) {
                continue; // an empty label (Label4, a tick before its picture) shows nothing
            }
            EXPECT_FALSE(AccessibleText(control, QAccessible::Name).trimmed().isEmpty())
                << control->objectName().toStdString();
        }
    }
}

// The rota dialog's own controls, tables, date boxes and text box included; the pieces Qt
// builds inside them (headers, a combo box's or a date box's text field) are named by Qt.
// The dialog's own controls, tables, date boxes and text boxes included, each with an object
// name and a name for screen readers; the pieces Qt builds inside them (headers, a combo
// box's or a date box's text field) are named by Qt. The count of those checked.
int ExpectEveryControlNamed(QWidget& dialog) {
    const auto insideAnother = [](QWidget* w) {
        for (QWidget* up = w->parentWidget(); up != nullptr; up = up->parentWidget()) {
            if (qobject_cast<QAbstractItemView*>(up) || qobject_cast<QAbstractSpinBox*>(up) ||
                qobject_cast<QComboBox*>(up)) {
                return true;
            }
        }
        return false;
    };
    int checked = 0;
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        const bool named =
            qobject_cast<QAbstractButton*>(control) || qobject_cast<QComboBox*>(control) ||
            qobject_cast<QLabel*>(control) || qobject_cast<QAbstractItemView*>(control) ||
            qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QLineEdit*>(control);
        if (!named || insideAnother(control)) {
            continue;
        }
        ++checked;
        EXPECT_FALSE(control->objectName().isEmpty()) << control->metaObject()->className();
        EXPECT_FALSE(AccessibleText(control, QAccessible::Name).trimmed().isEmpty())
            << control->objectName().toStdString();
    }
    return checked;
}

TEST_F(AccessibilityTest, RotaDialogNamesEveryControlAndItsArrows) {
    frmTurno dialog("", 2027, nullptr, [](const QString&) { return false; });
    EXPECT_GT(ExpectEveryControlNamed(dialog), 20) << "the dialog's controls were found";
    const NameCase cases[] = {
        {"cmdMesePrecedente", "Mese precedente", true}, // its tooltip
        {"cmdMeseSuccessivo", "Mese successivo", true},
        {"dtRiferimento", "Il giorno", false},
        {"cboPosizione", "Ho il turno", false},
        {"tblVoci", "Voci del ciclo", true},
        {"cmdModificaVariazione", "Modifica variazione", true},
    };
    ExpectAccessibleTexts(dialog, cases);
}

TEST_F(AccessibilityTest, EventsDialogAndItsFormNameEveryControl) {
    frmEventi dialog((folder_ / "Eventi.ics").string());
    EXPECT_GE(ExpectEveryControlNamed(dialog), 8) << "the dialog's controls were found";
    frmEvento form(std::nullopt);
    EXPECT_GE(ExpectEveryControlNamed(form), 12) << "the form's controls were found";
    const NameCase cases[] = {
        {"txtDescrizione", "Descrizione", true}, // its example text
        {"dtData", "Data", false},
        {"timeFine", "Ora di fine", false},
        {"chkEta", "Mostra gli anni", true},
    };
    ExpectAccessibleTexts(form, cases);
    frmCalendario main(StandIns());
    main.Form_Load();
    const NameCase mainCases[] = {{"cmdEventi", "Modifica gli eventi personali", true}};
    ExpectAccessibleTexts(main, mainCases);
}

} // namespace
