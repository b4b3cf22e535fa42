// The detector protocol: gain and mode, pump speeds, valves, lamp currents, filter factor, identification,
// version, reset with the line watchdog, idle settings and the read-back queries.
//
// The detector sends data lines all the time ("hhhh,Lbb": four signal digits, a comma, a letter, two status
// digits) and answers a command within that stream, so an acknowledgement is a fragment awaited in it.

#include "MyUtils.h"
#include "TComPort.h"
#include "TTiming.h"
#include "TWait.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// One detector exchange: what the command starts with, the reply fragment awaited ("^" between alternatives;
// empty where the routine builds it) and for how many ticks.
struct TDetectorCommand {
    const char* Command;
    const char* Reply;
    int Ticks;
};

constexpr struct {
    TDetectorCommand GainMode{"!B", ",B", 54};
    // The speed commands are acknowledged by their own letter and value ("!K7F" by "K7F").
    TDetectorCommand Pump1Speed{"!J", "", 54};
    TDetectorCommand Pump2Speed{"!K", "", 54};
    TDetectorCommand Valve{"!G", "G", 54};
    TDetectorCommand PrimaryCurrent{"!L", "L", 18};
    TDetectorCommand BoostCurrent{"!M", "M", 54};
    TDetectorCommand FilterFactor{"*F", ",F", 18};
    TDetectorCommand Identify{"?I", "I50^I00^IF0", 54};
    // Asked when the detector identifies as "IF0"; the alternatives are the model codes below.
    TDetectorCommand Model{"?O", "", 54};
    TDetectorCommand Version{"?V", "V68^V70", 54};
    TDetectorCommand Reset{"!Z00", "V", 54};
    // The read-back queries end when the receive handler has taken the data line with the letter.
    // (The port A line is ",A" and its status byte: a bare "A" is also a hexadecimal digit of any data line.)
    TDetectorCommand ReadPrimary{"?K", ",K", 54};
    TDetectorCommand ReadBoost{"?J", ",J", 54};
    TDetectorCommand PortA{"?A", ",A", 54};
} Detector;

constexpr char CR = '\r';

// Ticks from a set primary current to the boost current, and from an acknowledged boost current to the check.
constexpr int BoostDelayTicks = 90;
constexpr int LampCheckTicks = 18;
// The USB line watchdog's period: silence this long means the line is lost.
constexpr int ComCheckTicks = 54;

struct TGainEntry {
    int Gain;
    int Code;
};
constexpr std::array<TGainEntry, 4> GainTable{{{1, 0x00}, {10, 0x40}, {100, 0x80}, {1000, 0xC0}}};

struct TModeEntry {
    TModeRange Mode;
    int Code;
};
constexpr std::array<TModeEntry, 5> ModeTable{{
    {mrRatio, 0x00},
    {mrAbsorbtion, 0x00},
    {mrReference, 0x30},
    {mrEmission, 0x20},
    {mrLoss, 0x20},
}};

struct TValveEntry {
    TValveType Valve;
    const char* Open;
    const char* Close;
    TIActions OpenAction;
    TIActions CloseAction;
};
constexpr std::array<TValveEntry, 4> ValveTable{{
    {vtAnalysisGas, "!G1H", "!G1L", iaOpenGas, iaCloseGas},
    {vtDryerGas, "!G2H", "!G2L", iaOpenGas, iaCloseGas},
    {vtCoolingGas, "!G0H", "!G0L", iaOpenGas, iaCloseGas},
    {vtHydride, "!G3H", "!G3L", iaSetHydrideValve, iaSetHydrideValve},
}};

// Replies to "?I", in the order of the alternatives. A detector that answers "IF0" is told apart by "?O".
constexpr std::array<TInstrumentType, 2> IdentifiedKinds{itAA, itVastrel};

