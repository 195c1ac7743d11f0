// The information window: its texts, its links and the keys that close it.

#include "AlmarionVersion.h"
#include "Controls.h"
#include "UiTestSupport.h"
#include "frmAbout.h"

#include <QPushButton>
#include <QTest>

namespace {

using namespace uitest;

// This is the caption as the label shows it. The mail test strips the "Versione " prefix to get
// the bare version.
const std::string kVersionCaption = "Versione " ALMARION_VERSION;

class InformationWindowTest : public UiTest {
protected:
    frmAbout window{nullptr, [this](const std::string& target, std::string*) {
                        log.opened.push_back(target);
                        return openSucceeds;
                    }};
    bool openSucceeds = true;

    // A missing label yields "<missing>", so the comparison fails with a readable value instead of
    // dereferencing null.
    QString Text(const char* name) const {
        const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<missing>");
    }
};

TEST_F(InformationWindowTest, ShowsTheProgramTextsAndVersion) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Informazioni su..."));
    // The window has a fixed size of 380 by 374 and is flagged as a tool window.
    EXPECT_EQ(window.size(), QSize(380, 374));
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::Tool));
    const std::pair<const char*, std::string> texts[] = {
        {"Label2_0", "Almarion"},
        {"Label2_1", "Almarion"},
        {"lblVersione", kVersionCaption},
        {"Label1", "Programma per la creazione e la stampa di calendari"},
        {"lblEmail", kAuthorEmail},
        {"lblWarning", "Attenzione! Questo programma viene fornito \"as is\" (così com'è) senza "
                       "nessuna garanzia di funzionamento.\r\nL 'autore, in ogni caso, non potrà "
                       "essere ritenuto responsabile per eventuali danni derivati dall'utilizzo "
                       "di questo programma."},
        {"Label4", ""},
        {"Label7", "Per aggiornamenti al programma visita il sito :"},
        {"Label5", "N.B. il programma, per poter funzionare, necessita che nel computer in uso "
                   "sia installato Adobe ® Reader ® o altro programma in grado di visualizzare e "
                   "stampare i file in formato .pdf (Portable Document File)"},
    };
    // Each label text is compared exactly, including the "\r\n" and the spacing inside the
    // warning. The failing label's name is printed.
    for (const auto& [name, text] : texts) {
        EXPECT_EQ(Text(name).toStdString(), text) << name;
    }
    auto* cmdChiudi = window.findChild<QPushButton*>(QStringLiteral("cmdChiudi"));
    ASSERT_NE(cmdChiudi, nullptr);
    EXPECT_EQ(cmdChiudi->text(), QStringLiteral("Chiudi"));
    EXPECT_EQ(cmdChiudi->toolTip(),
              QStringLiteral("Chiude la finestra e ritorna al programma principale"));
    EXPECT_TRUE(cmdChiudi->isDefault());
    // The three clickable controls must carry the same hand cursor as SetControlCursors gives: a
    // bitmap with its hot spot at (11, 1).
    for (const char* name : {"cmdChiudi", "lblEmail", "imgsito"}) {
        const QCursor cursor = window.findChild<QWidget*>(QString::fromLatin1(name))->cursor();
        EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << name;
        EXPECT_EQ(cursor.hotSpot(), QPoint(11, 1)) << name;
    }
}

// A click on the mail label opens one mailto target whose subject carries the version, with spaces
// written as %20. The window then hides.
TEST_F(InformationWindowTest, MailLinkCarriesTheVersionAsSubjectAndCloses) {
    window.show();
    auto* lblEmail = window.findChild<ClickLabel*>(QStringLiteral("lblEmail"));
    QTest::mouseClick(lblEmail, Qt::LeftButton);
    EXPECT_EQ(log.opened,
              std::vector<std::string>{std::string("mailto:") + kAuthorEmail +
                                       "?Subject=Almarion%20-%20Versione%20" +
                                       kVersionCaption.substr(std::string("Versione ").size())});
    EXPECT_FALSE(window.isVisible());
}

// The opener reports failure here, yet it is still called once with the site and the window still
// closes.
TEST_F(InformationWindowTest, SiteLinkClosesEvenWhenNothingOpens) {
    openSucceeds = false;
    window.show();
    QTest::mouseClick(window.findChild<ClickLabel*>(QStringLiteral("imgsito")), Qt::LeftButton);
    EXPECT_EQ(log.opened, std::vector<std::string>{kWebSite});
    EXPECT_FALSE(window.isVisible());
}

// Each of the three keys is sent to each of three receivers: the window itself, a label and the
// button. That is nine shows, and each must end hidden.
TEST_F(InformationWindowTest, EscAndEnterCloseItFromAnywhere) {
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        for (const char* target : {"frmAbout", "lblWarning", "cmdChiudi"}) {
            window.show();
            // The window is not its own child, so it is matched by its object name instead of
            // findChild.
            QWidget* receiver = window.objectName() == QLatin1String(target)
                                    ? &window
                                    : window.findChild<QWidget*>(QString::fromLatin1(target));
            QTest::keyClick(receiver, key);
            EXPECT_FALSE(window.isVisible()) << target << " key " << key;
        }
    }
    // Closing by key must never open a link.
    EXPECT_TRUE(log.opened.empty());
}

} // namespace
