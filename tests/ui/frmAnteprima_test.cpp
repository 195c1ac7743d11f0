// The preview window: its pictures against poppler's rendering of the same PDF, following the
// options and the year, the keys, the remembered size and month, printing and its failures.

#include "CalendarPrinter.h"
#include "PrintService.h"
#include "ProgramSettings.h"
#include "UiTestSupport.h"
#include "YearText.h"
#include "frmAnteprima.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace uitest;

// Result of Compare. Both fields take their worst values, 255 and 1, when the two pictures cannot
// be compared at all, so any threshold a test checks then fails.
struct PixelDifference {
    double mean = 0;     // mean absolute difference per channel, 0 .. 255
    double farShare = 0; // share of pixels with a channel more than 64 apart
};

// Pixels compared after a 4 x 4 averaging: the two renderers substitute the unembedded Arial
// differently and antialias differently, which moves single pixels but not lines, boxes,
// numbers or the place of a text.
PixelDifference Compare(const QImage& a, const QImage& b) {
    // Converting to RGB32 first lets the loop below read every scan line as an array of QRgb. The
    // smooth scaling to a quarter of each side averages blocks of about 4 x 4 pixels: a 420 x 600
    // picture becomes 105 x 150.
    const auto coarse = [](const QImage& image) {
        return image.convertToFormat(QImage::Format_RGB32)
            .scaled(image.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    const QImage x = coarse(a);
    const QImage y = coarse(b);
    PixelDifference result;
    // Different sizes or a null picture count as fully different, rather than comparing rows that
    // do not line up. If only the second picture is null, its size differs, so this branch catches
    // it too.
    if (x.size() != y.size() || x.isNull()) {
        result.mean = 255;
        result.farShare = 1;
        return result;
    }
    double sum = 0;
    long far = 0;
    for (int row = 0; row < x.height(); ++row) {
        // Reading a row as QRgb values relies on both images having been converted to Format_RGB32
        // by coarse.
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = std::abs(qRed(p[col]) - qRed(q[col]));
            const int dg = std::abs(qGreen(p[col]) - qGreen(q[col]));
            const int db = std::abs(qBlue(p[col]) - qBlue(q[col]));
            // The sum adds all three channels, so dividing by 3 * pixels gives the mean per
            // channel. A pixel counts once in far however many of its channels pass 64. A pixel
            // that differs by (70, 10, 0) adds 80 to sum and 1 to far.
            sum += dr + dg + db;
            far += std::max({dr, dg, db}) > 64 ? 1 : 0;
        }
    }
    // The pixel count is taken as a double so that both divisions below are floating point, not
    // integer division.
    const double pixels = double(x.width()) * x.height();
    result.mean = sum / (3 * pixels);
    result.farShare = far / pixels;
    return result;
}

// Poppler's picture of page `page` (1-based) of `pdf` at exactly `size` pixels.
QImage Pdftoppm(const QString& pdf, int page, const QSize& size, const fs::path& folder) {
    // With -singlefile, pdftoppm writes exactly stem plus .png. The page number in the stem keeps
    // pictures of different pages apart within one folder.
    const fs::path stem = folder / ("poppler-" + std::to_string(page));
    // Giving both -scale-to-x and -scale-to-y makes the output exactly the requested size. Compare
    // needs that, or it treats the pictures as entirely different.
    const std::string command =
        "pdftoppm -png -singlefile -f " + std::to_string(page) + " -l " + std::to_string(page) +
        " -scale-to-x " + std::to_string(size.width()) + " -scale-to-y " +
        std::to_string(size.height()) + " '" + pdf.toStdString() + "' '" + stem.string() + "'";
    // Any nonzero exit status, including a missing pdftoppm, gives a null image. Callers check
    // isNull so that the failing page is named.
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    return QImage(QString::fromStdString(stem.string() + ".png"));
}

// The fixture's window reads its request from inputs through the services. A test changes inputs
// and then calls InputsChanged to get a new picture.
class PreviewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Each test starts from a 2027 request with the start-up options switched on. Resetting
        // inputs later stands for a year that cannot be used.
        inputs.emplace();
        inputs->year = 2027;
        inputs->options.emplace();
        SwitchOnStartUpOptions(*inputs->options);
    }

    PreviewServices Services() {
        // The lambda returns inputs by value each time it is called, so the window gets whatever
        // the test has set just before it asks.
        PreviewServices services = DefaultPreviewServices([this] { return inputs; });
        // An empty string means a printer is available. With printers false, this reason is what
        // the print button's message must end with.
        services.printerListProblem = [this] {
            return printers ? std::string() : std::string("non è installata alcuna stampante");
        };
        return services;
    }

    // A shown preview with its first picture.
    std::unique_ptr<frmAnteprima> Open(QSize size = QSize(420, 600)) {
        // The spy is made before show, so a picture that arrives while the window is being shown
        // is counted. A failed wait is reported with the window's Problem text.
        auto preview = std::make_unique<frmAnteprima>(Services());
        preview->resize(size);
        QSignalSpy shown(preview.get(), &frmAnteprima::PictureShown);
        preview->show();
        EXPECT_TRUE(shown.wait(5000)) << preview->Problem().toStdString();
        return preview;
    }

    // Waits for the next picture after `action`.
    static bool NextPicture(frmAnteprima& preview, const std::function<void()>& action) {
        // The spy exists before action runs. wait then runs the event loop for up to five seconds
        // for the picture that action causes.
        QSignalSpy shown(&preview, &frmAnteprima::PictureShown);
        action();
        return shown.wait(5000);
    }

    std::optional<CalendarRequest> inputs; // the window's request; none: no usable year
    // printerListProblem reads this flag each time it is asked, so a test sets it before pressing
    // print.
    bool printers = true;
};

