#include "Pause.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

namespace chr = std::chrono;

void Pause(int seconds, bool keepAlive) {
    // The end is a boundary of the wall clock's seconds, but the waiting itself runs on the
    // steady clock, so that setting the system clock back cannot stretch the pause.
    const auto wallNow = chr::system_clock::now();
    const auto intoSecond = wallNow - chr::floor<chr::seconds>(wallNow);
    const auto end = chr::steady_clock::now() - intoSecond + chr::seconds(seconds);

    const bool withEvents = keepAlive && QCoreApplication::instance() != nullptr;
    for (;;) {
        if (withEvents) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        }
        const auto left = end - chr::steady_clock::now();
        if (left <= chr::steady_clock::duration::zero()) {
            return;
        }
        const auto waitMs = chr::ceil<chr::milliseconds>(left);
        if (withEvents) {
            // Sleeps until an event arrives or the time is up; handlers run meanwhile.
            QEventLoop loop;
            QTimer::singleShot(waitMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
        } else {
            std::this_thread::sleep_for(waitMs);
        }
    }
}
