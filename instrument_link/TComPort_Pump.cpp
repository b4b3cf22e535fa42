// The SSI pump protocol: commands with their acknowledgement, queries whose replies arrive through
// OnTriggerPumpData, the reset, and the status poll that asks for the pressure and the fault state in turn and
// notices a silent pump.

#include "MyUtils.h"
#include "TComPort.h"

#include <QPointer>
#include <QScopeGuard>
#include <utility>

namespace {

// What the link itself says to each kind of pump. An isocratic pump takes commands without a terminator, a
// gradient pump wants a line feed after each.
struct TPumpProtocol {
    const char* Terminator;
    const char* PressureQuery;
    const char* FaultQuery;
    // Reset: the first command (none on a gradient pump), a second's pause, the command whose reply is awaited.
    const char* ResetFirst;
    const char* Reset;
    const char* ResetReplies;
};

constexpr TPumpProtocol Isocratic{"", "PR", "RF", "UP2500", "LP0000", "Er/^OK/"};
constexpr TPumpProtocol Gradient{"\n", "b", "f", nullptr, "z", "Er/^SSI"};

// A command's acknowledgement: failure, success.
constexpr const char* CommandReplies = "Er/^OK";
constexpr int ReplyTicks = 72;
// The rest of an acknowledgement after the fragment awaited (its "/") follows at once.
constexpr const char* ReplyEnd = "/";
constexpr int ReplyEndTicks = 18;

// The poll asks for the pressure this many times, then for the fault state.
constexpr int PressureQueriesPerCycle = 4;
// Poll periods without a character after which the pump counts as lost.
constexpr int SilentPeriods = 5;

const TPumpProtocol& Protocol(bool GradientPump) {
    return GradientPump ? Gradient : Isocratic;
}

} // namespace

QByteArray TComPort::PumpFrame(const QString& c) const {
    return c.toLatin1() + Protocol(FGradientPump).Terminator;
}

void TComPort::SkipPumpReplyTail() {
    // Left in the buffer, the "/" that ends an acknowledgement would be taken as the reply to an outstanding
    // query.
    WaitReply(QString::fromLatin1(ReplyEnd), ReplyEndTicks);
}

void TComPort::SetPumpCommand(const QString& c) {
    QPointer<TComPort> self(this);
    const int r = Exchange(QString::fromLatin1(PumpFrame(c)), QString::fromLatin1(CommandReplies), ReplyTicks);
    if (r < 0)
        return;
    if (r == 2) {
        SkipPumpReplyTail();
        if (!self)
            return;
    }
    DoInstrumentAction(iaPumpAction, r == 2);
    // After an error reply the poll starts its period again from an acknowledged command.
    if (self && r == 2 && pumpError)
        SetTimerTrigger(TrigTimerPumpCheck, PumpCheckTicks, true);
}

void TComPort::GetPumpCommand(const QString& c) {
    readPump = true;
    FPumpCommand = c;
    SendToport(QString::fromLatin1(PumpFrame(c)));
}

bool TComPort::ResetPump() {
    QPointer<TComPort> self(this);
    const TPumpProtocol& p = Protocol(FGradientPump);
    FPumpRX = 0;
    FPumpTX = 0;
    pumpNoComCount = 0;
    if (p.ResetFirst) {
        SendToport(QString::fromLatin1(PumpFrame(QString::fromLatin1(p.ResetFirst))));
        // The pump acknowledges the first command meanwhile; that acknowledgement is no reply to a query, so the
        // link keeps the characters from the receive handler until the next command discards them.
        {
            const bool outerReading = std::exchange(FReadPort, true);
            const TWaitState reading(this, [this, outerReading] { FReadPort = outerReading; });
            Delay(1, 0);
        }
        if (!self)
            return false;
    }
    const int r = Exchange(QString::fromLatin1(PumpFrame(QString::fromLatin1(p.Reset))),
                           QString::fromLatin1(p.ResetReplies), ReplyTicks);
    if (r < 0)
        return false;
    if (r != 2) {
        DoInstrumentAction(iaPumpAction, false);
        return false;
    }
    // A success reply awaited by its opening letters only ("SSI") is followed by the rest of it.
    if (!QString::fromLatin1(p.ResetReplies).endsWith(QLatin1String(ReplyEnd))) {
        SkipPumpReplyTail();
        if (!self)
            return false;
    }
    DoInstrumentAction(iaPumpAction, true);
    if (!self)
        return false;
    if (TrigTimerPumpCheck == 0)
        TrigTimerPumpCheck = AddTimerTrigger();
    // No poll in the pump's first second, not even one that came due during the reset.
    SetTimerTrigger(TrigTimerPumpCheck, 0, false);
    FPostponedTriggers.removeAll(TrigTimerPumpCheck);
    Delay(1, 0);
    if (!self)
        return false;
    SetTimerTrigger(TrigTimerPumpCheck, PumpCheckTicks, true);
    return true;
}

void TComPort::PumpPollStep() {
    QPointer<TComPort> self(this);
    // A reply that reached the line before this step but that an event loop held up by other work has not yet
    // handed to the receive handler belongs to the query outstanding: the query sent below would discard it, and a
    // pump that answered is no silent one.
    if (FLine->DataWaiting()) {
        RunReceive();
        // What the reply's handler did may have closed the link, which then polls nothing.
        if (!self || !Open())
            return;
    }
    // The poll goes on whatever this step meets, also when its query cannot be sent.
    const auto rearm = qScopeGuard([&] {
        if (self)
            SetTimerTrigger(TrigTimerPumpCheck, PumpCheckTicks, true);
    });
    if (!FActive && pumpNoComCount >= SilentPeriods) {
        DoInstrumentAction(iaLostCom, false);
        return;
    }
    if (!FActive)
        ++pumpNoComCount;
    FActive = false;
    // The last query was answered with characters that made no reply (line noise, a garbled reply without its
    // "/"). Kept, they would run into the next reply and spoil that one too; they are told and dropped.
    if (readPump && !FPortString.isEmpty()) {
        const QString received = std::exchange(FPortString, QString());
        FPumpReplyOverflow = false;
        readPump = false;
        if (FOnPumpReplyUnread)
            FOnPumpReplyUnread(this, received, FPumpCommand);
        if (!self || !Open())
            return;
    }
    const TPumpProtocol& p = Protocol(FGradientPump);
    if (readIndex < PressureQueriesPerCycle) {
        ++readIndex;
        GetPumpCommand(QString::fromLatin1(p.PressureQuery));
    } else {
        readIndex = 0;
        GetPumpCommand(QString::fromLatin1(p.FaultQuery));
    }
}
