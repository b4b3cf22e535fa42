#pragma once
// The idle (shutdown) options (Config.ini section [OffOptions]): what the idle timer switches off when the
// station has stood without a run for ooIdleTime minutes.

#include "TTiming.h"

// The idle time the Shutdown Options dialog offers, in minutes. A stored value outside it is brought into it:
// 0 would switch the station off right after every run, and a huge one would overflow the timer.
constexpr int MinIdleTime = 1;
constexpr int MaxIdleTime = 60;

struct TOffOptions {
    bool ooPump1 = false;
    bool ooPump2 = false;
    int ooP1speed = -1; // percent: 0 "Off", 10 "Idle", negative: no choice
    int ooP2speed = -1;
    bool ooAnalysisGas = false;
    bool ooDryerGas = false;
    bool ooLampCurrent = false;
    bool ooSSIsinglePump = false;
    double ooSsiIdlePumpFlow = -1; // mL/min: positive the idle flow, 0 off, negative no choice
    bool ooSSIdualPump = false;
    int ooIdleTime = 1; // minutes
    bool ooProbeUp = false;
    bool ooWashPump = false;
};

// The idle timer's interval for the options: ooIdleTime minutes of program time, in real milliseconds.
inline int IdleTimerInterval(const TOffOptions& Options) {
    return static_cast<int>(Timing::ScaledMs(qint64(Options.ooIdleTime) * 60 * 1000));
}
