// The receive side of the link: decoding detector data lines and collecting SSI pump replies.

#include "TComPort.h"
#include "TDetectorLine.h"
#include "TGuarded.h"
#include "TPumpReply.h"

#include <QMetaObject>
#include <algorithm>

namespace {

bool IsDetector(TInstrumentType Kind) {
    return Kind >= itAA && Kind <= itMarwend;
}

} // namespace

void TComPort::QueueReceive() {
    if (FReceiveQueued)
        return;
    FReceiveQueued = true;
    // A pass run directly meanwhile (a poll step's) took the characters: the queued one would be an empty
    // notification, which counts as a sign of life.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (FReceiveQueued)
                RunReceive();
        },
        Qt::QueuedConnection);
}

void TComPort::RunReceive() {
    FReceiveQueued = false;
    QPointer<TComPort> self(this);
    const quint64 takenBefore = FCharsTaken;
    const auto count = static_cast<quint16>(std::min<qsizetype>(FLine->Waiting(), 0xFFFF));
    Guarded([&] { PortTriggerAvail(this, count); });
    if (!self)
        return;
    if (FCharsTaken != takenBefore) {
        emit ReceivePassDone(QPrivateSignal());
        if (!self)
            return;
    }
    // What the pass left (more than a count can hold, or what followed a malformed line) is taken at once rather
    // than when the next character happens to arrive. A pass that took nothing (a wait reads the port, or an
    // autosampler link) leaves the characters to their reader.
    if (FCharsTaken != takenBefore && !FReadPort && FLine->Waiting() > 0)
        QueueReceive();
}

void TComPort::PortTriggerAvail(QObject* CP, quint16 Count) {
    Q_UNUSED(CP);
    FActive = true;
    FDataSinceCheck = true;
    if (FReadPort)
        return;
    if (IsDetector(FInstrumentType))
        ReceiveDetector(Count);
    else if (FInstrumentType == itSSIpump)
        ReceivePump(Count);
}

void TComPort::ReceiveDetector(quint16 Count) {
    QPointer<TComPort> self(this);
    const quint64 pass = ++FReceivePasses;
    const bool overRangeBit = FVersion == 70 && FInstrumentType == itVastrel;
    for (quint16 i = 0; i < Count; ++i) {
        char c;
        if (!FLine->ReadChar(c)) {
            FPortString.clear();
            FSignal = 0;
            return;
        }
        ++FCharsTaken;
        const TDetectorStep step = DecodeDetectorChar(FPortString, FSignal, c, overRangeBit);
        switch (step.Kind) {
        case dsValue:
            if (overRangeBit)
                FOverRange = step.OverRange;
            break;
        case dsBadHex:
            return;
        case dsLine:
            if (step.Letter == QLatin1Char('A') && checkPortA) {
                checkPortA = false;
                flame = (step.Status & 16) != 0;
                const bool bit2 = (step.Status & 4) != 0;
                const bool bit3 = (step.Status & 8) != 0;
                gas1 = FInstrumentType == itMarwend ? bit3 : bit2;
                gas2 = FInstrumentType == itMarwend ? bit2 : bit3;
            } else if (step.Letter == QLatin1Char('K') && readPrimary) {
                readPrimary = false;
                p_Current = step.Status == 255 ? 40.0f : static_cast<float>(step.Status * 40.0 / 256);
            } else if (step.Letter == QLatin1Char('J') && readBoost) {
                readBoost = false;
                b_Current = step.Status == 255 ? 60.0f : static_cast<float>(step.Status * 60.0 / 256);
            }
            TriggerComData(step.Packet, step.Signal);
            if (!self)
                return;
            // The handler may have run a receive pass of its own inside a nested wait; that pass now owns the
            // line being built and the characters that are left.
            if (FReceivePasses != pass)
                return;
            break;
        case dsKept:
        case dsDiscarded:
            break;
        }
    }
}

void TComPort::ReceivePump(quint16 Count) {
    QPointer<TComPort> self(this);
    const quint64 pass = ++FReceivePasses;
    pumpNoComCount = 0;
    for (quint16 i = 0; i < Count; ++i) {
        char c;
        if (!FLine->ReadChar(c)) {
            FPortString.clear();
            FPumpReplyOverflow = false;
            return;
        }
        ++FCharsTaken;
        const TPumpReplyStep step = DecodePumpChar(FPortString, FPumpReplyOverflow, c);
        // An over-long reply is line noise, not the answer to the query, which stays outstanding.
        if (step.Kind == prReply && readPump) {
            readPump = false;
            pumpError = step.Error;
            TriggerPumpData(step.Reply, FPumpCommand);
            if (!self || FReceivePasses != pass)
                return;
        }
    }
}
