// The yardstick of bench/window_start.py: a bare Qt Widgets window of the main window's size
// with a few controls. With ALMARION_START_TIMES naming a file it appends, as the main window
// does, "mapped_ns N" when the window is first exposed (the steady clock's nanoseconds,
// CLOCK_MONOTONIC) with "mapped_cpu_ns N" (the process's CPU time), and "painted_ns N" once
// that exposure is painted, then quits.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

void Append(const std::string& file, const char* key, long long value) {
    if (std::FILE* out = std::fopen(file.c_str(), "a")) {
        std::fprintf(out, "%s %lld\n", key, value);
        std::fclose(out);
    }
}

long long SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long long CpuNanoseconds() {
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<long long>(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
}

class FirstExpose : public QObject {
public:
    explicit FirstExpose(std::string file) : file_(std::move(file)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !exposed_ &&
            static_cast<QWindow*>(watched)->isExposed()) {
            exposed_ = true;
            Append(file_, "mapped_ns", SteadyNanoseconds());
            Append(file_, "mapped_cpu_ns", CpuNanoseconds());
            QMetaObject::invokeMethod(
                this,
                [this] {
                    Append(file_, "painted_ns", SteadyNanoseconds());
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::string file_;
    bool exposed_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Finestra"));
    window.setFixedSize(451, 496);
    auto* label = new QLabel(QStringLiteral("Anno di riferimento"), &window);
    label->setGeometry(128, 114, 145, 25);
    auto* year = new QComboBox(&window);
    year->setEditable(true);
    year->addItems({QStringLiteral("2025"), QStringLiteral("2026"), QStringLiteral("2027")});
    year->setGeometry(312, 112, 113, 25);
    const char* const options[] = {"Stampa calendario a colori", "Stampa note fine pagina",
                                   "Stampa turno"};
    int top = 232;
    for (const char* caption : options) {
        (new QCheckBox(QString::fromUtf8(caption), &window))->setGeometry(40, top, 300, 33);
        top += 24;
    }
    (new QPushButton(QStringLiteral("Crea calendario pdf"), &window))
        ->setGeometry(72, 440, 177, 41);
    window.show();
    const char* file = std::getenv("ALMARION_START_TIMES");
    FirstExpose watcher(file != nullptr ? file : "");
    if (file != nullptr && *file != '\0' && window.windowHandle() != nullptr) {
        window.windowHandle()->installEventFilter(&watcher);
    }
    return QApplication::exec();
}
