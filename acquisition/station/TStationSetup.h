#pragma once
// What the station is made of and where each device sits: the ports, the autosampler model and racks, the
// pumps and the temperature controller. Config.ini keeps it in [Setup] (and [Thermogram]); the port set-up
// dialog edits it; the main window puts it into its links.

#include "TComPort.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class TCal3300;

// The temperature controller's part of the set-up; the thermogram's record carries the same four fields.
struct TThermogramSetup {
    uint16_t ComNumber = 0;   // serial port number of the controller (0 = none)
    int32_t Address1 = 37;    // Modbus address of the controller
    int32_t InitialTemp = 40; // standby temperature, °C
    int32_t MaxTemp = 600;    // highest set point allowed, °C
};

struct TStationSetup {
    int InstPort = 0;                      // detector link's port number (0 = none, n = COMn)
    int SamplerPort = 0;                   // autosampler link's port number
    bool samplerInUse = false;             // an autosampler is part of the station
    TInstrumentType SamplerType = it73100; // it73100, it73110, it73120 or itCetac
    std::array<int, 9> Racks{6, 21, 21, 21, 6, 21, 21, 21, 6};
    QString zPosition = QStringLiteral("160"); // probe depth text
    TProbeSpeed ProbeSpeed = psMedium;
    bool WashPumpInUse = false;
    bool TurnASpumpOff = true; // the wash pump is switched off when idle (not used for cooling)
    int ASpumpRPM = 50;        // wash pump speed
    int PumpPort = 0;          // SSI pump link's port number
    bool pumpInUse = false;
    bool GradientPump = false; // a binary gradient pump; false: isocratic
    int PumpCheckTicks = 4;    // pump status poll, in seconds (the link counts 18 ticks each)
    int PcPumpPort = 0;        // pre-concentration pump link's port number
    bool pc_pumpInUse = false;
    bool thermogramInUse = false; // a temperature controller is part of the station
    TThermogramSetup Thermogram;
};

// --- autosampler models and their racks ------------------------------------------------------------------------

// The four autosampler models in the order the dialog lists them, and their texts ("73100", ..., "CETAC").
const std::array<TInstrumentType, 4>& SamplerModels();
QString SamplerModelText(TInstrumentType Model);
// The model whose text is Text (letter case ignored); none for anything else.
std::optional<TInstrumentType> SamplerModelFromText(const QString& Text);

// The sizes offered for rack Rack (0..8) of a model, and the one chosen when the model is selected.
QStringList RackItems(TInstrumentType Model, int Rack);
int RackDefault(TInstrumentType Model, int Rack);
// Rack sizes the model does not offer replaced by the model's choice.
std::array<int, 9> OfferedRacks(TInstrumentType Model, const std::array<int, 9>& Racks);

// "Fast", "Medium", "Slow", "Septum" as the dialog shows them; "psMedium" as Config.ini keeps them.
QString ProbeSpeedText(TProbeSpeed Speed);
QString ProbeSpeedName(TProbeSpeed Speed);
std::optional<TProbeSpeed> ProbeSpeedFromName(const QString& Name);

// --- the links ----------------------------------------------------------------------------------------------

// The main window's links; any may be null.
struct TStationLinks {
    TComPort* Inst = nullptr;
    TComPort* Sampler = nullptr;
    TComPort* Pump = nullptr;
    TComPort* PcPump = nullptr;
    TCal3300* Controller = nullptr;
};

// Puts the set-up into the links as the settings do at start-up: port numbers, the autosampler's model (which
// also sets its line and rack defaults, overwritten here), racks, probe depth and speed, wash pump, the pump's
// kind and poll interval, and, with the temperature controller in use, the controller's address, port, initial
// and maximum temperature. Opens and closes nothing.
void ApplySetupToLinks(const TStationSetup& Setup, const TStationLinks& Links);
// The set-up as the links hold it now; the flags (in use) and the controller's values are taken from Current.
TStationSetup SetupFromLinks(const TStationSetup& Current, const TStationLinks& Links);

// The port set-up dialog confirmed with New: closes the detector link, the autosampler link and the pump link
// (the next connection opens and resets them on their new ports), closes the controller's line when its port
// changed or the controller is no longer in use, then applies New as ApplySetupToLinks does.
void ApplyPortSetup(const TStationSetup& New, const TStationLinks& Links);

// The probe depth the autosampler link takes from its model (what a missing "zPosition" keeps).
QString DefaultProbeDepth(TInstrumentType Model);
