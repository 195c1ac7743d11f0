// The print dialog speaks Italian: every text the person sees there, Qt's own included.

#include "QtTranslations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

// Every text of `root` and its children that a person can read.
QStringList VisibleTexts(QWidget& root) {
    // The list starts with the window title so the dialog's own caption is checked too. Each child
    // is matched against the first type its cast succeeds for, in the order label, button, group
    // box, combo box, tab widget. Widgets of other types add nothing.
    QStringList texts{root.windowTitle()};
    for (QWidget* widget : root.findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            texts << label->text();
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            texts << button->text();
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            texts << group->title();
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            // Every item of a combo box is gathered, not only the current one, so choices the
            // person sees only after opening the list are checked as well.
            for (int index = 0; index < combo->count(); ++index) {
                texts << combo->itemText(index);
            }
        } else if (auto* tabs = qobject_cast<QTabWidget*>(widget)) {
            for (int index = 0; index < tabs->count(); ++index) {
                texts << tabs->tabText(index);
            }
        }
    }
    // Unlabelled widgets give empty strings, and these are dropped so that the emptiness check and
    // the word search below see only real text.
    texts.removeAll(QString());
    return texts;
}

TEST(PrintDialogTexts, NoEnglishWordIsLeft) {
    // An empty problem text means the translations loaded. Otherwise the dialog would be built
    // with Qt's English texts, so the test stops here.
    ASSERT_EQ(LoadQtItalianTranslations(), QString());
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    // These options make the dialog offer page range, collation and page size choices, so their
    // texts are among those checked.
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, 12);
    const QStringList texts = VisibleTexts(dialog);
    // Guards against a pass with nothing checked, since an empty list would let both loops below
    // succeed.
    ASSERT_FALSE(texts.isEmpty());
    // English words a print dialog uses; none may be left in a text the person reads.
    static const QRegularExpression english(
        QStringLiteral("\\b(Pages?|Double|Sided|Printing|Print|Printer|Off|On|Long|Short|side|"
                       "binding|Options|Copies|Collate|Reverse|Colou?r|Grayscale|Properties|"
                       "Cancel|Current|Selection|Odd|Even|All|Output|Settings|Name|Location|"
                       "Type|Preview|Range|Mode|Duplex|None)\\b"));
    // Each offending text is reported on its own, so one run lists every English leftover. Because
    // of the word boundaries, "Long side" fails twice over, while "Stampa fronte-retro" contains
    // none of the words.
    for (const QString& text : texts) {
        EXPECT_FALSE(english.match(text).hasMatch()) << text.toStdString();
    }
    // QStringList::contains compares whole entries, so each Italian text must appear exactly as a
    // complete label, button or item text.
    for (const char* italian : {"Stampa fronte-retro", "Solo fronte", "Rilegatura sul lato lungo",
                                "Rilegatura sul lato corto", "Pagine"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(italian))) << italian;
    }
}

} // namespace
