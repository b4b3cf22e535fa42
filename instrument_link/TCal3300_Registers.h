#pragma once
// Register map of the Cal3300 temperature controller as the link uses it: holding registers read one at a
// time with function 03 and written with function 06. Temperatures are held in tenths of a degree.

#include <QtGlobal>

namespace Cal3300 {

enum TRegister : quint16 {
    rgProcessValue = 28,    // measured temperature, tenths; read every second
    rgSetPoint = 127,       // set point, tenths; written locked, read back after
    rgBand = 133,           // tune value Band
    rgIntt = 395,           // tune value Intt
    rgDert = 396,           // tune value Dert
    rgCyct = 397,           // tune value Cyct
    rgAutoTune = 393,       // 3 starts an auto-tune, 0 ends it
    rgRampRate = 720,       // ramp rate, unscaled 0..9995
    rgRampSwitch = 980,     // 1 ramp on, 0 off
    rgSecurity = 768,       // keypad security: 5 locks, 6 unlocks
    rgLockConfirm = 5376,   // second step of the lock: 0
    rgUnlockConfirm = 5632, // second step of the unlock: 0
    rgFlags = 293,          // configuration flags; bit 1 is set by the release of the set-up lock
};

constexpr quint16 SecurityLock = 5;
constexpr quint16 SecurityUnlock = 6;
constexpr quint16 AutoTuneStart = 3;
constexpr quint16 AutoTuneStop = 0;
constexpr quint16 FlagsReleaseBit = 1 << 1;

// The four tune values in the order the controller takes and gives them back (Band, Intt, Dert, Cyct).
constexpr quint16 TuneRegisters[4] = {rgBand, rgIntt, rgDert, rgCyct};

// The controller's set-up, written level by level between a keypad lock and unlock. A value of
// SetupMaxSP1Tenths stands for the upper limit of set point 1 in tenths.
constexpr int SetupMaxSP1Tenths = -1;
struct TSetupWrite {
    quint16 Register;
    int Value;
    int Progress; // gauge position after the write, %
};
struct TSetupLevel {
    const char* Name; // shown while the level is written
    TSetupWrite Writes[5];
    int Count;
    int EndProgress; // gauge after the level; 0: none
};
constexpr TSetupLevel SetupLevels[3] = {
    {"LEV1", {{408, 4, 15}, {409, 1, 20}, {413, 2, 25}, {148, SetupMaxSP1Tenths, 30}, {150, 0, 35}}, 5, 40},
    {"LEV2", {{135, 1, 50}, {397, 1, 55}, {398, 0, 60}}, 3, 0},
    {"LEV3", {{415, 0, 70}, {416, 0, 75}}, 2, 0},
};
constexpr quint16 SetupCoil = 42; // switched on at the end of level 3

// Timer lengths in ticks of 1/18 s and the pause after every register write, ms.
constexpr int PollTicks = 18;
constexpr int IdleTicks = 64800;   // one hour
constexpr int NoHeatTicks = 10800; // ten minutes
constexpr int WritePauseMs = 500;
constexpr int MaxLockAttempts = 16;
constexpr int MaxUnansweredReads = 15; // the next one unanswered is an error
constexpr int TuneReadTicks = 10;

} // namespace Cal3300