TEST_F(PreviewTest, EveryMonthIsPopplersPictureOfTheSamePage) {
    const auto preview = Open();
    // DocumentPath names the PDF the window drew from, and poppler renders that same file, so both
    // pictures come from one document.
    ASSERT_FALSE(preview->Picture().isNull());
    // In device pixels: twice the window's size under QT_SCALE_FACTOR=2.
    EXPECT_GT(preview->Picture().width(), 300 * preview->devicePixelRatioF());
    // The preview writes its own file, apart from the created calendar, which
    // NeverWritesOverTheCreatedCalendarNorInTheWorkingFolder checks is left alone.
    EXPECT_EQ(fs::path(preview->DocumentPath().toStdString()).filename(), "Anteprima.pdf");
    for (int month = 1; month <= 12; ++month) {
        // Month 1 is already shown after Open. Every later month waits for its own picture first,
        // or Picture would still hold the previous page.
        if (month > 1) {
            ASSERT_TRUE(NextPicture(*preview, [&] { preview->SetMonth(month); })) << month;
        }
        const QImage picture = preview->Picture();
        // Poppler renders at the picture's exact pixel size so that Compare can line the two up.
        const QImage poppler = Pdftoppm(preview->DocumentPath(), month, picture.size(), folder_);
        ASSERT_FALSE(poppler.isNull()) << "pdftoppm failed for month " << month;
        const PixelDifference difference = Compare(picture, poppler);
        // A mean below 5 of 255 and under 0.8% far pixels allow for the font and antialiasing
        // differences described at Compare.
        EXPECT_LT(difference.mean, 5.0) << "month " << month;
        EXPECT_LT(difference.farShare, 0.008) << "month " << month;
        // And not merely similar to any page: the next month's page is clearly different.
        if (month < 12) {
            const QImage other =
                Pdftoppm(preview->DocumentPath(), month + 1, picture.size(), folder_);
            // The next month must exceed 1.5% far pixels. The gap between 0.008 for a match and
            // 0.015 for a miss shows the thresholds above can tell pages apart.
            EXPECT_GT(Compare(picture, other).farShare, 0.015) << month;
        }
    }
}

