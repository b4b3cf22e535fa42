// Relays and wash pump of the own autosampler models. Relay 'a' switches the wash pump when one is fitted;
// the others switch the injection valve. A CETAC link and every other kind send nothing here.

#include "MyUtils.h"
#include "TComPort.h"

#include <array>

namespace {

struct TRelaySet {
    TInstrumentType Kind;
    TRelay LastRelay;
    bool SpeedPump; // the wash pump takes a start command with a speed
};

constexpr std::array<TRelaySet, 3> RelaySets{{
    {it73100, 'd', false},
    {it73110, 'c', true},
    {it73120, 'd', false},
}};

const TRelaySet* RelaySetOf(TInstrumentType Kind) {
    for (const TRelaySet& r : RelaySets)
        if (r.Kind == Kind)
            return &r;
    return nullptr;
}

constexpr int RelayTicks = 72;
constexpr int WashPumpTicks = 72;
// Pause after each relay of a reset, so that the valves settle one after the other.
constexpr quint16 RelayPauseMs = 100;
// Wash pump command speed per rpm.
constexpr float PumpSpeedPerRpm = 0.006666f;

} // namespace

void TComPort::Relay_Write(TRelay relay, TDigit Value) {
    const TRelaySet* set = RelaySetOf(FInstrumentType);
    if (!set)
        return;
    // The relay letter comes from a method's injection port: only a relay of this model is switched, so no
    // other text reaches the command line.
    if (relay < 'a' || relay > set->LastRelay || (Value != 0 && Value != 1)) {
        DoInstrumentAction(iaRelayTrigger, false);
        AutosamplerBox(AutosamplerTexts[14]);
        return;
    }
    SendToport(QStringLiteral("relay_write(") + QLatin1Char(relay) + QLatin1Char(',') + QString::number(Value) +
               QStringLiteral(")\r"));
    PortReply = QStringLiteral("ERR^OK");
    if (WaitReply(PortReply, RelayTicks) == 2) {
        DoInstrumentAction(iaRelayTrigger, true);
    } else {
        DoInstrumentAction(iaRelayTrigger, false);
        AutosamplerBox(AutosamplerTexts[14]);
    }
}

void TComPort::Relay_Reset_All() {
    const TRelaySet* set = RelaySetOf(FInstrumentType);
    if (!set)
        return;
    for (TRelay relay = 'a'; relay <= set->LastRelay; ++relay) {
        // With a wash pump, relay 'a' is the pump: a reset of the valves leaves it running.
        if (!(relay == 'a' && washPumpInUse))
            Relay_Write(relay, 0);
        Delay(0, RelayPauseMs);
    }
}

QString TComPort::Relay_Read() {
    if (!RelaySetOf(FInstrumentType))
        return {};
    QString result;
    relayQuery = true;
    relayReply.clear();
    SendToport(QStringLiteral("relay_read\r"));
    PortReply = QStringLiteral("ERR^OK");
    if (WaitReply(PortReply, RelayTicks) == 2) {
        DoInstrumentAction(iaRelayRead, true);
        result = relayReply;
    } else {
        DoInstrumentAction(iaRelayRead, false);
        AutosamplerBox(AutosamplerTexts[14]);
    }
    relayQuery = false;
    return result;
}

void TComPort::SetWashPump(TDigit dir, int rpm) {
    const TRelaySet* set = RelaySetOf(FInstrumentType);
    if (!set || !set->SpeedPump)
        return;
    if (dir != 0 && dir != 1) {
        DoInstrumentAction(iaWashPumpAction, false);
        AutosamplerBox(AutosamplerTexts[15]);
        return;
    }
    // The instrument reads a point as its decimal separator, whatever the user's locale.
    const float v = static_cast<float>(rpm) * PumpSpeedPerRpm;
    SendToport(QStringLiteral("pump_start(") + QString::number(dir) + QLatin1Char(',') +
               QString::number(static_cast<double>(v), 'f', 4) + QStringLiteral(")\r"));
    PortReply = QStringLiteral("ERR^OK");
    if (WaitReply(PortReply, WashPumpTicks) == 2) {
        PumpActive = true;
        DoInstrumentAction(iaWashPumpAction, true);
    } else {
        DoInstrumentAction(iaWashPumpAction, false);
        AutosamplerBox(AutosamplerTexts[15]);
    }
}
