#pragma once
// The method in force: detector, injection and timing values of one run, plus the SSI pump values that live in
// Config.ini rather than in the method file.

#include "TComPort.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>

struct TMethodProperties {
    int32_t mpGain = 10;         // detector gain 1, 10, 100 or 1000
    TModeRange mpMode = mrRatio; // detector mode
    int32_t mpPump1Speed = 50;   // percent 1..100
    int32_t mpPump2Speed = 50;   // percent 1..100
    float mpPrimary = 27.5f;     // primary lamp current, mA, 0..40
    float mpBoost = 35.0f;       // boost lamp current, mA, 0..60
    int32_t mpFilterFactor = 16; // signal filter factor 1..64
    QChar mpInjectPort = u'B';   // injection port letter A..D
    bool mpInjectTwice = false;  // inject a second time after a second load
    uint32_t mpLoadTime = 60;    // sample load time, seconds
    uint32_t mpRunTime = 5;      // recording time, minutes
    QString mpFileName;          // full path of the method file in force; empty when none
    QString mpDateCreated;       // creation date text of the method file, never parsed
    QString mpDateModified;      // last-save date text of the method file, never parsed
    float mpFlowrate = 0.0f;     // SSI pump flow, mL/min; from Config.ini, never in a method file
    int32_t mpUPlimit = 0;       // SSI pump upper pressure limit, psi; from Config.ini
    int32_t mpLPlimit = 0;       // SSI pump lower pressure limit, psi; from Config.ini
};

// Bounds of the method values that the run file's SMALLINT columns and the instruments can take. The method
// editor, the inspector and the reading of method files hold values to them.
namespace MethodBounds {
constexpr double MaxPrimary = 40.0;  // mA
constexpr double MaxBoost = 60.0;    // mA
constexpr double MinFlowrate = 0.01; // mL/min
constexpr double MaxFlowrate = 9.99;
constexpr int MinPumpSpeed = 1; // %
constexpr int MaxPumpSpeed = 100;
constexpr int MinFilterFactor = 1;
constexpr int MaxFilterFactor = 64;
constexpr int MaxLoadTime = 32767; // s
constexpr int MinRunTime = 1;      // min
constexpr int MaxRunTime = 32767;
constexpr int MaxUPlimit = 2500; // psi
constexpr int LimitGap = 100;    // psi between the lower and the upper limit
} // namespace MethodBounds

// The pump's flow and pressure limits held to what the inspector's editors take, so that the rows, the commands a
// pump start sends and Config.ini all carry the same values: the flow 0.01 to 9.99 mL/min in hundredths (the
// editor's two decimals), LP 0 to MaxUPlimit - LimitGap, then UP at most MaxUPlimit and at least LP + LimitGap.
void HoldPumpValues(float& Flowrate, int32_t& UPlimit, int32_t& LPlimit);

// The mode name without "mr" as method files and the SAMPLE row store it: mrRatio gives "Ratio".
QString ModeRangeName(TModeRange Mode);
// The mode named "mr" + Name, ignoring case; none when Name names no mode.
std::optional<TModeRange> ModeRangeFromName(const QString& Name);
// The instrument type's own name as method files store it: itTobrin gives "itTobrin".
QString InstrumentTypeName(TInstrumentType Type);