TEST_F(PreviewTest, OptionsAndYearChangeThePicture) {
    const auto preview = Open();
    QImage before = preview->Picture();
    // Each change builds on the state the one before left. So every step must differ from the
    // picture just before it. The fourth step turns colour back on with blue text, after colour
    // printing was switched off.
    const std::vector<std::function<void(CalendarRequest&)>> changes = {
        [](CalendarRequest& i) { i.options->chkPrintColor = false; },
        [](CalendarRequest& i) { i.options->chkPrintMese_P_S = false; },
        [](CalendarRequest& i) { i.options->chkTesto3D = false; },
        [](CalendarRequest& i) {
            i.options->TextColor = kBlueTextColor;
            i.options->chkPrintColor = true;
        },
        [](CalendarRequest& i) { i.year = 2028; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i](*inputs);
        // InputsChanged is how the window learns that the shared request changed. Without it no
        // new picture comes and NextPicture fails.
        ASSERT_TRUE(NextPicture(*preview, [&] { preview->InputsChanged(); })) << i;
        // The mean threshold of 0.05 is small but above zero, because a colour or 3D-text change
        // touches few pixels after the 4 x 4 averaging.
        EXPECT_GT(Compare(before, preview->Picture()).mean, 0.05) << "change " << i;
        before = preview->Picture();
    }
}

TEST_F(PreviewTest, NeverWritesOverTheCreatedCalendarNorInTheWorkingFolder) {
    const fs::path created = fs::path(TempFolderPath()) / "Almarion.pdf";
    // Known text in the created calendar's place shows that opening the preview neither draws into
    // that file nor replaces it.
    std::ofstream(created) << "the person's calendar";
    const auto preview = Open();
    EXPECT_EQ(ReadFile(created), "the person's calendar");

    // An unusable temporary folder: said in the window, nothing written anywhere else.
    PreviewServices services = Services();
    // tempFolder reports failure with an empty path and a reason through the pointer. The window
    // puts its own sentence before that reason.
    services.tempFolder = [](std::string* problem) {
        *problem = "La cartella temporanea /tmp/almarion-0 non è utilizzabile: appartiene a un "
                   "altro utente.";
        return std::string();
    };
    const fs::path working = fs::current_path();
    // Existence is compared before and after, rather than expecting no file, because the working
    // folder may already hold one.
    const bool hadFile = fs::exists(working / "Anteprima.pdf");
    frmAnteprima broken(services);
    broken.show();
    // The failure brings no PictureShown to wait for, so the test lets the event loop run briefly
    // instead.
    QTest::qWait(50);
    EXPECT_EQ(broken.Problem().toStdString(),
              "Anteprima non disponibile. La cartella temporanea /tmp/almarion-0 non è "
              "utilizzabile: appartiene a un altro utente.");
    EXPECT_EQ(fs::exists(working / "Anteprima.pdf"), hadFile);
    EXPECT_TRUE(broken.Picture().isNull());
}

TEST_F(PreviewTest, BadYearIsSaidAndThePictureStays) {
    const auto preview = Open();
    // No request means no usable year. The window must report it but keep showing the last good
    // picture.
    inputs.reset();
    preview->InputsChanged();
    QTest::qWait(50);
    EXPECT_EQ(preview->Problem().toStdString(), BadYearText());
    EXPECT_FALSE(preview->Picture().isNull());
}

TEST_F(PreviewTest, KeysAndArrowsChooseTheMonth) {
    const auto preview = Open();
    struct Step {
        std::function<void()> act;
        int month;
    };
    QWidget* window = preview.get();
    auto* next = preview->findChild<QToolButton*>(QStringLiteral("cmdMeseSuccessivo"));
    auto* list = preview->findChild<QComboBox*>(QStringLiteral("cboMese"));
    ASSERT_NE(next, nullptr);
    ASSERT_NE(list, nullptr);
    // The steps run in order, and each expected month depends on the one before. PageDown at 12
    // stays 12. PageUp from 12 gives 11. Home and then the next button give 2. Index 6 is month 7
    // because the list counts from zero.
    const std::vector<Step> steps = {
        {[&] { QTest::keyClick(window, Qt::Key_PageDown); }, 2},
        {[&] { QTest::keyClick(window, Qt::Key_End); }, 12},
        {[&] { QTest::keyClick(window, Qt::Key_PageDown); }, 12},
        {[&] { QTest::keyClick(window, Qt::Key_PageUp); }, 11},
        {[&] { QTest::keyClick(window, Qt::Key_Home); }, 1},
        {[&] { next->click(); }, 2},
        {[&] { list->setCurrentIndex(6); }, 7},
    };
    for (const Step& step : steps) {
        step.act();
        // Month is read right after each action, so the choice must take effect at once, before
        // any new picture is drawn.
        EXPECT_EQ(preview->Month(), step.month);
    }
    EXPECT_EQ(list->itemText(0), QStringLiteral("Gennaio"));
    EXPECT_EQ(list->count(), 12);
    // Every control that Tab can reach must carry an accessible name. The object name in the
    // failure output tells which control lacks one.
    for (QWidget* control : preview->findChildren<QWidget*>()) {
        if (control->focusPolicy() & Qt::TabFocus) {
            EXPECT_FALSE(control->accessibleName().isEmpty())
                << control->objectName().toStdString();
        }
    }
}

