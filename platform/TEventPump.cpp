/*
 * Turns a delay in seconds and milliseconds into a precise-timer deadline, and has TWait handle
 * events until that deadline passes.
 */
#include "TEventPump.h"

#include "TExceptions.h"
#include "TTiming.h"
#include "TWait.h"

void ProcessEventsUntil(QDeadlineTimer Deadline) {
    TWait(Deadline).Pass();
}

void Delay(quint16 Seconds, quint16 Milliseconds) {
    if (Seconds >= 3600 || Milliseconds >= 1000)
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    // Example: Delay(2, 500) passes 2500 ms to Timing::ScaledMs.
    ProcessEventsUntil(QDeadlineTimer(Timing::ScaledMs(qint64(Seconds) * 1000 + Milliseconds), Qt::PreciseTimer));
}