// Model codes answering "?O": "O60" to "O69" are itMarwend detectors, "OE0" to "OFF" itFennick ones.
struct TModelRange {
    const char* Prefix;
    int First;
    int Last;
    TInstrumentType Kind;
};
constexpr std::array<TModelRange, 3> ModelRanges{{
    {"O6", 0x0, 0x9, itMarwend},
    {"OE", 0x0, 0xF, itFennick},
    {"OF", 0x0, 0xF, itFennick},
}};

struct TModelCode {
    QString Code;
    TInstrumentType Kind;
};

QList<TModelCode> ModelCodes() {
    QList<TModelCode> codes;
    for (const TModelRange& r : ModelRanges)
        for (int d = r.First; d <= r.Last; ++d)
            codes.append({QLatin1String(r.Prefix) + QString::number(d, 16).toUpper(), r.Kind});
    return codes;
}

// Upper-case hexadecimal, at least two digits.
QString Hex2(int x) {
    return QString::number(x, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString Text(const char* s) {
    return QString::fromLatin1(s);
}

// A lamp current travels as one byte: full scale (40 mA primary, 60 mA boost) works out at 256, which would
// make a three-digit command the detector does not take.
int LampByte(int Value) {
    return std::clamp(Value, 0, 255);
}

} // namespace

int TComPort::Exchange(const QString& Command, const QString& Alternatives, int Ticks) {
    QPointer<TComPort> self(this);
    SendToport(Command);
    const int result = WaitReply(Alternatives, Ticks);
    return self ? result : -1;
}

int TComPort::WaitForDataLine(const bool& Request, int Ticks) {
    QPointer<TComPort> self(this);
    ++FDataLineWaits;
    const TWaitState counted(this, [this] {
        --FDataLineWaits;
        if (!AwaitingReply())
            ResumePostponedTriggers();
    });
    TWait wait(QDeadlineTimer(ReplyWindowMs(Ticks), Qt::PreciseTimer));
    // The receive handler clears the request when it takes the line.
    wait.WakeOn(this, &TComPort::ReceivePassDone);
    wait.WakeOn(FLine, &TSerialLine::StateChanged);
    wait.EndIfDeleted(this);
    wait.Until([&] { return !Request || !Open(); });
    if (!self)
        return -1;
    return Request ? 0 : 1;
}

void TComPort::GainCode(int g) {
    for (const TGainEntry& e : GainTable)
        if (e.Gain == g)
            FGain = e.Code;
}

void TComPort::ModeCode(TModeRange m) {
    for (const TModeEntry& e : ModeTable)
        if (e.Mode == m)
            FMode = e.Code;
}

void TComPort::SetGainMode(int g, TModeRange m) {
    ModeCode(m);
    GainCode(g);
    const TDetectorCommand& c = Detector.GainMode;
    const int r = Exchange(Text(c.Command) + Hex2(FMode + FGain) + CR, Text(c.Reply), c.Ticks);
    if (r >= 0)
        DoInstrumentAction(iaSetModeGain, r > 0);
}

void TComPort::SetPumpSpeed(int Pump, int Speed) {
    const TDetectorCommand* c = Pump == 1 ? &Detector.Pump1Speed : Pump == 2 ? &Detector.Pump2Speed : nullptr;
    if (!c) {
        // No such pump: the detector gets a bare line end, which it does not acknowledge.
        SendToport(QString(QLatin1Char(CR)));
        DoInstrumentAction(iaSetSpeedPump, false);
        return;
    }
    const int v = static_cast<int>(std::floor(Speed * 255.0 / 100.0));
    const QString command = Text(c->Command) + Hex2(v);
    const int r = Exchange(command + CR, command.mid(1), c->Ticks);
    if (r >= 0)
        DoInstrumentAction(iaSetSpeedPump, r > 0);
}

void TComPort::SetValve(TValveType valve, TValvePos position) {
    for (const TValveEntry& e : ValveTable) {
        if (e.Valve != valve)
            continue;
        const bool open = position == vpOpen;
        const int r = Exchange(Text(open ? e.Open : e.Close) + CR, Text(Detector.Valve.Reply), Detector.Valve.Ticks);
        if (r >= 0)
            DoInstrumentAction(open ? e.OpenAction : e.CloseAction, r > 0);
        return;
    }
}

void TComPort::SetPrimaryCurrent(int value) {
    const TDetectorCommand& c = Detector.PrimaryCurrent;
    const int r = Exchange(Text(c.Command) + Hex2(LampByte(value)) + CR, Text(c.Reply), c.Ticks);
    if (r >= 0)
        DoInstrumentAction(iaSetPrimaryCurrent, r > 0);
}

void TComPort::SetBoostCurrent(int value) {
    QPointer<TComPort> self(this);
    const TDetectorCommand& c = Detector.BoostCurrent;
    const int r = Exchange(Text(c.Command) + Hex2(LampByte(value)) + CR, Text(c.Reply), c.Ticks);
    if (r < 0)
        return;
    DoInstrumentAction(iaSetBoostCurrent, r > 0);
    if (r > 0 && self)
        SetTimerTrigger(TrigTimerLampCheck, LampCheckTicks, true);
}

void TComPort::SetLampCurrent(int PCurrent, int BCurrent) {
    QPointer<TComPort> self(this);
    FPCurrent = LampByte(PCurrent);
    FBCurrent = LampByte(BCurrent);
    SetPrimaryCurrent(FPCurrent);
    // The boost lamp follows once the primary has settled; the timer sends FBCurrent.
    if (self)
        SetTimerTrigger(TrigTimerBoost, BoostDelayTicks, true);
}

void TComPort::SetFilterFactor(int Filter) {
    const TDetectorCommand& c = Detector.FilterFactor;
    const int r = Exchange(Text(c.Command) + Hex2(Filter) + CR, Text(c.Reply), c.Ticks);
    if (r >= 0)
        DoInstrumentAction(iaFilterFactor, r > 0);
}

void TComPort::AddLampTriggers() {
    if (TrigTimerBoost == 0)
        TrigTimerBoost = AddTimerTrigger();
    if (TrigTimerLampCheck == 0)
        TrigTimerLampCheck = AddTimerTrigger();
}

int TComPort::GetInstrumentID() {
    QPointer<TComPort> self(this);
    FTopSignal = 1996;
    const TDetectorCommand& c = Detector.Identify;
    const int r = Exchange(Text(c.Command) + CR, Text(c.Reply), c.Ticks);
    if (r <= 0)
        return 0;
    TInstrumentType kind = itTobrin;
    if (r <= static_cast<int>(IdentifiedKinds.size())) {
        kind = IdentifiedKinds[static_cast<size_t>(r - 1)];
        if (kind == itVastrel) {
            const int version = GetVersion();
            if (!self)
                return 0;
            FVersion = version;
        }
    } else {
        const QList<TModelCode> codes = ModelCodes();
        QStringList alternatives;
        for (const TModelCode& m : codes)
            alternatives.append(m.Code);
        const TDetectorCommand& o = Detector.Model;
        const int m = Exchange(Text(o.Command) + CR, alternatives.join(QLatin1Char('^')), o.Ticks);
        if (m < 0)
            return 0;
        // A detector that answers "IF0" but not "?O" is a Tobrin.
        if (m > 0)
            kind = codes.at(m - 1).Kind;
    }
    SetInstrumentType(kind);
    if (kind == itVastrel)
        AddLampTriggers();
    const int result = static_cast<int>(kind) + 1;
    DoInstrumentAction(iaID, true);
    return result;
}

int TComPort::GetVersion() {
    const TDetectorCommand& c = Detector.Version;
    const int r = Exchange(Text(c.Command) + CR, Text(c.Reply), c.Ticks);
    int version = 0;
    if (r == 1) {
        FTopSignal = 1996;
        version = 68;
    } else if (r == 2) {
        FTopSignal = 3000;
        version = 70;
    }
    if (version != 0)
        DoInstrumentAction(iaVersion, true);
    return version;
}

void TComPort::RecogniseUsbAdapter() {
    // The port is closed first, as the reset always has; the command that follows opens it again.
    SetOpen(false);
    const QList<TUsbPortInfo> ports = FUsbPortLister ? FUsbPortLister() : SystemUsbPorts();
    TUsbPortInfo port;
    if (FindUsbPort(ports, Line()->DevicePath(), port) && IsDetectorUsbAdapter(port.Manufacturer, port.Description))
        FUsbModel = true;
}

bool TComPort::ResetDetector() {
    QPointer<TComPort> self(this);
    const TDetectorCommand& c = Detector.Reset;
    const int r = Exchange(Text(c.Command) + CR, Text(c.Reply), c.Ticks);
    if (r < 0)
        return false;
    if (r == 0) {
        SetOpen(false);
        DoInstrumentAction(iaResetInstrument, false);
        return false;
    }
    DoInstrumentAction(iaResetInstrument, true);
    if (!self)
        return false;
    // The detector sends all the time: a line without a character for the check's time has lost it, on a USB
    // adapter (which shows no DSR or DCD) and on an RS-232 line alike (a detector that stops sending keeps DSR,
    // and a three-wire cable or a pseudo-terminal shows no modem lines at all).
    if (TrigTimerComCheck == 0)
        TrigTimerComCheck = AddTimerTrigger();
    SetTimerTrigger(TrigTimerComCheck, ComCheckTicks, true);
    if (!FUsbModel) {
        if (TrigMS == 0)
            TrigMS = AddStatusTrigger();
        SetStatusTrigger(TrigMS, msDSRDelta | msDCDDelta, true);
        if (TrigTimerDSR == 0)
            TrigTimerDSR = AddTimerTrigger();
    }
    if (FInstrumentType == itVastrel)
        AddLampTriggers();
    return true;
}

bool TComPort::ResetInstrument() {
    RecogniseUsbAdapter();
    return ResetDetector();
}

bool TComPort::ResetInstrumentOnly() {
    return ResetDetector();
}

void TComPort::ReadPrimaryCurrent() {
    const TDetectorCommand& c = Detector.ReadPrimary;
    readPrimary = true;
    SendToport(Text(c.Command) + CR);
    WaitForDataLine(readPrimary, c.Ticks);
}

void TComPort::ReadBoostCurrent() {
    const TDetectorCommand& c = Detector.ReadBoost;
    readBoost = true;
    SendToport(Text(c.Command) + CR);
    WaitForDataLine(readBoost, c.Ticks);
}

void TComPort::GetLampCurrent() {
    QPointer<TComPort> self(this);
    ReadPrimaryCurrent();
    if (!self)
        return;
    Delay(1, 0);
    if (!self)
        return;
    ReadBoostCurrent();
    if (self && FOnCheckLampCurrent)
        FOnCheckLampCurrent(this, p_Current, b_Current);
}

void TComPort::CheckPortAStatus() {
    const TDetectorCommand& c = Detector.PortA;
    checkPortA = true;
    SendToport(Text(c.Command) + CR);
    if (WaitForDataLine(checkPortA, c.Ticks) >= 0 && FOnTriggerPortA)
        FOnTriggerPortA(this, flame, gas1, gas2);
}

int TComPort::GetUSBportUsed() {
    return -1;
}

void TComPort::SetIdle(bool Pump1Off, bool Pump2Off, bool Gas1Off, bool Gas2Off, bool Gas3Off, bool LampOff,
                       int P1Speed, int P2speed) {
    // Each step reports its own outcome; a handler that deletes the link ends the list.
    QPointer<TComPort> self(this);
    if (Pump1Off)
        SetPumpSpeed(1, P1Speed);
    if (self && Pump2Off)
        SetPumpSpeed(2, P2speed);
    if (self && Gas1Off)
        SetValve(vtAnalysisGas, vpClose);
    if (self && Gas2Off)
        SetValve(vtDryerGas, vpClose);
    if (self && Gas3Off)
        SetValve(vtCoolingGas, vpClose);
    if (self && LampOff)
        SetPrimaryCurrent(0);
    if (self && LampOff)
        SetBoostCurrent(0);
}