TEST_F(PreviewTest, RemembersSizeMonthAndZoom) {
    {
        const auto preview = Open(QSize(500, 700));
        preview->SetMonth(5);
        preview->SetZoom(frmAnteprima::Zoom::PageWidth);
        preview->close();
    }
    // The window is built but never shown. Month, size and zoom must already be restored by the
    // constructor.
    frmAnteprima again(Services());
    EXPECT_EQ(again.Month(), 5);
    EXPECT_EQ(again.size(), QSize(500, 700));
    EXPECT_EQ(again.ZoomMode(), frmAnteprima::Zoom::PageWidth);
}

TEST_F(PreviewTest, ZoomToWidthFillsTheWidthAndHugeWindowsStayBounded) {
    const auto preview = Open(QSize(600, 400));
    const int fitHeight = preview->Picture().height();
    ASSERT_TRUE(NextPicture(*preview, [&] { preview->SetZoom(frmAnteprima::Zoom::PageWidth); }));
    // A wide, short window fits a short picture of the page. Page width instead makes the page as
    // wide as the window, so the picture grows to more than twice the height.
    EXPECT_GT(preview->Picture().height(), fitHeight * 2);
    // In a huge window the picture stays bounded between 1000 and 6000 pixels high, rather than
    // following the window's width.
    ASSERT_TRUE(NextPicture(*preview, [&] { preview->resize(7000, 7000); }));
    EXPECT_LE(preview->Picture().height(), 6000);
    EXPECT_GT(preview->Picture().height(), 1000);
}

TEST_F(PreviewTest, NoPrinterIsSaidInItalian) {
    printers = false;
    const auto preview = Open();
    // The print button asks printerListProblem first. With no printer it shows exactly one message
    // built from the reason and starts no print.
    preview->cmdStampa_Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              "Nessuna stampante disponibile: non è installata alcuna stampante.");
    EXPECT_FALSE(preview->Printing());
}

// What stops a print before any page is made is said, and nothing is printed.
TEST_F(PreviewTest, PrintProblemsAreSaidAndNothingPrints) {
    struct Case {
        const char* name;
        // spoil breaks either the services or the request before the window is built from them.
        std::function<void(PreviewServices&, std::optional<CalendarRequest>&)> spoil;
        const char* said;
    };
    const Case cases[] = {
        {"unusable temporary folder",
         [](PreviewServices& s, std::optional<CalendarRequest>&) {
             s.tempFolder = [](std::string* problem) {
                 *problem = "La cartella temporanea /tmp/almarion-0 non è utilizzabile: non è "
                            "una cartella.";
                 return std::string();
             };
         },
         "Impossibile stampare. La cartella temporanea /tmp/almarion-0 non è utilizzabile: non "
         "è una cartella."},
        {"bad year", [](PreviewServices&, std::optional<CalendarRequest>& i) { i.reset(); },
         "Anno non valido"},
    };
    for (const Case& c : cases) {
        messages.clear();
        // inputs is the fixture's shared request, so it is saved and restored around each case.
        // This keeps one case's change from reaching the next.
        const std::optional<CalendarRequest> saved = inputs;
        PreviewServices services = Services();
        c.spoil(services, inputs);
        // The window is never shown, so PrintMonths itself must find the folder or year problem,
        // not a preview drawn earlier.
        frmAnteprima preview(services);
        const fs::path out = folder_ / "never.pdf";
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(out.string()));
        QSignalSpy finished(&preview, &frmAnteprima::PrintFinished);
        // Months 1 to 3. The signal count is checked without waiting, so PrintFinished must come
        // before PrintMonths returns, with 0 pages printed.
        preview.PrintMonths(std::move(printer), 1, 3);
        ASSERT_EQ(finished.count(), 1) << c.name;
        EXPECT_EQ(finished.at(0).at(0).toInt(), 0) << c.name;
        ASSERT_EQ(messages.size(), 1u) << c.name;
        // The message only has to contain the reason, which may sit inside a longer sentence.
        EXPECT_NE(messages[0].text.find(c.said), std::string::npos) << messages[0].text;
        EXPECT_FALSE(preview.Printing()) << c.name;
        // The output file must not exist: the failure stops the print before any page is made.
        EXPECT_FALSE(fs::exists(out)) << c.name;
        inputs = saved;
    }
}

