#pragma once
// The acquisition program's SSI pump link: the shared link with what the main window needs of it besides its
// operations. Commands report their acknowledgement only through OnInstrumentAction, so a start or a download
// could not tell a refused command from an acknowledged one; this link remembers the outcome of each command.

#include "TComPort.h"

class TPumpLink : public TComPort {
public:
    using TComPort::TComPort;

    // Sends a command and awaits its acknowledgement (reported through OnInstrumentAction as always); true when
    // the pump acknowledged it.
    bool PumpCommand(const QString& c);
    // Writes c as it is, awaiting nothing.
    void SendRaw(const QString& c) { SendToport(c); }
    // Drops what the pump sent and nobody read, so that the next reply starts clean.
    void DiscardInput();

    // The pump has answered a reset since the program started: the connection and the Pump item's start both
    // reset it, and a start resets it again only while this is false. Kept here, with the link, so that there is
    // one such flag whoever resets the pump.
    bool pumpInit = false;

    // A stop after a fault has been sent and no fault-free reply has come since.
    bool PumpStopped() const { return FPumpStopped; }
    void SetPumpStopped(bool Value) { FPumpStopped = Value; }
    // One of the link's own waits reads the port (a command awaits its acknowledgement).
    bool Waiting() const { return AwaitingReply(); }
    // Commands sent and replies received since the last reset.
    int PumpTX() const { return FPumpTX; }
    int PumpRX() const { return FPumpRX; }

protected:
    void DoInstrumentAction(TIActions IAction, bool Success) override;

private:
    bool FLastPumpAck = false;
};
