#pragma once
// The tests' clock. Tests shorten the clock (TTestScale) so that a time-out, a silence check or a long timer that
// takes minutes on an instrument runs in milliseconds through the same logic. A device's reply window is not
// shortened with it: a device that answers gets AnswerWindowMs to do so, whatever the window's ticks and the
// clock, because a wait for a reply ends as soon as the reply is there and a busy machine misses a window of a few
// milliseconds. Only a device that does not answer waits its window out, and that window runs on the shortened
// clock: a simulator tells which commands it leaves unanswered (all of them while it is silent, talks garbage or
// has dropped its line; those its table gives no reply; those a test told it to ignore), and a test whose device
// answers after the window, or that does not answer as the device's state has it, marks that stretch with
// TSilentDevice. What a device sends unasked (a detector's values) is awaited likewise, whatever the link last
// wrote: AnswerWindowMs while its simulator sends such lines, its ticks on the clock while it sends none.
//
// A build that runs several times slower than a plain one (the sanitizers) defines QUELBO_CLOCK_STRETCH: every
// shortened clock of the tests is stretched by it, so that a silence check or a load time keeps as many real
// milliseconds of margin per instruction as in a plain build.

#include "TTiming.h"

#include <QByteArray>
#include <QString>
#include <functional>

#ifndef QUELBO_CLOCK_STRETCH
#define QUELBO_CLOCK_STRETCH 1
#endif

// The reply window of a device that answers, in real milliseconds.
constexpr qint64 AnswerWindowMs = 10000;

// Gives a device that answers AnswerWindowMs and one that does not its ticks on the clock, and the same for what
// a device sends unasked (the test programs' main installs it).
void UseTestReplyWindows();

// Whether the device at DevicePath answers a command, given as the link wrote it (a simulator tells; an empty
// function, or a device no one told of, answers everything).
using TAnswersCommand = std::function<bool(const QByteArray& Written)>;
void SetDeviceAnswers(const QString& DevicePath, TAnswersCommand Answers);

// Whether the device at DevicePath sends lines unasked as things stand (a simulator tells; an empty function, or a
// device no one told of, sends).
using TSendsUnasked = std::function<bool()>;
void SetDeviceSendsUnasked(const QString& DevicePath, TSendsUnasked Sends);

// Program time runs Value real milliseconds a millisecond for the guard's lifetime, stretched as above.
class TTestScale : public Timing::TScopedScale {
public:
    explicit TTestScale(double Value) : Timing::TScopedScale(Value * QUELBO_CLOCK_STRETCH) {}
};

// For the guard's lifetime every device's reply windows run on the clock: a device that ignores a command or
// answers after the window leaves the link's wait to its time-out, which the test hurries.
class TSilentDevice {
public:
    TSilentDevice();
    ~TSilentDevice();
    TSilentDevice(const TSilentDevice&) = delete;
    TSilentDevice& operator=(const TSilentDevice&) = delete;
};
