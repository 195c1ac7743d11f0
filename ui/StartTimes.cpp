#include "StartTimes.h"

#include "frmCalendario.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

namespace {

// The steady clock's nanoseconds (CLOCK_MONOTONIC), as text.
std::string SteadyNanoseconds() {
    return std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::steady_clock::now().time_since_epoch())
                              .count());
}

// The CPU time the process has used, in nanoseconds, as text.
std::string CpuNanoseconds() {
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return std::to_string(static_cast<long long>(used.tv_sec) * 1'000'000'000 + used.tv_nsec);
}

// The recorder of StartTimes.h. The window's thread is held up for as long as a 1 ms timer's
// largest gap between two ticks.
class StartTimes : public QObject {
public:
    StartTimes(frmCalendario& window, std::string file) : QObject(&window), file_(std::move(file)) {
        ticks_.setTimerType(Qt::PreciseTimer);
        ticks_.setInterval(1);
        connect(&ticks_, &QTimer::timeout, this, [this] {
            if (sinceTick_.isValid()) {
                longestGap_ = std::max(longestGap_, sinceTick_.nsecsElapsed());
            }
            sinceTick_.start();
        });
        connect(&window, &frmCalendario::PdfViewerFound, this,
                [this] { QTimer::singleShot(100, this, &StartTimes::Report); });
        if (QWindow* handle = window.windowHandle()) {
            handle->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && !exposed_ &&
            static_cast<QWindow*>(watched)->isExposed()) {
            exposed_ = true;
            Append("mapped_ns " + SteadyNanoseconds());
            Append("mapped_cpu_ns " + CpuNanoseconds());
            // Runs once the exposure has been handled, which paints the window.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    Append("painted_ns " + SteadyNanoseconds());
                    if (!reported_) {
                        ticks_.start();
                    }
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Report() {
        ticks_.stop();
        reported_ = true;
        Append("longest_block_ms " + std::to_string(longestGap_ / 1e6));
    }
    void Append(const std::string& line) {
        if (std::FILE* out = std::fopen(file_.c_str(), "a")) {
            std::fputs((line + "\n").c_str(), out);
            std::fclose(out);
        }
    }

    std::string file_;
    QTimer ticks_;
    QElapsedTimer sinceTick_;
    qint64 longestGap_ = 0;
    bool exposed_ = false;
    bool reported_ = false;
};

} // namespace

void RecordStartTimes(frmCalendario& window, const char* file) {
    new StartTimes(window, file); // a child of the window
}
