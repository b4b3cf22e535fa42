#include "TStation.h"

#include "AutoSamplerPort.h"
#include "MyUtils.h"
#include "TCal3300.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TMethodProperties.h"
#include "TPumpLink.h"
#include "TStatusBoard.h"
#include "TfrmComSelect.h"

#include <QApplication>
#include <QPointer>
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

// Counts a routine under way during which the station does not stand ready for a run (a connection, the switch's
// handling); its start and its end are told.
class TStation::TReadying {
public:
    TReadying(TStation& Station, int& Count) : FStation(&Station), FCount(Count) {
        ++FCount;
        emit Station.ReadinessChanged();
    }
    ~TReadying() {
        if (!FStation)
            return;
        --FCount;
        emit FStation->ReadinessChanged();
    }
    TReadying(const TReadying&) = delete;
    TReadying& operator=(const TReadying&) = delete;

private:
    QPointer<TStation> FStation;
    int& FCount;
};

namespace {

template <typename T> T* Named(T* Object, const char* Name) {
    Object->setObjectName(QString::fromLatin1(Name));
    return Object;
}

const QString GradientPumpLabel = QStringLiteral("Gradient Pump");
const QString ThermogramLabel = QStringLiteral("Thermogram Temp");

} // namespace

TStation::TStation(TStationSetup& Setup_, const TMethodProperties& Method, TStatusBoard& Status, QObject* Parent)
    : QObject(Parent), ApdComPort_Inst(Named(new TComPort(), "ApdComPort_Inst")),
      AutoSampler(Named(new TComPort(), "AutoSamplerPort")), ApdComPort_Pump(Named(new TPumpLink(), "ApdComPort_Pump")),
      ApdComPort_PcPump(Named(new TPumpLink(), "ApdComPort_PcPump")), Cal33001(Named(new TCal3300(), "Cal33001")),
      Setup(Setup_), samplerInUse(Setup_.samplerInUse), pumpInUse(Setup_.pumpInUse), pc_pumpInUse(Setup_.pc_pumpInUse),
      thermogramInUse(Setup_.thermogramInUse), FMethod(Method), FStatus(Status), FController(Cal33001),
      FControllerLabel(GradientPumpLabel) {
    // Setting the kind also sets each link's line and defaults.
    ApdComPort_Inst->SetInstrumentType(itTobrin);
    AutoSampler->SetInstrumentType(it73100);
    ApdComPort_Pump->SetInstrumentType(itSSIpump);
    ApdComPort_PcPump->SetInstrumentType(itSSIpump);
    AutoSamplerPort = AutoSampler;
    Cal33001->SetDataBits(E81);
    Cal33001->SetSetPoint(450);
}

TStation::~TStation() {
    // Freeing a link closes its port: detector, autosampler, pump and pre-concentration pump, in this order.
    delete ApdComPort_Inst;
    // The global names this station's link only while the station lives.
    if (AutoSamplerPort == AutoSampler)
        AutoSamplerPort = nullptr;
    delete AutoSampler;
    delete ApdComPort_Pump;
    delete ApdComPort_PcPump;
}

TStationLinks TStation::Links() const {
    return {ApdComPort_Inst, AutoSampler, ApdComPort_Pump, ApdComPort_PcPump, Cal33001};
}

int TStation::PrimaryLampValue(float mA) {
    return static_cast<int>(std::nearbyint(double(mA) / 40.0 * 256.0));
}

int TStation::BoostLampValue(float mA) {
    return static_cast<int>(std::nearbyint(double(mA) / 60.0 * 256.0));
}

void TStation::Log(const QString& Text) {
    FStatus.AddLog(TCal3300::LogLine(Text));
}

