#include "TWait.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <algorithm>

TWait::TWait(QDeadlineTimer Deadline) : FDeadline(Deadline), FTurnOwed(!Deadline.hasExpired()) {
    FTurn.setSingleShot(true);
    FTurn.setTimerType(Qt::PreciseTimer);
    QObject::connect(&FTurn, &QTimer::timeout, &FLoop, [this] { Wake(); });
}

void TWait::EndIfDeleted(const QObject* Object) {
    FWatched.append(QPointer<const QObject>(Object));
    QObject::connect(Object, &QObject::destroyed, &FLoop, [this] { Wake(); });
}

void TWait::LookAfterEveryEvent() {
    // Emitted as a turn of the loop begins; the turn still sleeps until an event comes and handles it, and only
    // then does the loop end and the condition get its look.
    if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
        QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, &FLoop, [this] { Wake(); });
}

void TWait::Wake() {
    FWoken = true;
    FLoop.quit();
}

bool TWait::Gone() const {
    return std::any_of(FWatched.cbegin(), FWatched.cend(), [](const QPointer<const QObject>& p) { return !p; });
}

int TWait::NextTurnMs() const {
    // QTimer takes an int, and a deadline "forever" has no remaining time to give: a turn lasts at most an hour.
    constexpr qint64 Hour = 60 * 60 * 1000;
    qint64 ms = FDeadline.isForever() ? Hour : std::clamp<qint64>(FDeadline.remainingTime(), 0, Hour);
    if (FBeatMs > 0)
        ms = std::min<qint64>(ms, FBeatMs);
    return static_cast<int>(ms);
}

bool TWait::Until(const std::function<bool()>& Condition) {
    for (;;) {
        if (Gone())
            return false;
        if (Condition())
            return true;
        if (FQuit || QCoreApplication::closingDown())
            return false;
        // A wait whose time ran out before its loop ever turned was held up (a busy or suspended computer): what
        // came meanwhile, a device's reply or the user's click, is still handled inside it, as it would have been
        // on time.
        if (FDeadline.hasExpired() && !FTurnOwed)
            return false;
        FTurnOwed = false;
        FWoken = false;
        FTurn.start(NextTurnMs());
        // Only this wait's own wake-ups end its loop. A loop that refuses to run (-1) or that something else
        // ended is the application quitting: it ends every loop and lets no new one run.
        const int code = FLoop.exec();
        FTurn.stop();
        if (code < 0 || !FWoken) {
            FQuit = true;
            return !Gone() && Condition();
        }
    }
}

void TWait::Pass() {
    Until([] { return false; });
}
