#include "TFrameTimer.h"

#include <QTimer>
#include <algorithm>

TFrameTimer::TFrameTimer(std::function<void()> Draw, QObject* Parent)
    : QObject(Parent), FDraw(std::move(Draw)), FTimer(new QTimer(this)) {
    FTimer->setSingleShot(true);
    connect(FTimer, &QTimer::timeout, this, &TFrameTimer::Run);
}

void TFrameTimer::Request() {
    if (FTimer->isActive())
        return;
    const qint64 wait = FSinceRun.isValid() ? FrameMs - FSinceRun.elapsed() : 0;
    FTimer->start(static_cast<int>(std::clamp<qint64>(wait, 0, FrameMs)));
}

bool TFrameTimer::Pending() const {
    return FTimer->isActive();
}

void TFrameTimer::Run() {
    FSinceRun.start();
    FDraw();
}
