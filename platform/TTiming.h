#pragma once
// One clock setting for every tick, delay and long timer of the programs. The programs run at scale 1;
// tests shorten it so that a time-out path that takes minutes on an instrument runs in milliseconds
// through the same logic. Time is always measured on a monotonic clock (QElapsedTimer, QDeadlineTimer).

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace Timing {

// Milliseconds of real time per millisecond of program time; 1.0 unless a test changes it.
double Scale();
void SetScale(double Value);

// Real milliseconds for Ms milliseconds of program time (at least 1 when Ms > 0).
qint64 ScaledMs(qint64 Ms);

// Real milliseconds for a number of serial-component ticks (18 ticks make one second).
qint64 TicksToMs(qint64 Ticks);

// Real milliseconds a link gives the device at DevicePath to answer Command (as written, the last thing the link
// wrote to it) in, for a window of Ticks ticks: the ticks on the clock, unless a reply-window rule says otherwise.
// A wait for a reply ends as soon as the reply is there, so only a device that does not answer waits its window
// out.
qint64 ReplyWindowMs(qint64 Ticks, const QString& DevicePath, const QByteArray& Command);

// Tests shorten the clock to hurry the time-outs of a device that does not answer; a device that answers would be
// hurried with it, and a busy machine misses a window of a few milliseconds. The rule gives each reply window its
// length in real milliseconds (a window of no ticks stays a look at what is there already); an empty rule puts
// them back on the clock.
using TReplyWindowRule = std::function<qint64(qint64 Ticks, const QString& DevicePath, const QByteArray& Command)>;
void SetReplyWindowRule(TReplyWindowRule Rule);

// Real milliseconds the device at DevicePath is given to send what it sends unasked (a detector's values), for a
// window of Ticks ticks: the ticks on the clock, unless an unasked-window rule says otherwise. What its link last
// wrote has no part in it: no command asked for these lines.
qint64 UnaskedWindowMs(qint64 Ticks, const QString& DevicePath);
using TUnaskedWindowRule = std::function<qint64(qint64 Ticks, const QString& DevicePath)>;
void SetUnaskedWindowRule(TUnaskedWindowRule Rule);

// Sets a scale for the lifetime of the guard (tests).
class TScopedScale {
public:
    explicit TScopedScale(double Value) : FOld(Scale()) { SetScale(Value); }
    ~TScopedScale() { SetScale(FOld); }

private:
    double FOld;
};

} // namespace Timing
