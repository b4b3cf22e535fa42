#include "TComPort.h"

#include "TDilutor.h"
#include "TTiming.h"

#include <QMetaObject>
#include <QTimer>
#include <array>
#include <utility>

namespace {

// What setting the instrument kind does: its text, whether it switches the line to 9600 Bd 8N1 (the parity is
// never touched), and the autosampler's default probe depth and first five rack sizes where it has them.
struct TKindEntry {
    TInstrumentType Kind;
    const char* Description;
    bool Line9600;
    const char* Depth; // nullptr: unchanged
    std::array<int, 5> Racks;
};

constexpr std::array<TKindEntry, 10> KindTable{{
    {itAA, "AA", false, nullptr, {}},
    {itVastrel, "Vastrel", false, nullptr, {}},
    {itFennick, "Fennick", false, nullptr, {}},
    {itTobrin, "Tobrin", false, nullptr, {}},
    {itMarwend, "Marwend", false, nullptr, {}},
    {itCetac, "CETAC", true, "140", {10, 21, 21, 21, 21}},
    {it73100, "73100", true, "160", {6, 24, 24, 24, 6}},
    {itSSIpump, "Pump", true, nullptr, {}},
    {it73110, "73110", true, "160", {5, 24, 24, 24, 24}},
    {it73120, "73120", true, nullptr, {}},
}};

} // namespace

TComPort::TComPort(QObject* AOwner) : QObject(AOwner), FLine(new TSerialLine(this)), FModemPoll(new QTimer(this)) {
    // The detector line: 2400 Bd, 7 data bits, no parity, 2 stop bits.
    FLine->SetSettings(TPortSettings{2400, 7, paNone, 2});
    FLine->SetDTR(true);
    FLine->SetRTS(false);
    connect(FLine, &TSerialLine::DataArrived, this, &TComPort::QueueReceive);
    // Reported from the event loop, not from inside the port's own error notification; unless the program opens
    // or closes the link meanwhile, which ends that loss (a link the window closed on an earlier report of the
    // same loss says nothing more).
    connect(FLine, &TSerialLine::Lost, this, [this] {
        FLostPending = true;
        QMetaObject::invokeMethod(this, &TComPort::LineLost, Qt::QueuedConnection);
    });
    connect(FModemPoll, &QTimer::timeout, this, &TComPort::PollModemStatus);
}

TComPort::~TComPort() = default;

TDilutor* TComPort::Dilutor() const {
    return IsAutosampler() ? FDilutor.get() : nullptr;
}

void TComPort::SetInstrumentType(TInstrumentType Value) {
    if (Value == FInstrumentType)
        return;
    FInstrumentType = Value;
    for (const TKindEntry& e : KindTable) {
        if (e.Kind != Value)
            continue;
        FDescription = QString::fromLatin1(e.Description);
        if (e.Line9600) {
            TPortSettings s = FLine->Settings();
            s.Baud = 9600;
            s.DataBits = 8;
            s.StopBits = 1;
            FLine->SetSettings(s);
        }
        if (e.Depth) {
            zPosition = QString::fromLatin1(e.Depth);
            _rack0 = e.Racks[0];
            _rack1 = e.Racks[1];
            _rack2 = e.Racks[2];
            _rack3 = e.Racks[3];
            _rack4 = e.Racks[4];
        }
    }
    // Only an autosampler can have a dilutor behind it. Once made it stays, with its settings, for the life of the
    // link: a dilutor operation may be waiting inside a handler that changes the kind.
    if (IsAutosampler() && !FDilutor)
        FDilutor.reset(new TDilutor(*this));
}

void TComPort::SetBaud(qint32 Value) {
    TPortSettings s = FLine->Settings();
    s.Baud = Value;
    FLine->SetSettings(s);
}

void TComPort::SetDataBits(int Value) {
    TPortSettings s = FLine->Settings();
    s.DataBits = Value;
    FLine->SetSettings(s);
}

void TComPort::SetParity(TParity Value) {
    TPortSettings s = FLine->Settings();
    s.Parity = Value;
    FLine->SetSettings(s);
}

void TComPort::SetStopBits(int Value) {
    TPortSettings s = FLine->Settings();
    s.StopBits = Value;
    FLine->SetSettings(s);
}

void TComPort::SetOpen(bool Value) {
    FLostPending = false;
    if (Value) {
        FLine->Open();
        return;
    }
    FLine->Close();
    // A closed link watches nothing: a watchdog left running would report a lost device, and a poll would try
    // to reopen a port that may no longer exist. The operation that opens the link again arms what it needs.
    for (const TTimerTrigger& trigger : std::as_const(FTimerTriggers))
        trigger.Timer->stop();
    FPostponedTriggers.clear();
    FStatusMask = 0;
    FModemPoll->stop();
}

void TComPort::SendToport(const QString& Command) {
    if (!FLine->IsOpen())
        FLine->Open();
    if (!FLine->DTR()) {
        FLine->SetDTR(true);
        FLine->SetRTS(false);
    }
    FLine->ClearInput();
    FLine->Write(Command.toLatin1());
    if (FInstrumentType == itSSIpump)
        ++FPumpTX;
}

TWaitState TComPort::ReadingPort() {
    // A wait may run inside a handler that runs inside another wait of this link: the outer one still reads the
    // port when the inner one ends.
    const bool outerReading = std::exchange(FReadPort, true);
    return TWaitState(this, [this, outerReading] {
        FReadPort = outerReading;
        AfterOwnWait();
    });
}

void TComPort::AfterOwnWait() {
    // What arrived for nobody's wait is the receive handler's again, and so are the triggers held back meanwhile.
    if (!FReadPort && FLine->Waiting() > 0)
        QueueReceive();
    if (!AwaitingReply())
        ResumePostponedTriggers();
}

qint64 TComPort::ReplyWindowMs(int Ticks) const {
    return Timing::ReplyWindowMs(Ticks, FLine->OpenedPath(), FLine->LastWritten());
}

qint64 TComPort::UnaskedWindowMs(int Ticks) const {
    return Timing::UnaskedWindowMs(Ticks, FLine->OpenedPath());
}

int TComPort::WaitReply(const QString& Alternatives, int Ticks) {
    const TWaitState reading = ReadingPort();
    return FLine->WaitFor(SplitAlternatives(Alternatives), Ticks, Qt::CaseSensitive);
}

bool TComPort::WaitString(int Ticks, const QString& Text) {
    const TWaitState reading = ReadingPort();
    return FLine->WaitFor({Text.toLatin1()}, Ticks, Qt::CaseInsensitive) == 1;
}

void TComPort::TriggerComData(const QString& Packet, float Signal) {
    if (FOnTriggerComData)
        FOnTriggerComData(this, Packet, Signal);
}

void TComPort::TriggerPumpData(const QString& Packet, const QString& command) {
    ++FPumpRX;
    if (FOnTriggerPumpData)
        FOnTriggerPumpData(this, Packet, command);
}

void TComPort::DoInstrumentAction(TIActions IAction, bool Success) {
    if (FOnInstrumentAction)
        FOnInstrumentAction(this, IAction, Success);
}
