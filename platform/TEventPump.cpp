#include "TEventPump.h"

#include "TExceptions.h"
#include "TTiming.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

void ProcessEventsUntil(QDeadlineTimer Deadline) {
    while (!Deadline.hasExpired()) {
        QEventLoop loop;
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        QObject::connect(&wake, &QTimer::timeout, &loop, &QEventLoop::quit);
        // Wake at least hourly: QTimer takes an int, and a deadline "forever" has no remaining time to give.
        const qint64 hour = 60 * 60 * 1000;
        wake.start(
            static_cast<int>(Deadline.isForever() ? hour : std::clamp<qint64>(Deadline.remainingTime(), 0, hour)));
        // exec() refuses to run once the application is quitting; keep the promised length without spinning.
        if (loop.exec() < 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(Deadline.remainingTime(), 0, 5)));
        }
    }
}

void Delay(quint16 Seconds, quint16 Milliseconds) {
    if (Seconds >= 3600 || Milliseconds >= 1000)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    ProcessEventsUntil(QDeadlineTimer(Timing::ScaledMs(qint64(Seconds) * 1000 + Milliseconds), Qt::PreciseTimer));
}
