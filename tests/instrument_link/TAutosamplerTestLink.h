#pragma once
// Test access to an autosampler link: its move and rack state, and helpers that run it against a
// simulator and collect the boxes it shows.

#include "TDialogs.h"
#include "TTestLink.h"

#include <QList>
#include <QStringList>
#include <ostream>
#include <string>

class TAutosamplerTestLink : public TTestLink {
public:
    using TComPort::_pos;
    using TComPort::counter;
    using TComPort::lastTray;
    using TComPort::PortReply;
    using TComPort::relayQuery;
};

// Commands as one text, " | " between them, for whole-sequence comparisons that print readably.
inline std::string Seq(const QList<QByteArray>& Commands) {
    return Commands.join(" | ").toStdString();
}
inline std::string Seq(const QStringList& Texts) {
    return Texts.join(QStringLiteral(" | ")).toStdString();
}

// The box text of a failed autosampler step with tag 0.
inline QString Box(const QString& Step) {
    return QStringLiteral("#0 Autosampler Error:  ") + Step;
}

// Reports as one text: code name, "+" for success, "-" for failure.
inline std::string Acts(const QList<TActionRecord>& Actions) {
    static const char* const Names[] = {"TurnOffInstrument", "ResetInstrument",
                                        "SetIdle",           "OpenGas",
                                        "CloseGas",          "SetSpeedPump",
                                        "SetBoostCurrent",   "SetPrimaryCurrent",
                                        "SetHydrideValve",   "ValveFlush",
                                        "SetFenValve",       "SetHeater",
                                        "SetModeGain",       "ID",
                                        "DeltaDSR",          "DeltaDCD",
                                        "ResetGport",        "SetPulsedFrequency",
                                        "Version",           "SetDutyCycle",
                                        "SetZV_Heat",        "SetZV_Cool",
                                        "SetZV_Gas",         "SetQ",
                                        "FilterFactor",      "LostCom",
                                        "Initialise",        "GoHome",
                                        "GoToWash",          "RaiseProbe",
                                        "LowerProbe",        "MoveToPosition",
                                        "Move_n_LowerProbe", "RelayTrigger",
                                        "RelayRead",         "PrimingDilutor",
                                        "DilutorCheck",      "PumpAction",
                                        "WashPumpAction"};
    std::string text;
    for (const TActionRecord& a : Actions) {
        if (!text.empty())
            text += ' ';
        text += Names[a.Action];
        text += a.Success ? '+' : '-';
    }
    return text;
}
