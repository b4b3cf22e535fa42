#pragma once
// A wait that keeps the program alive: until the deadline passes, window messages, timers and device
// notifications are handled as usual, nested inside the wait. The thread sleeps between events instead
// of spinning. Callers must expect any handler to have run when the wait returns. Both return early when the
// application quits (see TWait).

#include <QDeadlineTimer>

void ProcessEventsUntil(QDeadlineTimer Deadline);

// Waits Seconds and Milliseconds of program time (Timing::ScaledMs) on a monotonic clock while the program
// keeps handling its events, so any handler may run inside the wait. Throws EConvertError before waiting
// when Seconds >= 3600 or Milliseconds >= 1000.
void Delay(quint16 Seconds, quint16 Milliseconds);
