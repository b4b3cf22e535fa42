#pragma once
// The idle (shutdown) options: what the idle timer does once no run has started for ooIdleTime minutes. Kept in
// [OffOptions] of Config.ini and edited by the Shutdown Options dialog.

struct TOffOptions {
    bool ooPump1 = false; // set detector pump 1 to its idle speed
    bool ooPump2 = false; // set detector pump 2 to its idle speed
    int ooP1speed = -1;   // percent: 0 ("Off") or 10 ("Idle"); negative: no choice
    int ooP2speed = -1;
    bool ooAnalysisGas = false;      // close the analysis gas valve
    bool ooDryerGas = false;         // close the dryer gas valve
    bool ooLampCurrent = false;      // primary and boost lamp currents to 0
    bool ooSSIsinglePump = false;    // stop the isocratic pump, restart it at the idle flow when one is set
    double ooSsiIdlePumpFlow = -1.0; // mL/min: positive the idle flow, 0 off, negative no choice
    bool ooSSIdualPump = false;      // the same for the gradient pump's channels
    int ooIdleTime = 1;              // minutes without a run before the idle actions
    bool ooProbeUp = false;          // raise the autosampler probe
    bool ooWashPump = false;         // switch the autosampler wash pump off
};