bool TStation::GuardedStep(const std::function<bool()>& Operation) {
    // A port that is missing or held by another program throws on opening; the step then fails like a device
    // that does not answer, and the reason goes to the log.
    try {
        return Operation();
    } catch (const std::exception& e) {
        Log(QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void TStation::GiveControlsBack() {
    if (ControlsEnabled)
        ControlsEnabled(true);
}

void TStation::SetupChanged() {
    if (thermogramInUse)
        FControllerLabel = ThermogramLabel;
    emit Changed();
}

bool TStation::ConnectFailed(const QString& Text, bool SwitchOff) {
    if (FClosing)
        return false;
    ErrorBox(Text);
    if (SwitchOff)
        SetSwitch(false);
    GiveControlsBack();
    return false;
}

TStation::TPortCheck TStation::CheckPort(TComPort* Link, const QList<int>& Taken, const char* FailText) {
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

bool TStation::ConnectInstruments() {
    if (DemoMode)
        return true;
    // One connection at a time: a second one (a run start inside a wait of the first) would reset the
    // devices the first is still checking.
    if (Connecting())
        return false;
    TReadying connecting(*this, FConnecting);
    TBusyCursor busy;
    emit Changed();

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
            const TPortCheck check = CheckPort(AutoSampler, {ApdComPort_Inst->ComNumber()},
                                               "The configured Autosampler serial port is not valid");
            if (check == pcFailed)
                return false;
            if (check == pcRestart)
                continue;
            if (!OpenSampler())
                return false;
        }

        if (pumpInUse) {
            FControllerLabel = GradientPumpLabel;
            emit Changed();
            // The autosampler link's port counts even when no autosampler is in use.
            const TPortCheck check =
                CheckPort(ApdComPort_Pump, {ApdComPort_Inst->ComNumber(), AutoSampler->ComNumber()},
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

bool TStation::OpenDetector() {
    if (ApdComPort_Inst->Open())
        return true;
    QPointer<TStation> self(this);
    const bool reset = GuardedStep([this] { return ApdComPort_Inst->ResetInstrument(); });
    if (!self || FClosing)
        return false;
    if (!reset) {
        ErrorBox(QStringLiteral("Instrument Not responding"));
        SetSwitch(false);
        ApdComPort_Inst->SetOpen(false);
        FStatus.SetLed(QString());
        GiveControlsBack();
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
    FLampsVisible = id == 2;
    emit Changed();
    return true;
}

bool TStation::OpenSampler() {
    if (AutoSampler->Open())
        return true;
    QPointer<TStation> self(this);
    const bool home = GuardedStep([this] { return AutoSampler->GoHome(); });
    if (!self || FClosing)
        return false;
    if (!home) {
        ErrorBox(QStringLiteral("Autosampler Not responding"));
        AutoSampler->SetOpen(false);
        GiveControlsBack();
        return false;
    }
    FStatus.statusFlag = QStringLiteral("AS_Go_Home");
    return true;
}

bool TStation::OpenPump() {
    if (ApdComPort_Pump->Open())
        return true;
    QPointer<TStation> self(this);
    const bool reset = GuardedStep([this] { return ApdComPort_Pump->ResetPump(); });
    if (!self || FClosing)
        return false;
    if (!reset) {
        ErrorBox(QStringLiteral("Pump Not responding"));
        ApdComPort_Pump->SetOpen(false);
        GiveControlsBack();
        return false;
    }
    ApdComPort_Pump->pumpInit = true;
    FStatus.SetLit(inGradient, false);
    return true;
}

bool TStation::OpenThermogram() {
    bool opened = false;
    try {
        opened = Cal33001->OpenComPort();
    } catch (const std::exception& e) {
        Log(QString::fromLocal8Bit(e.what()));
    }
    if (!opened)
        return ConnectFailed(QStringLiteral("Failed to initialise Thermogram controller"), false);
    QPointer<TStation> self(this);
    Cal33001->Initialse();
    if (!self || FClosing)
        return false;
    FControllerLabel = ThermogramLabel;
    emit Changed();
    return true;
}

void TStation::ApplyMethod() {
    const TMethodProperties& m = FMethod;
    FStatus.statusFlag = QStringLiteral("Apply_Method_Properties");
    if (DemoMode)
        return;
    TBusyCursor busy;
    QPointer<TStation> self(this);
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

bool TStation::ShowPortSetup() {
    TStationSetup setup = SetupFromLinks(Setup, Links());
    if (!RunPortSetup(DialogParent, setup) || FClosing)
        return false;
    TakePortSetup(setup);
    return true;
}

void TStation::TakePortSetup(const TStationSetup& Chosen) {
    ApplyPortSetup(Chosen, Links());
    Setup = Chosen;
    emit PortSetupConfirmed();
    SetupChanged();
}

void TStation::menuCommsClick() {
    // The dialog closes the links a connection in progress is using.
    if (Connecting())
        return;
    // Opened without a nested loop: the detector's and the pump's polls go on while the user chooses.
    QPointer<TStation> self(this);
    OpenPortSetup(DialogParent, SetupFromLinks(Setup, Links()), [self](const TStationSetup* Chosen) {
        if (!Chosen || !self || self->FClosing || self->Connecting())
            return;
        self->TakePortSetup(*Chosen);
        if (!self || self->FClosing)
            return;
        const bool connected = self->ConnectInstruments();
        if (self && !self->FClosing)
            self->SetSystemReady(connected);
    });
}

// --- power switch -------------------------------------------------------------------------------------------

bool TStation::SwitchCanChange() const {
    // The user may not switch while a connection runs; the connection itself may switch off.
    return FSwitchTag != 0 && !FClosing && (FProgramSwitch || !Connecting());
}

bool TStation::SetSwitch(bool On) {
    if (On == FSwitchOn)
        return true;
    FProgramSwitch = true;
    const bool allowed = SwitchCanChange();
    FProgramSwitch = false;
    if (!allowed)
        return false;
    FSwitchOn = On;
    emit SwitchChanged(On);
    emit ReadinessChanged();
    return true;
}

void TStation::SetSystemReady(bool Ready) {
    if (FSystemReady == Ready)
        return;
    FSystemReady = Ready;
    emit ReadinessChanged();
}

bool TStation::SwitchedOnAndReady() const {
    return FSwitchOn && FSystemReady && !Connecting() && FSwitching == 0;
}

void TStation::SwitchOff() {
    SetSwitch(false);
    SetPowerLight();
}

void TStation::SetPowerLight() {
    FStatus.SetLit(inPower, FSwitchOn);
}

void TStation::btnOnOffClick(bool On) {
    if (FSwitchOn != On) {
        FSwitchOn = On;
        emit SwitchChanged(On);
        emit ReadinessChanged();
    }
    if (FSwitchTag == 0 || FClosing)
        return;
    if (FSystemReady)
        return SwitchHandled(false);
    // The port set-up first. It opens without a nested loop (the polls of links already open go on meanwhile);
    // the switch's handling goes on once it is confirmed, and a cancel returns the switch to off.
    QPointer<TStation> self(this);
    OpenPortSetup(DialogParent, SetupFromLinks(Setup, Links()), [self](const TStationSetup* Chosen) {
        if (!self || self->FClosing)
            return;
        if (!Chosen) {
            self->SetSwitch(false);
            self->SetPowerLight();
            return;
        }
        self->TakePortSetup(*Chosen);
        if (self && !self->FClosing)
            self->SwitchHandled(true);
    });
}

void TStation::SwitchHandled(bool Connect) {
    // The station stands ready only once the switch's handling is over (the method sent included).
    TReadying switching(*this, FSwitching);
    QPointer<TStation> self(this);
    auto gone = [&] { return !self || FClosing; };
    // The switch returns to off whenever the station cannot be readied, so it and its light tell the truth.
    auto failed = [&] {
        SetSwitch(false);
        SetPowerLight();
    };
    if (Connect) {
        const bool connected = ConnectInstruments();
        if (gone())
            return;
        if (!connected) {
            failed();
            return;
        }
        SetSystemReady(true);
    }

    if (FSwitchOn) {
        // A detector link that went quiet, or that was closed (an RS-232 link keeps its activity flag), is
        // connected again.
        if (!ApdComPort_Inst->Active() || !ApdComPort_Inst->Open()) {
            const bool connected = ConnectInstruments();
            if (gone())
                return;
            SetSystemReady(connected);
            if (!connected) {
                failed();
                return;
            }
        }
        if (samplerInUse && AutoSampler->washPumpInUse) {
            GuardedStep([this] {
                AutoSampler->SetWashPump(0, AutoSampler->ASpumpRPM);
                return true;
            });
            if (gone())
                return;
        }
        if (FSystemReady) {
            ApplyMethod();
            if (gone())
                return;
        }
    } else {
        GuardedStep([this] { return ApdComPort_Inst->ResetInstrument(); });
        if (gone())
            return;
        if (samplerInUse && AutoSampler->washPumpInUse) {
            GuardedStep([this] {
                AutoSampler->Relay_Write('a', 0);
                return true;
            });
            if (gone())
                return;
            AutoSampler->PumpActive = false;
        }
        if (pumpInUse && PumpRunning && PumpRunning() && PumpButtonClick) {
            PumpButtonClick();
            if (gone())
                return;
        }
    }
    SetPowerLight();
}

void TStation::SetClosing() {
    FClosing = true;
    // A move still under way when the window closes fails without a box that would hold up the shutdown.
    AutoSampler->QuietBoxes = true;
}
