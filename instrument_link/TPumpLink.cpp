/*
 * PumpCommand clears FLastPumpAck, sends the command, then reads what DoInstrumentAction recorded
 * for iaPumpAction; the QPointer makes a link deleted during the wait answer false.
 */
#include "TPumpLink.h"

#include "TSerialLine.h"

#include <QPointer>

bool TPumpLink::PumpCommand(const QString& c) {
    QPointer<TPumpLink> self(this);
    FLastPumpAck = false;
    SetPumpCommand(c);
    return self && FLastPumpAck;
}

void TPumpLink::DiscardInput() {
    Line()->ClearInput();
}

void TPumpLink::DoInstrumentAction(TIActions IAction, bool Success) {
    if (IAction == iaPumpAction)
        FLastPumpAck = Success;
    TComPort::DoInstrumentAction(IAction, Success);
}
