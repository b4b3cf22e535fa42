#pragma once
// An autosampler link of a given model on a simulator of that model, with the dialog seam scripted and the
// clock shortened: waits that get their reply end when it arrives, waits that do not end soon.

#include "TAutosamplerSim.h"
#include "TAutosamplerTestLink.h"
#include "TCetacSim.h"
#include "TDilutorProbe.h"
#include "TEventWait.h"
#include "TTestClock.h"
#include "TTiming.h"

#include <memory>

inline std::unique_ptr<TDeviceRulesSim> MakeAutosamplerSim(TInstrumentType Model) {
    switch (Model) {
    case itCetac:
        return std::make_unique<TCetacSim>();
    case it73110:
        return std::make_unique<TAutosamplerSim>(TAutosamplerSim::m73110);
    case it73120:
        return std::make_unique<TAutosamplerSim>(TAutosamplerSim::m73120);
    default:
        return std::make_unique<TAutosamplerSim>(TAutosamplerSim::m73100);
    }
}

struct TAutosamplerRig {
    explicit TAutosamplerRig(TInstrumentType Model, double Scale = 0.05)
        : Fast(Scale), SimPtr(MakeAutosamplerSim(Model)), Sim(*SimPtr) {
        Link.SetDeviceName(Sim.DevicePath());
        Link.SetInstrumentType(Model);
    }

    // Everything the link sent, once Count commands have arrived (and nothing more came meanwhile).
    std::string Sent(int Count) {
        EXPECT_TRUE(Sim.WaitForCommands(Count)) << "commands so far: " << Seq(Sim.Commands());
        ProcessEventsFor(20);
        return Seq(Sim.Commands());
    }
    std::string Boxes() const { return Seq(Dialogs.Script.Texts()); }
    // The dilutor behind the autosampler, and its state opened up.
    TDilutor& Dilutor() { return *Link.Dilutor(); }
    TDilutorProbe Probe() { return TDilutorProbe(Dilutor()); }
    void Clear() {
        ProcessEventsFor(20);
        Sim.ClearRecord();
        Link.Actions.clear();
        Dialogs.Script.Clear();
    }

    TTestScale Fast;
    TScopedScriptedDialogs Dialogs;
    std::unique_ptr<TDeviceRulesSim> SimPtr;
    TDeviceRulesSim& Sim;
    TAutosamplerTestLink Link;
};
