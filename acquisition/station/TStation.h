#pragma once
// The station as the program drives it, apart from any window: the links it owns (detector, autosampler, SSI
// pump, pre-concentration pump and the temperature controller), which devices are in use, the connection in its
// fixed order (detector, autosampler, pump, temperature controller), the method sent to the detector, the port
// set-up, and the power switch's rules and light. The station makes no widget: the main window shows it (the switch
// and its light, the label over the controller panel, the controller's front panel over its link, and which
// inspector rows show; Changed).
//
// Device waits run nested event loops, so anything can happen inside them, a close of the window included:
// every step that follows a wait checks Closing() and returns.

#include "TStationSetup.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QWidget;
class TCal3300;
class TComPort;
class TPumpLink;
class TStatusBoard;
struct TMethodProperties;

class TStation : public QObject {
    Q_OBJECT
public:
    // Setup: what Config.ini keeps of the station (the devices in use among it); Method: the method in force, which
    // ApplyMethod sends. Both must outlive the station.
    TStation(TStationSetup& Setup, const TMethodProperties& Method, TStatusBoard& Status, QObject* Parent = nullptr);
    ~TStation() override;

    // --- the links, owned; the autosampler link is the global AutoSamplerPort while the station lives ---------
    TComPort* const ApdComPort_Inst;
    TComPort* const AutoSampler;
    TPumpLink* const ApdComPort_Pump;
    TPumpLink* const ApdComPort_PcPump;
    // The temperature controller's link (its Modbus line); the window shows its front panel.
    TCal3300* const Cal33001;
    TStationLinks Links() const;

    // --- which devices are in use, and whether they were reached ----------------------------------------------
    TStationSetup& Setup;
    bool& samplerInUse;
    bool& pumpInUse;
    bool& pc_pumpInUse;
    bool& thermogramInUse;
    // The devices in use were connected and checked (set by a connection, the switch and a sequence's start).
    bool SystemReady() const { return FSystemReady; }
    void SetSystemReady(bool Ready);
    // Switched on, its devices connected and checked, and no connection or switching under way: a sequence may
    // start as far as the station is concerned.
    bool SwitchedOnAndReady() const;
    // Demo mode (Tools > Demo Mode): nothing is connected or sent to the detector.
    bool DemoMode = false;

    // What the window shows of the station: Primary and Boost only for an identified Vastrel detector, and the
    // label over the small controller panel ("Gradient Pump", or "Thermogram Temp" with the temperature
    // controller).
    bool LampsVisible() const { return FLampsVisible; }
    QString ControllerLabel() const { return FControllerLabel; }

    // The devices in use changed (the settings were read): the label and the window follow.
    void SetupChanged();

    // Checks the ports of the devices in use and opens, resets, identifies or homes each one whose link is not
    // open yet; false (its box shown) at the first failure.
    bool ConnectInstruments();
    bool Connecting() const { return FConnecting > 0; }
    // Sends the detector settings of the method in force (none in demo mode).
    void ApplyMethod();
    // The port set-up dialog; on OK its choices go into the links and the set-up. True when confirmed.
    bool ShowPortSetup();
    // Tools > Communication: the port set-up, opened without a nested loop, then a connection once confirmed.
    void menuCommsClick();

    // --- the power switch -------------------------------------------------------------------------------------
    bool SwitchOn() const { return FSwitchOn; }
    // The switch's Tag: 1 while the window's controls are enabled, 0 while a run has them disabled.
    int SwitchTag() const { return FSwitchTag; }
    void SetSwitchTag(int Tag) { FSwitchTag = Tag; }
    // The switch's change question for the user's click.
    bool SwitchCanChange() const;
    // The program's own change of the switch: asks the same question (the Tag, not a connection under way) and
    // raises no click. True when the switch now shows On.
    bool SetSwitch(bool On);
    // The program switches off (a lost detector, the idle routine): SetSwitch(false), and the light shows the switch.
    void SwitchOff();
    // The user's click turned the switch to On: connect and ready the station, or quieten it.
    void btnOnOffClick(bool On);

    // The window is closing: what waits stops at its next step, and nothing shows a box any more.
    void SetClosing();
    bool Closing() const { return FClosing; }

    // The parent of the port set-up dialog.
    QWidget* DialogParent = nullptr;
    // Assigned by the program's wiring: the window's controls are given back after a failed connection; the
    // Pump item reads "Stop" (the pump runs); the Pump item's action (switching off stops a running pump).
    std::function<void(bool Enabled)> ControlsEnabled;
    std::function<bool()> PumpRunning;
    std::function<void()> PumpButtonClick;

    // Lamp-current bytes sent to a Vastrel detector: mA as a fraction of 40 mA (primary) and 60 mA (boost) full
    // scale times 256, rounded half to even (the link clamps 256 to 255).
    static int PrimaryLampValue(float mA);
    static int BoostLampValue(float mA);

signals:
    // The devices in use, the lamp rows or the controller label changed.
    void Changed();
    // The switch shows another state (the program's change or the user's click).
    void SwitchChanged(bool On);
    // The port set-up was confirmed: pressures read before may come from another pump.
    void PortSetupConfirmed();
    // SystemReady, the switch, or a connection or switching under way changed (SwitchedOnAndReady).
    void ReadinessChanged();

private:
    class TReadying;
    enum TPortCheck { pcOk, pcRestart, pcFailed };
    TPortCheck CheckPort(TComPort* Link, const QList<int>& Taken, const char* FailText);
    bool ConnectFailed(const QString& Text, bool SwitchOff);
    bool OpenDetector();
    bool OpenSampler();
    bool OpenPump();
    bool OpenThermogram();
    // Runs a link operation that may throw (a port missing or held elsewhere): false, the reason in the log.
    bool GuardedStep(const std::function<bool()>& Operation);
    void Log(const QString& Text);
    // The choices of a confirmed port dialog go into the links and the set-up.
    void TakePortSetup(const TStationSetup& Chosen);
    // The power switch's handling once the station has its ports: connected first when Connect is set.
    void SwitchHandled(bool Connect);
    void GiveControlsBack();
    void SetPowerLight();

    const TMethodProperties& FMethod;
    TStatusBoard& FStatus;
    std::unique_ptr<TCal3300> FController;
    bool FLampsVisible = false;
    QString FControllerLabel;
    bool FSwitchOn = false;
    int FSwitchTag = 1;
    bool FProgramSwitch = false;
    bool FSystemReady = false;
    int FConnecting = 0;
    int FSwitching = 0;
    bool FClosing = false;
};
