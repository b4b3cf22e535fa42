/*
 * Merges draw requests into one single-shot QTimer. Request starts the timer for whatever remains
 * of the interval since the last Run, Flush runs a pending drawing at once, and Run restarts the
 * elapsed clock before it draws.
 */
#include "TFrameTimer.h"

#include <QTimer>
#include <algorithm>

TFrameTimer::TFrameTimer(std::function<void()> Draw, QObject* Parent, int IntervalMs)
    : QObject(Parent), FDraw(std::move(Draw)), FTimer(new QTimer(this)), FIntervalMs(IntervalMs) {
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, &TFrameTimer::Run);
}

void TFrameTimer::Request() {
    if (FTimer->isActive())
        return;
    // Example: with an interval of 16 and the last run 5 ms ago, the wait is 11 ms; if it never
    // ran, the wait is 0.
    const qint64 wait = FSinceRun.isValid() ? FIntervalMs - FSinceRun.elapsed() : 0;
    FTimer->start(static_cast<int>(std::clamp<qint64>(wait, 0, FIntervalMs)));
}

bool TFrameTimer::Pending() const {
    return FTimer->isActive();
}

void TFrameTimer::Flush() {
    if (!FTimer->isActive())
        return;
    FTimer->stop();
    Run();
}

void TFrameTimer::Run() {
    FSinceRun.start();
    FDraw();
}
