#pragma once
// The one wait of the programs. A device reply, a detector data line, a Delay: each waits in a nested event loop,
// so window messages, timers and device notifications keep running nested inside it while the thread sleeps
// between them. A wait ends when its condition holds, when its deadline passes (a monotonic clock) or when the
// application quits: once quitting, Qt runs no nested loop any more, and a wait that went on would spin until its
// deadline.
//
//     TWait wait(QDeadlineTimer(ms, Qt::PreciseTimer));
//     wait.WakeOn(line, &TSerialLine::DataArrived);   // the condition may have changed: look again
//     wait.EndIfDeleted(line);                         // the condition reads the line
//     const bool got = wait.Until([&] { return line->Waiting() > 0; });
//
// What the caller marks for the length of a wait (a link's "my wait reads the port") is held by a TWaitState,
// which puts it back however the wait is left: a handler run inside the wait may throw through it.

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class TWait {
public:
    explicit TWait(QDeadlineTimer Deadline);
    TWait(const TWait&) = delete;
    TWait& operator=(const TWait&) = delete;

    // When Sender emits Signal, the condition is looked at again at once.
    template <typename TSender, typename TSignal> void WakeOn(const TSender* Sender, TSignal Signal) {
        QObject::connect(Sender, Signal, &FLoop, [this] { Wake(); });
    }
    // A condition that no signal announces is also looked at every Ms milliseconds (tests poll this way).
    void LookEvery(int Ms) { FBeatMs = Ms; }
    // ... and after every turn of the event loop that handled something.
    void LookAfterEveryEvent();
    // The wait ends (false) when Object is deleted meanwhile; the condition, which may read it, is not looked at.
    void EndIfDeleted(const QObject* Object);

    // True as soon as Condition holds: it is looked at first, before any event runs, and after every wake-up.
    // False when the deadline passes, a watched object is deleted or the application quits first; a last look
    // at the condition is taken then, unless an object it reads is gone. A wait given any time at all turns the
    // event loop at least once, even when its deadline passed before it got there.
    bool Until(const std::function<bool()>& Condition);
    // Handles events until the deadline passes; returns earlier only when the application quits.
    void Pass();

    // The application asked to quit while this object waited.
    bool Quit() const { return FQuit; }

private:
    void Wake();
    bool Gone() const;
    int NextTurnMs() const;

    QDeadlineTimer FDeadline;
    QEventLoop FLoop;
    QTimer FTurn;
    QList<QPointer<const QObject>> FWatched;
    int FBeatMs = 0;
    bool FWoken = false;
    bool FQuit = false;
    // The wait was given time and its loop has not turned yet.
    bool FTurnOwed;
};

// Holds a piece of the caller's wait state for the length of a wait: Leave runs when the guard goes out of scope,
// however it is left, unless Owner (whose state Leave restores) was deleted meanwhile.
class TWaitState {
public:
    TWaitState(const QObject* Owner, std::function<void()> Leave) : FOwner(Owner), FLeave(std::move(Leave)) {}
    TWaitState(const TWaitState&) = delete;
    TWaitState& operator=(const TWaitState&) = delete;
    ~TWaitState() {
        if (FOwner && FLeave)
            FLeave();
    }

private:
    QPointer<const QObject> FOwner;
    std::function<void()> FLeave;
};
