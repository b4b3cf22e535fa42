#include "TEventWait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

namespace {

// Blocks in the event loop until something happens; the callers keep a timer beating so that it returns soon.
void ProcessSome() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents();
}

} // namespace

bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs) {
    QDeadlineTimer deadline(TimeoutMs);
    QTimer beat;
    beat.start(2);
    while (!Condition()) {
        if (deadline.hasExpired())
            return false;
        ProcessSome();
    }
    return true;
}

void ProcessEventsFor(int Ms) {
    QDeadlineTimer deadline(Ms);
    QTimer beat;
    beat.start(2);
    while (!deadline.hasExpired())
        ProcessSome();
}
