// The main window and its preview make their calendars through the same request as the
// command-line tool: with the same choices, the same bytes as the tool's recorded calendars
// (tests/identity/calendars.tsv, written by almarion-cli with the same SOURCE_DATE_EPOCH).

#include "UiTestSupport.h"
#include "frmAnteprima.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

using namespace uitest;

// The recorded SHA-256 of the calendar named `name` in the identity table.
std::string RecordedSum(const std::string& name) {
    std::ifstream table(std::string(ALMARION_SOURCE_DIR) + "/tests/identity/calendars.tsv");
    std::string line;
    while (std::getline(table, line)) {
        if (line.rfind(name + "\t", 0) == 0) {
            return line.substr(line.rfind('\t') + 1);
        }
    }
    return {};
}

std::string SumOf(const fs::path& file) {
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(in.readAll(), QCryptographicHash::Sha256).toHex().toStdString();
}

class SameCalendarTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
        savedEpoch_ = epoch ? std::optional<std::string>(epoch) : std::nullopt;
        setenv("SOURCE_DATE_EPOCH", "1800000000", 1); // as check_calendars.sh
    }
    void TearDown() override {
        if (savedEpoch_) {
            setenv("SOURCE_DATE_EPOCH", savedEpoch_->c_str(), 1);
        } else {
            unsetenv("SOURCE_DATE_EPOCH");
        }
        UiTest::TearDown();
    }
    std::optional<std::string> savedEpoch_;
};

TEST_F(SameCalendarTest, WindowAndPreviewWriteTheToolsBytes) {
    if (ProgramFolderHasShiftFile()) {
        GTEST_SKIP() << "the test program's folder holds a Turno.txt";
    }
    const struct {
        const char* recorded; // the tool's calendar with the same choices
        const char* place;    // chosen in the list; "" the fixed table
    } cases[] = {{"2027-start", ""}, {"2027-place-milano", "Milano"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recorded);
        const std::string expected = RecordedSum(c.recorded);
        ASSERT_EQ(expected.size(), 64u);
        MainWindowServices services = StandIns();
        UseRealJob(services, [](const std::string&, std::string*) { return true; });
        frmCalendario window(std::move(services));
        window.Form_Load();
        window.findChild<QComboBox*>(QStringLiteral("cboAnno"))->setEditText("2027");
        if (*c.place != '\0') {
            auto* list = window.findChild<QComboBox*>(QStringLiteral("cboLuogo"));
            const int index = list->findText(QString::fromUtf8(c.place));
            list->setCurrentIndex(index);
            emit list->activated(index);
        }

        window.findChild<QPushButton*>(QStringLiteral("cmdCrea"))->click();
        EXPECT_EQ(SumOf(fs::path(TempFolderPath()) / "Almarion.pdf"), expected);

        window.findChild<QToolButton*>(QStringLiteral("Image3"))->click();
        QSignalSpy shown(window.Preview(), &frmAnteprima::PictureShown);
        ASSERT_TRUE(shown.wait(5000)) << window.Preview()->Problem().toStdString();
        EXPECT_EQ(SumOf(window.Preview()->DocumentPath().toStdString()), expected);
        EXPECT_TRUE(messages.empty());
        window.close();
    }
}

} // namespace
