// A program whose compiled-in resources are missing (a broken build): the window still opens,
// and the help button tells that the page cannot be shown instead of writing an empty one.

#include "Main.h"
#include "UiTestSupport.h"

#include <QLabel>

// Outside any namespace: the macros declare the resource functions where they stand.
static void UnregisterProgramResources() {
    Q_CLEANUP_RESOURCE(almarion);
}
static void RegisterProgramResources() {
    Q_INIT_RESOURCE(almarion);
}

namespace {

using namespace uitest;

// Unregisters the program's resources for the length of a test.
class MissingResourcesTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        UnregisterProgramResources();
        ASSERT_FALSE(QFile::exists(QStringLiteral(":/Turno_Guida.htm")));
    }
    void TearDown() override {
        RegisterProgramResources();
        UiTest::TearDown();
    }
};

TEST_F(MissingResourcesTest, WindowOpensAndTheHelpButtonTellsThePageIsMissing) {
    frmCalendario window(StandIns());
    window.Form_Load();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());

    window.cmdHelpPrintTurno_Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Impossibile visualizzare le informazioni.");
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(log.opened.empty());
    EXPECT_FALSE(FileExists(TempFolderPath() + "Turno_Guida.htm"));
}

} // namespace
