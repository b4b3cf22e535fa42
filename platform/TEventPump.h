#pragma once
// A wait that keeps the program alive: until the deadline passes, window messages, timers and device
// notifications are handled as usual, nested inside the wait. The thread sleeps between events instead
// of spinning. Callers must expect any handler to have run when the wait returns.

#include <QDeadlineTimer>

void ProcessEventsUntil(QDeadlineTimer Deadline);
