// Reaching and checking the station's devices, sending the method to the detector, and the power switch.

#include "TfrmMain.h"

#include "AutoSamplerPort.h"
#include "TCal3300.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TEventPump.h"
#include "TSegmentDisplay.h"
#include "TStatusLight.h"
#include "TSwitch.h"
#include "TfrmComSelect.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <cmath>

namespace {

// The busy cursor for the life of the guard, whatever way the step ends.
class TBusyCursor {
public:
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
};

class TCounter {
public:
    explicit TCounter(int& Count) : FCount(Count) { ++FCount; }
    ~TCounter() { --FCount; }

private:
    int& FCount;
};

} // namespace

int TfrmMain::PrimaryLampValue(float mA) {
    return static_cast<int>(std::nearbyint(double(mA) / 40.0 * 256.0));
}

int TfrmMain::BoostLampValue(float mA) {
    return static_cast<int>(std::nearbyint(double(mA) / 60.0 * 256.0));
}

bool TfrmMain::GuardedStep(const std::function<bool()>& Operation) {
    // A port that is missing or held by another program throws on opening; the step then fails like a device
    // that does not answer, and the reason goes to the log.
    try {
        return Operation();
    } catch (const std::exception& e) {
        AddLogLine(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool TfrmMain::ConnectFailed(const QString& Text, bool SwitchOff) {
    if (FClosing)
        return false;
    ErrorBox(Text);
    if (SwitchOff)
        SetSwitch(false);
    SetControlsEnabled(true);
    return false;
}

TfrmMain::TPortCheck TfrmMain::CheckPort(TComPort* Link, const QList<int>& Taken, const char* FailText) {
    const int number = Link->ComNumber();
    if (PortIsAvailable(number) && !Taken.contains(number))
        return pcOk;
    const bool confirmed = ShowPortSetup();
    if (FClosing)
        return pcFailed;
    if (Link->ComNumber() == number) {
        ConnectFailed(QString::fromLatin1(FailText), Link == ApdComPort_Inst);
        return pcFailed;
    }
    // A confirmed dialog closed the links and may have changed every port: check them all again.
    return confirmed ? pcRestart : pcOk;
}

bool TfrmMain::ConnectInstruments() {
    if (DemoMode())
        return true;
    // One connection at a time: a second one (a run start inside a wait of the first) would reset the
    // devices the first is still checking.
    if (Connecting())
        return false;
    TCounter connecting(FConnecting);
    TBusyCursor busy;
    Inspector.InjectionVisible = !thermogramInUse;
    Inspector.RunTimeReadOnly = thermogramInUse;
    if (OnInspectorChanged)
        OnInspectorChanged();

    for (;;) {
        switch (CheckPort(ApdComPort_Inst, {}, "The configured Instrument serial port is not valid")) {
        case pcFailed:
            return false;
        case pcRestart:
            continue;
        case pcOk:
            break;
        }
        if (!OpenDetector())
            return false;

        if (samplerInUse) {
            const TPortCheck check = CheckPort(AutoSamplerPort, {ApdComPort_Inst->ComNumber()},
                                               "The configured Autosampler serial port is not valid");
            if (check == pcFailed)
                return false;
            if (check == pcRestart)
                continue;
            if (!OpenSampler())
                return false;
        }

        if (pumpInUse) {
            Label1->setText(QStringLiteral("Gradient Pump"));
            // The autosampler link's port counts even when no autosampler is in use.
            const TPortCheck check =
                CheckPort(ApdComPort_Pump, {ApdComPort_Inst->ComNumber(), AutoSamplerPort->ComNumber()},
                          "The configured Pump serial port is not valid");
            if (check == pcFailed)
                return false;
            if (check == pcRestart)
                continue;
            if (!OpenPump())
                return false;
        }
        break;
    }

    if (thermogramInUse && !OpenThermogram())
        return false;

    QCoreApplication::processEvents();
    return !FClosing;
}

bool TfrmMain::OpenDetector() {
    if (ApdComPort_Inst->Open())
        return true;
    QPointer<TfrmMain> self(this);
    const bool reset = GuardedStep([this] { return ApdComPort_Inst->ResetInstrument(); });
    if (!self || FClosing)
        return false;
    if (!reset) {
        ErrorBox(QStringLiteral("Instrument Not responding"));
        SetSwitch(false);
        ApdComPort_Inst->SetOpen(false);
        vpLED1->SetText(QString());
        SetControlsEnabled(true);
        return false;
    }
    Delay(0, 250);
    if (!self || FClosing)
        return false;
    int id = 0;
    for (int i = 0; i < 2; ++i) {
        id = 0;
        GuardedStep([this, &id] {
            id = ApdComPort_Inst->GetInstrumentID();
            return true;
        });
        if (!self || FClosing)
            return false;
    }
    Inspector.LampsVisible = id == 2;
    if (OnInspectorChanged)
        OnInspectorChanged();
    return true;
}

bool TfrmMain::OpenSampler() {
    if (AutoSamplerPort->Open())
        return true;
    QPointer<TfrmMain> self(this);
    const bool home = GuardedStep([] { return AutoSamplerPort->GoHome(); });
    if (!self || FClosing)
        return false;
    if (!home) {
        ErrorBox(QStringLiteral("Autosampler Not responding"));
        AutoSamplerPort->SetOpen(false);
        SetControlsEnabled(true);
        return false;
    }
    statusFlag = QStringLiteral("AS_Go_Home");
    return true;
}

bool TfrmMain::OpenPump() {
    if (ApdComPort_Pump->Open())
        return true;
    QPointer<TfrmMain> self(this);
    const bool reset = GuardedStep([this] { return ApdComPort_Pump->ResetPump(); });
    if (!self || FClosing)
        return false;
    if (!reset) {
        ErrorBox(QStringLiteral("Pump Not responding"));
        ApdComPort_Pump->SetOpen(false);
        SetControlsEnabled(true);
        return false;
    }
    pumpInit = true;
    aslGradient->SetLit(false);
    return true;
}

bool TfrmMain::OpenThermogram() {
    bool opened = false;
    try {
        opened = Cal33001->OpenComPort();
    } catch (const std::exception& e) {
        AddLogLine(QString::fromLocal8Bit(e.what()));
    }
    if (!opened)
        return ConnectFailed(QStringLiteral("Failed to initialise Thermogram controller"), false);
    QPointer<TfrmMain> self(this);
    Cal33001->Initialse();
    if (!self || FClosing)
        return false;
    Label1->setText(QStringLiteral("Thermogram Temp"));
    return true;
}

void TfrmMain::ApplyMethod() {
    statusFlag = QStringLiteral("Apply_Method_Properties");
    if (DemoMode())
        return;
    TBusyCursor busy;
    QPointer<TfrmMain> self(this);
    const TMethodProperties& m = Methods.MthProperties;
    TComPort* link = ApdComPort_Inst;
    // Each command waits for its acknowledgement inside the detector's stream; the window may close meanwhile.
    const std::function<void()> steps[] = {
        [&] { link->SetGainMode(m.mpGain, m.mpMode); },
        [&] { Delay(3, 0); }, // the detector settles its new gain before it takes the next command
        [&] { link->SetValve(vtAnalysisGas, vpOpen); },
        [&] { link->SetValve(vtDryerGas, vpOpen); },
        [&] { link->SetPumpSpeed(1, m.mpPump1Speed); },
        [&] { link->SetPumpSpeed(2, m.mpPump2Speed); },
        [&] { link->SetFilterFactor(m.mpFilterFactor); },
        [&] {
            if (link->InstrumentType() == itVastrel)
                link->SetLampCurrent(PrimaryLampValue(m.mpPrimary), BoostLampValue(m.mpBoost));
        },
    };
    try {
        for (const auto& step : steps) {
            step();
            if (!self || FClosing)
                return;
        }
    } catch (const std::exception& e) {
        // A detector link that cannot be opened: the rest of the method cannot reach it either.
        ErrorBox(QString::fromLocal8Bit(e.what()));
    }
    QCoreApplication::processEvents();
}

// --- power switch -------------------------------------------------------------------------------------------

void TfrmMain::SetSwitch(bool On) {
    FProgramSwitch = true;
    btnOnOff->SetOn(On);
    FProgramSwitch = false;
}

void TfrmMain::SetPowerLight() {
    aslOnOff->SetLit(btnOnOff->StateOn());
}

void TfrmMain::btnOnOffChanging(bool StateOn, bool& CanChange) {
    Q_UNUSED(StateOn);
    // The user may not switch while a connection runs; the connection itself may switch off.
    CanChange = btnOnOff->Tag() != 0 && !FClosing && (FProgramSwitch || !Connecting());
}

void TfrmMain::btnOnOffClick() {
    if (btnOnOff->Tag() == 0 || FClosing)
        return;
    QPointer<TfrmMain> self(this);
    auto gone = [&] { return !self || FClosing; };
    // The switch returns to off whenever the station cannot be readied, so it and its light tell the truth.
    auto failed = [&] {
        SetSwitch(false);
        SetPowerLight();
    };
    if (!systemReady) {
        if (!ShowPortSetup()) {
            if (!gone())
                failed();
            return;
        }
        if (gone())
            return;
        const bool connected = ConnectInstruments();
        if (gone())
            return;
        if (!connected) {
            failed();
            return;
        }
        systemReady = true;
    }

    if (btnOnOff->StateOn()) {
        // A detector link that went quiet, or that was closed (an RS-232 link keeps its activity flag), is
        // connected again.
        if (!ApdComPort_Inst->FActive || !ApdComPort_Inst->Open()) {
            systemReady = ConnectInstruments();
            if (gone())
                return;
            if (!systemReady) {
                failed();
                return;
            }
        }
        if (samplerInUse && AutoSamplerPort->washPumpInUse) {
            GuardedStep([] {
                AutoSamplerPort->SetWashPump(0, AutoSamplerPort->ASpumpRPM);
                return true;
            });
            if (gone())
                return;
        }
        if (systemReady) {
            ApplyMethod();
            if (gone())
                return;
            // A sequence needs the autosampler to move and inject.
            btnSeqStart->setEnabled(samplerInUse);
        }
    } else {
        btnSeqStart->setEnabled(false);
        GuardedStep([this] { return ApdComPort_Inst->ResetInstrument(); });
        if (gone())
            return;
        if (samplerInUse && AutoSamplerPort->washPumpInUse) {
            GuardedStep([] {
                AutoSamplerPort->Relay_Write('a', 0);
                return true;
            });
            if (gone())
                return;
            AutoSamplerPort->PumpActive = false;
        }
        if (pumpInUse && PumpButtonCaption && PumpButtonCaption() == QLatin1String("Stop") && PumpButtonClick) {
            PumpButtonClick();
            if (gone())
                return;
        }
    }
    SetPowerLight();
}

void TfrmMain::menuCommsClick() {
    // The dialog closes the links a connection in progress is using.
    if (Connecting())
        return;
    if (ShowPortSetup() && !FClosing)
        systemReady = ConnectInstruments();
}
