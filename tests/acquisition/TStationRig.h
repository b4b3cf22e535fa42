#pragma once
// The station's three devices on pseudo-terminals (COM1 to COM3, and COM4 a file that is no serial port), with one
// timeline of the commands each received, for the tests of connecting and switching the station.

#include "TAutosamplerSim.h"
#include "TDetectorSim.h"
#include "TMainWindowRig.h"
#include "TSSIPumpSim.h"

class TStationRig : public TMainWindowRig {
public:
    void SetUp() override {
        TMainWindowRig::SetUp();
        // COM4 names a file that exists but is no serial port: it counts as present and cannot be opened.
        WriteAll(Home.path() + "/notaport", "");
        MapPorts({Detector.DevicePath(), Sampler.DevicePath(), Pump.DevicePath(), Home.path() + "/notaport"});
        Detector.StreamValues({0x0100}, TDetectorSim::RealLineIntervalMs);
        for (TSimulator* sim : std::initializer_list<TSimulator*>{&Detector, &Sampler, &Pump})
            QObject::connect(sim, &TSimulator::CommandReceived, [this, sim](const QByteArray& Command) {
                const char* device = sim == &Detector ? "D:" : sim == &Sampler ? "A:" : "P:";
                Timeline << QString::fromLatin1(device + Command.trimmed());
            });
    }

    // The commands one device received ("D:", "A:" or "P:"), in order.
    QStringList Devices(const char* Prefix) const { return LinesStartingWith(Timeline, Prefix); }

    TDetectorSim Detector;
    TAutosamplerSim Sampler{TAutosamplerSim::m73100};
    TSSIPumpSim Pump{false};
    QStringList Timeline;
};
