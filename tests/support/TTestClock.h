#pragma once
// The tests' shortened clock. A build that runs several times slower than a plain one (the sanitizers) defines
// QUELBO_CLOCK_STRETCH: every shortened clock of the tests is stretched by it, so that a reply, a silence check or
// a load time keeps as many real milliseconds of margin per instruction as in a plain build.

#include "TTiming.h"

#ifndef QUELBO_CLOCK_STRETCH
#define QUELBO_CLOCK_STRETCH 1
#endif

// Program time runs Value real milliseconds a millisecond for the guard's lifetime, stretched as above.
class TTestScale : public Timing::TScopedScale {
public:
    explicit TTestScale(double Value) : Timing::TScopedScale(Value * QUELBO_CLOCK_STRETCH) {}
};
