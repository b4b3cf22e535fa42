/*
 * Maps detector modes and instrument types to the names that method files store, using tables
 * indexed by the enum's value, and holds the pump values to their editors' ranges. Each table's
 * order must follow its enum. The lookups use at(), so a value past the end of a table throws
 * std::out_of_range.
 */
#include "TMethodProperties.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {
const std::array<const char*, 5> ModeNames = {"Ratio", "Absorbtion", "Reference", "Emission", "Loss"};
const std::array<const char*, 10> InstrumentNames = {"itAA",    "itVastrel", "itFennick", "itTobrin", "itMarwend",
                                                     "itCetac", "it73100",   "itSSIpump", "it73110",  "it73120"};
} // namespace

QString ModeRangeName(TModeRange Mode) {
    return QString::fromLatin1(ModeNames.at(static_cast<size_t>(Mode)));
}

// The first name that matches without regard to case wins, so "ratio" gives mrRatio.
std::optional<TModeRange> ModeRangeFromName(const QString& Name) {
    for (size_t i = 0; i < ModeNames.size(); ++i)
        if (Name.compare(QLatin1String(ModeNames[i]), Qt::CaseInsensitive) == 0)
            return static_cast<TModeRange>(i);
    return std::nullopt;
}

QString InstrumentTypeName(TInstrumentType Type) {
    return QString::fromLatin1(InstrumentNames.at(static_cast<size_t>(Type)));
}

// Flow 12.345 gives 9.99 and 1.234 gives 1.23. LP 2450 with UP 2000 gives LP 2400 and UP 2500. LP
// is clamped first so that UP's lower bound, LP + 100, never exceeds 2500, as std::clamp requires.
void HoldPumpValues(float& Flowrate, int32_t& UPlimit, int32_t& LPlimit) {
    using namespace MethodBounds;
    const double flow = std::clamp(static_cast<double>(Flowrate), MinFlowrate, MaxFlowrate);
    Flowrate = static_cast<float>(std::nearbyint(flow * 100) / 100);
    // The lower limit as stored where it can be; the upper limit makes room above it.
    LPlimit = std::clamp(LPlimit, 0, MaxUPlimit - LimitGap);
    UPlimit = std::clamp(UPlimit, LPlimit + LimitGap, MaxUPlimit);
}
