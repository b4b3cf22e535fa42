#pragma once
// One clock setting for every tick, delay and long timer of the programs. The programs run at scale 1;
// tests shorten it so that a time-out path that takes minutes on an instrument runs in milliseconds
// through the same logic. Time is always measured on a monotonic clock (QElapsedTimer, QDeadlineTimer).

#include <QtGlobal>

namespace Timing {

// Milliseconds of real time per millisecond of program time; 1.0 unless a test changes it.
double Scale();
void SetScale(double Value);

// Real milliseconds for Ms milliseconds of program time (at least 1 when Ms > 0).
qint64 ScaledMs(qint64 Ms);

// Real milliseconds for a number of serial-component ticks (18 ticks make one second).
qint64 TicksToMs(qint64 Ticks);

// Sets a scale for the lifetime of the guard (tests).
class TScopedScale {
public:
    explicit TScopedScale(double Value) : FOld(Scale()) { SetScale(Value); }
    ~TScopedScale() { SetScale(FOld); }

private:
    double FOld;
};

} // namespace Timing
