#pragma once
// Waiting in tests: process events until a condition holds, with a generous time-out instead of a fixed sleep.

#include <functional>

// True as soon as Condition holds; false when TimeoutMs passed first.
bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs = 10000);

// Processes the events that are due now, and those they post, for a short while (at most Ms milliseconds),
// for checks that something did NOT happen.
void ProcessEventsFor(int Ms);
