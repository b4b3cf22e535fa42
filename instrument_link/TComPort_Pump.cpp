// SSI pump protocol step that the link core calls from its timer handler. Stand-in until the pump protocol is
// in place: it keeps the poll period running and sends nothing.

#include "TComPort.h"

void TComPort::PumpPollStep() {
    SetTimerTrigger(TrigTimerPumpCheck, PumpCheckTicks, true);
}