// Printing to a PDF file: the months chosen, A4, each the calendar's page.
TEST_F(PreviewTest, PrintsTheChosenMonthsAtActualSize) {
    const auto preview = Open();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PrepareCalendarPrinter(*printer);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(150);
    const fs::path out = folder_ / "printed.pdf";
    printer->setOutputFileName(QString::fromStdString(out.string()));
    QSignalSpy finished(preview.get(), &frmAnteprima::PrintFinished);
    // Months 2 to 4 inclusive, so three pages. Printing is true right after the call, so the pages
    // are made after PrintMonths returns.
    preview->PrintMonths(std::move(printer), 2, 4);
    EXPECT_TRUE(preview->Printing());
    // A second print while one runs is refused with a message, not queued.
    preview->PrintMonths(std::make_unique<QPrinter>(), 1, 1);
    ASSERT_TRUE(finished.wait(30000));
    // The first argument is the number of pages printed. The second is an error text, empty on
    // success.
    EXPECT_EQ(finished.at(0).at(0).toInt(), 3);
    EXPECT_EQ(finished.at(0).at(1).toString(), QString());
    EXPECT_FALSE(preview->Printing());

    // pdfinfo's output goes to a file in folder_, which is then searched for three pages and the
    // A4 paper name.
    const std::string info =
        "pdfinfo '" + out.string() + "' > '" + (folder_ / "info").string() + "'";
    ASSERT_EQ(std::system(info.c_str()), 0);
    const std::string text = ReadFile(folder_ / "info");
    // The run of spaces follows pdfinfo's aligned value column.
    EXPECT_NE(text.find("Pages:           3\n"), std::string::npos) << text;
    EXPECT_NE(text.find("(A4)"), std::string::npos) << text;

    // The printed February is the calendar's February.
    const QSize size(620, 877);
    const QImage printed = Pdftoppm(QString::fromStdString(out.string()), 1, size, folder_);
    // Page 1 of the printed file is February, so it is set against page 2 of the calendar in the
    // temporary folder. kPrintFileName is appended directly because TempFolderPath ends with a
    // separator.
    const QImage calendar = Pdftoppm(QString::fromStdString(TempFolderPath() + kPrintFileName), 2,
                                     size, folder_ / "..");
    const PixelDifference difference = Compare(printed, calendar);
    // The limits are a little looser than in the preview test, since the printed page goes through
    // QPrinter at 150 dots per inch.
    EXPECT_LT(difference.mean, 6.0);
    EXPECT_LT(difference.farShare, 0.01); // another month differs in about 0.03
}

} // namespace

