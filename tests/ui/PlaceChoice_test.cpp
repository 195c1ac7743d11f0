// The sun box's place in the main window: where the list stands, what it offers, how the
// choice reaches the job and is remembered, and a settings file that cannot be used.

#include "Controls.h"
#include "Places.h"
#include "ProgramSettings.h"
#include "UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

namespace {

using namespace uitest;

class PlaceChoiceTest : public UiTest {
protected:
    std::unique_ptr<frmCalendario> Load() {
        auto window = std::make_unique<frmCalendario>(StandIns());
        window->Form_Load();
        return window;
    }
    fs::path SettingsFile() const { return folder_ / "config" / "almarion" / "almarion.conf"; }
    void WriteSettings(const std::string& bytes) {
        fs::create_directories(SettingsFile().parent_path());
        std::ofstream(SettingsFile(), std::ios::binary) << bytes;
    }
    static QComboBox* PlaceList(QWidget& window) {
        return window.findChild<QComboBox*>(QStringLiteral("cboLuogo"));
    }
    // Chooses entry `text` as a person does, with the keyboard on the focused list.
    static void Choose(QComboBox* list, const QString& text) {
        const int index = list->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
};

// The list and its label lie in the free space right of "Stampa effemeridi solari e lunari"
// (x 4440 to 6450, y 4720 to 5400 twips) and cover no other control.
TEST_F(PlaceChoiceTest, ListStandsInTheFreeSpaceAndCoversNothing) {
    const auto window = Load();
    QComboBox* list = PlaceList(*window);
    ASSERT_NE(list, nullptr);
    auto* label = window->findChild<QLabel*>(QStringLiteral("lblLuogo"));
    ASSERT_NE(label, nullptr);
    const QRect free = TwipsRect(4440, 4720, 6450 - 4440, 5400 - 4720);
    for (QWidget* mine : {static_cast<QWidget*>(list), static_cast<QWidget*>(label)}) {
        EXPECT_TRUE(free.contains(mine->geometry())) << mine->objectName().toStdString();
        for (QWidget* other : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other == list || other == label || !other->isVisible()) {
                continue;
            }
            EXPECT_FALSE(other->geometry().intersects(mine->geometry()))
                << mine->objectName().toStdString() << " covers "
                << other->objectName().toStdString();
        }
    }
    EXPECT_EQ(label->text(), "Alba e tramonto:");
    EXPECT_EQ(list->count(), static_cast<int>(ItalianProvincialCapitals().size()) + 1);
    EXPECT_EQ(list->itemText(0), "Tabella fissa");
    EXPECT_EQ(list->currentIndex(), 0);
    EXPECT_NE(list->findText(QStringLiteral("Forlì")), -1);
    EXPECT_FALSE(list->toolTip().isEmpty());
    EXPECT_FALSE(list->accessibleName().isEmpty());
    EXPECT_TRUE(messages.empty());
}

TEST_F(PlaceChoiceTest, ChoiceReachesTheJobAndIsRememberedBetweenRuns) {
    {
        const auto window = Load();
        window->findChild<QComboBox*>(QStringLiteral("cboAnno"))
            ->setEditText(QStringLiteral("2027"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdCrea")),
                          Qt::LeftButton);
        Choose(PlaceList(*window), QStringLiteral("Forlì"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdCrea")),
                          Qt::LeftButton);
    }
    EXPECT_EQ(log.places, (std::vector<std::string>{"", "Forlì"}));
    EXPECT_NE(ReadFile(SettingsFile()).find("luogo="), std::string::npos);
    {
        const auto window = Load();
        EXPECT_EQ(PlaceList(*window)->currentText(), "Forlì");
        ASSERT_TRUE(window->ChosenPlace());
        EXPECT_EQ(window->ChosenPlace()->name, "Forlì");
        Choose(PlaceList(*window), QStringLiteral("Tabella fissa"));
        EXPECT_FALSE(window->ChosenPlace());
    }
    const auto window = Load();
    EXPECT_EQ(PlaceList(*window)->currentIndex(), 0);
    EXPECT_TRUE(messages.empty());
}

// A settings file that is not one, or names no built-in place: a message box, the fixed table,
// and the window goes on.
TEST_F(PlaceChoiceTest, UnusableSettingsFileGivesAMessageAndTheFixedTable) {
    const std::string kFiles[] = {
        "[sole]\nluogo=Atlantide\n",
        "[sole]\nluogo=\"\\xff\\xfe\n",
        std::string("\0\xff\xfe[sole\n\x01luogo=Milano=\n", 24) + std::string(3000, '\xff'),
    };
    for (const std::string& bytes : kFiles) {
        messages.clear();
        WriteSettings(bytes);
        const auto window = Load();
        EXPECT_EQ(PlaceList(*window)->currentIndex(), 0);
        EXPECT_FALSE(window->ChosenPlace());
        ASSERT_EQ(messages.size(), 1u) << bytes.substr(0, 20);
        EXPECT_NE(messages[0].text.find("almarion.conf"), std::string::npos);
        if (bytes.starts_with("[sole]\nluogo=Atlantide")) {
            EXPECT_NE(messages[0].text.find("Atlantide"), std::string::npos);
            EXPECT_NE(messages[0].text.find("tabella fissa"), std::string::npos);
        }
    }
}

// A settings file that cannot be read: a folder in its place (which stops root as well), a
// FIFO without a writer, a link to /dev/zero, a file over 1 MiB. The window starts at once, a
// message box names the file and why, choosing a place or the saints tells that it is not
// remembered, and the path is left as it was: never opened again, never written.
TEST_F(PlaceChoiceTest, UnreadableSettingsFileGivesAMessageAndTheFixedTable) {
    const std::string large = "[sole]\nluogo=Milano\n" + std::string(1 << 20, ';');
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* cause;
    } cases[] = {
        {"folder", [](const fs::path& file) { fs::create_directories(file); },
         "il percorso è una cartella"},
        {"FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
         "non è un file normale"},
        {"link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); },
         "non è un file normale"},
        {"over 1 MiB", [&](const fs::path&) { WriteSettings(large); }, "file troppo grande"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(SettingsFile());
        fs::create_directories(SettingsFile().parent_path());
        c.make(SettingsFile());
        const fs::file_status before = fs::symlink_status(SettingsFile());
        messages.clear();
        const auto window = Load();
        EXPECT_EQ(PlaceList(*window)->currentIndex(), 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Il file delle impostazioni " + SettingsFile().string() +
                                        " non è leggibile (" + c.cause +
                                        "): si usano le scelte predefinite.");
        messages.clear();
        Choose(PlaceList(*window), QStringLiteral("Palermo"));
        ASSERT_TRUE(window->ChosenPlace());
        EXPECT_EQ(window->ChosenPlace()->name, "Palermo"); // used now, though not remembered
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find("almarion.conf"), std::string::npos);
        EXPECT_NE(messages[0].text.find("non sarà ricordata"), std::string::npos);
        // So is the saints' choice, used now as well.
        messages.clear();
        window->findChild<QCheckBox*>(QStringLiteral("chkSanti"))->click();
        EXPECT_TRUE(SharedCalendarOptions().chkSanti);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_NE(messages[0].text.find("la scelta del santo del giorno non sarà ricordata"),
                  std::string::npos)
            << messages[0].text;
        SharedCalendarOptions().chkSanti = false;
        EXPECT_EQ(fs::symlink_status(SettingsFile()).type(), before.type());
        if (fs::is_regular_file(before)) {
            EXPECT_EQ(ReadFile(SettingsFile()), large);
        }
        const fs::directory_iterator folder(SettingsFile().parent_path());
        EXPECT_EQ(std::distance(fs::begin(folder), fs::end(folder)), 1) << "nothing written";
    }
}

} // namespace
