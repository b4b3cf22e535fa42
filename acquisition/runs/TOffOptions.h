#pragma once
// The idle (shutdown) options (Config.ini section [OffOptions]): what the idle timer switches off when the
// station has stood without a run for ooIdleTime minutes.

struct TOffOptions {
    bool ooPump1 = false;
    bool ooPump2 = false;
    int ooP1speed = -1; // percent: 0 "Off", 10 "Idle", negative: no choice
    int ooP2speed = -1;
    bool ooAnalysisGas = false;
    bool ooDryerGas = false;
    bool ooLampCurrent = false;
    bool ooSSIsinglePump = false;
    double ooSsiIdlePumpFlow = -1; // mL/min: positive the idle flow, 0 off, negative no choice
    bool ooSSIdualPump = false;
    int ooIdleTime = 1; // minutes
    bool ooProbeUp = false;
    bool ooWashPump = false;
};