namespace {

using namespace uitest;

class MainWindowPreviewTest : public UiTest {};

// The printer picture opens the preview, which follows the window's own controls.
TEST_F(MainWindowPreviewTest, PrinterPictureOpensAPreviewThatFollowsTheWindow) {
    // A shift file makes chkTurno clickable, which the loop of clicks below needs.
    AddShiftFile();
    frmCalendario window(StandIns());
    window.Form_Load();
    auto* image3 = window.findChild<QToolButton*>(QStringLiteral("Image3"));
    ASSERT_NE(image3, nullptr);
    // The expected geometry is the design's twip position and size divided by 15, the same scale
    // the title labels' two-twip gap uses.
    EXPECT_EQ(image3->geometry(), QRect(3840 / 15, 6675 / 15, 480 / 15, 480 / 15));
    EXPECT_FALSE(image3->accessibleName().isEmpty());
    EXPECT_FALSE(image3->toolTip().isEmpty());
    // In the tab order after the design's controls, the events box and its button.
    EXPECT_EQ(window.findChild<QCheckBox*>(QStringLiteral("chkEventi"))
                  ->nextInFocusChain()
                  ->nextInFocusChain(),
              image3);

    // Clicking the picture opens the preview. Preview hands it to the test so it can wait on the
    // preview's signals.
    image3->click();
    frmAnteprima* preview = window.Preview();
    ASSERT_NE(preview, nullptr);
    QSignalSpy shown(preview, &frmAnteprima::PictureShown);
    ASSERT_TRUE(shown.wait(5000)) << preview->Problem().toStdString();
    const QImage first = preview->Picture();

    struct Click {
        const char* control;
        bool changesPicture;
    };
    // Each box changes the options the preview reads, so a new picture must follow without the
    // test calling InputsChanged.
    const Click clicks[] = {{"chkTesto3D", true}, {"chkPrintColor", true}, {"chkTurno", true}};
    QImage before = first;
    for (const Click& click : clicks) {
        auto* box = window.findChild<QAbstractButton*>(QString::fromLatin1(click.control));
        ASSERT_NE(box, nullptr) << click.control;
        // A fresh spy for each click, made before the click, so each wait is for that box's
        // picture.
        QSignalSpy next(preview, &frmAnteprima::PictureShown);
        box->click();
        ASSERT_TRUE(next.wait(5000)) << click.control;
        EXPECT_NE(preview->Picture(), before) << click.control;
        before = preview->Picture();
    }
    QSignalSpy year(preview, &frmAnteprima::PictureShown);
    // Editing the year text alone, with no press of the create button, must reach the preview.
    window.findChild<QComboBox*>(QStringLiteral("cboAnno"))->setEditText(QStringLiteral("2031"));
    ASSERT_TRUE(year.wait(5000));
    EXPECT_NE(preview->Picture(), before);
    EXPECT_TRUE(log.jobs.empty()); // the preview never runs the window's own job
    // The preview's path never writes the created calendar's file.
    EXPECT_FALSE(fs::exists(fs::path(TempFolderPath()) / "Almarion.pdf"));
}

} // namespace

namespace {

using namespace uitest;

// Run by run_cups_print_test.sh with a private print service: January to March from the
// window's print path on the printer it names. Skipped in ordinary runs.
class PrintThroughCups : public PreviewTest {};

TEST_F(PrintThroughCups, JanuaryToMarchFromTheWindow) {
    // The script names the queue through this variable. When it is missing or empty, the test is
    // skipped.
    const char* queue = std::getenv("ALMARION_TEST_PRINTER");
    if (!queue || !*queue) {
        GTEST_SKIP() << "run by run_cups_print_test.sh";
    }
    // Only the variable's presence counts, whatever its value: it means the queue has been set to
    // refuse jobs.
    const bool refuses = std::getenv("ALMARION_TEST_PRINTER_REFUSES") != nullptr;
    EXPECT_EQ(NoPrinterProblem(), ""); // what the print button asks before its dialog
    const auto preview = Open();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(QString::fromLatin1(queue));
    PrepareCalendarPrinter(*printer);
    QSignalSpy finished(preview.get(), &frmAnteprima::PrintFinished);
    preview->PrintMonths(std::move(printer), 1, 3);
    // Checking count first covers a PrintFinished that came before the wait began. The two-minute
    // limit leaves time for the print service.
    ASSERT_TRUE(finished.count() > 0 || finished.wait(120000));
    if (refuses) {
        // A refused job reports 0 pages, and the last message must contain the print service's
        // refusal.
        EXPECT_EQ(finished.at(0).at(0).toInt(), 0);
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages.back().text.find("non accetta"), std::string::npos)
            << messages.back().text;
    } else {
        EXPECT_EQ(finished.at(0).at(0).toInt(), 3);
        EXPECT_EQ(finished.at(0).at(1).toString(), QString());
        EXPECT_TRUE(messages.empty());
    }
}

} // namespace

