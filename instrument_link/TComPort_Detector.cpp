// Detector protocol steps that the link core calls from its timer handler. Stand-ins until the detector
// protocol is in place: they send nothing.

#include "TComPort.h"

void TComPort::GetLampCurrent() {}

void TComPort::SetBoostCurrent(int value) {
    Q_UNUSED(value);
}
