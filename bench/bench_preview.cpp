// From a click on an option of the main window to the preview's new picture: the calendar
// job, loading the PDF and rendering the page on the rendering thread. Also the longest
// time the window's event loop was held up meanwhile (a 1 ms timer's largest gap).

#include "Main.h"
#include "frmAnteprima.h"
#include "frmCalendario.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

MainWindowServices QuietServices() {
    MainWindowServices services;
    services.createCalendar = [](const CalendarRequest&) { return CalendarJobResult{}; };
    services.findAssociatedProgram = [](const std::string&) { return std::string(); };
    services.killProcessByName = [](const std::string&) {};
    services.openWithDefaultHandler = [](const std::string&, std::string*) { return true; };
    services.pause = [](int, bool) {};
    services.shiftFilePath = [] { return std::string(); };
    services.showModal = [](QDialog&) {};
    return services;
}

// Runs the event loop until the preview shows its next picture (or 5 s pass).
void WaitForPicture(frmAnteprima& preview) {
    QEventLoop loop;
    QObject::connect(&preview, &frmAnteprima::PictureShown, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
}

void BM_OptionClickToPicture(benchmark::State& state) {
    frmCalendario window(QuietServices());
    window.Form_Load();
    window.findChild<QToolButton*>(QStringLiteral("Image3"))->click();
    frmAnteprima& preview = *window.Preview();
    preview.resize(static_cast<int>(state.range(0)), static_cast<int>(state.range(0) * 1.45));
    WaitForPicture(preview);
    auto* option = window.findChild<QCheckBox*>(QStringLiteral("chkTesto3D"));

    QElapsedTimer beat;
    qint64 longestGap = 0;
    QTimer heart;
    QObject::connect(&heart, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, beat.restart()); });
    heart.start(1);
    double slowest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        beat.start();
        option->click();
        WaitForPicture(preview);
        const double seconds = clock.nsecsElapsed() / 1e9;
        slowest = std::max(slowest, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["longest_block_ms"] = static_cast<double>(longestGap);
}
BENCHMARK(BM_OptionClickToPicture)
    ->Arg(420)
    ->Arg(900)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Its own temporary and configuration folders, so that no real file is touched.
    const std::string folder = "/tmp/almarion-preview-bench-" + std::to_string(getpid());
    std::filesystem::create_directories(folder + "/config");
    setenv("TMPDIR", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    QApplication application(argc, argv);
    LoadProgramResources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
