#include "MyUtils.h"

#include "TTiming.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

QString AppFolder;
QString DataFolder;

void Delay(quint16 Seconds, quint16 Milliseconds) {
    QDeadlineTimer deadline(Timing::ScaledMs(qint64(Seconds) * 1000 + Milliseconds), Qt::PreciseTimer);
    while (!deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(static_cast<int>(qMax<qint64>(deadline.remainingTime(), 0)), Qt::PreciseTimer, &loop,
                           &QEventLoop::quit);
        loop.exec();
    }
}
