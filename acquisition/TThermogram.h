#pragma once
// The main window's record of the temperature controller and of the temperature programme that runs on it.

#include <cstdint>

struct TThermogram {
    uint16_t ComNumber = 0;   // serial port number of the controller (0 = none)
    int32_t Address1 = 37;    // Modbus address of the controller
    int32_t Address2 = 0;     // not used
    int32_t InitialTemp = 40; // standby temperature, °C; where step S1 starts from
    int32_t MaxTemp = 600;    // highest set point allowed, °C
    bool Ready = false;       // the controller has reported ready
    bool Tunning = false;     // a tuning is in progress
    bool TuneAborted = false;
    int32_t TuneType = 0;
    double TunedTemperature = 0;
    bool SeqActive = false;    // a programme is running
    bool AbortSeq = false;     // the running programme is being aborted
    int32_t SeqCurrentRow = 0; // grid row of the current step, 1..5
};