namespace {

using namespace uitest;

// "Crea calendario pdf" pressed while the preview has a new calendar to make: both are made,
// each into its own file, and the preview still shows its picture.
TEST_F(MainWindowPreviewTest, CreatingWhileThePreviewUpdatesKeepsBothFiles) {
    MainWindowServices services = StandIns();
    std::vector<std::string> viewed;
    // UseRealJob runs the real calendar job. The lambda gets each path the job asks to show, so
    // viewed records how often the created calendar was handed on.
    UseRealJob(services, [&](const std::string& path, std::string*) {
        viewed.push_back(path);
        return true;
    });
    frmCalendario window(services);
    window.Form_Load();
    window.findChild<QToolButton*>(QStringLiteral("Image3"))->click();
    frmAnteprima* preview = window.Preview();
    QSignalSpy first(preview, &frmAnteprima::PictureShown);
    ASSERT_TRUE(first.wait(5000));

    QSignalSpy next(preview, &frmAnteprima::PictureShown);
    // Ticking 3D text sets the preview making a new calendar, and the create button is pressed
    // right after, so both jobs run close together.
    window.findChild<QCheckBox*>(QStringLiteral("chkTesto3D"))->click();
    window.findChild<QPushButton*>(QStringLiteral("cmdCrea"))->click();
    // The preview's picture may already have arrived during the clicks, so count is checked before
    // waiting.
    ASSERT_TRUE(next.count() > 0 || next.wait(5000));

    const fs::path folder = TempFolderPath();
    ASSERT_EQ(viewed.size(), 1u);
    EXPECT_EQ(fs::path(viewed[0]).filename(), "Almarion.pdf");
    for (const char* name : {"Almarion.pdf", "Anteprima.pdf"}) {
        // qpdf --check must pass on both files, so each one is a complete PDF, with neither cut
        // short by the other.
        const std::string check = "qpdf --check '" + (folder / name).string() + "' >/dev/null";
        EXPECT_EQ(std::system(check.c_str()), 0) << name;
    }
    EXPECT_TRUE(messages.empty());
}

} // namespace

namespace {

using namespace uitest;

// The person's events file reaches the preview's calendar as it reaches the created one.
TEST_F(PreviewTest, TheEventsFileReachesThePreviewsCalendar) {
    const fs::path events = folder_ / "Eventi.ics";
    // One event in the request's year and in its first month, so it lands on page 1, the only page
    // pdftotext reads below.
    std::ofstream(events) << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//prova//IT\r\n"
                             "BEGIN:VEVENT\r\nUID:1@prova\r\nDTSTAMP:20260101T000000Z\r\n"
                             "DTSTART;VALUE=DATE:20270115\r\nSUMMARY:Compleanno Anna\r\n"
                             "END:VEVENT\r\nEND:VCALENDAR\r\n";
    // textOf writes a calendar for the given request with WriteCalendarCopy and returns the text
    // that pdftotext extracts from its first page.
    const auto textOf = [&](const std::optional<CalendarRequest>& with) {
        const fs::path pdf = folder_ / "eventi.pdf";
        const CalendarJobResult result = WriteCalendarCopy(with, pdf.string());
        EXPECT_TRUE(result.written) << result.error;
        const fs::path text = folder_ / "eventi.txt";
        const std::string command =
            "pdftotext -f 1 -l 1 '" + pdf.string() + "' '" + text.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return ReadFile(text);
    };
    // Without an events file the summary is absent, so finding it afterwards can only come from
    // the file.
    EXPECT_EQ(textOf(inputs).find("Compleanno"), std::string::npos);
    std::optional<CalendarRequest> withEvents = inputs;
    withEvents->eventsFiles = {events.string()};
    EXPECT_NE(textOf(withEvents).find("Compleanno"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

} // namespace
