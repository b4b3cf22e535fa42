// Detector data-line decoding fed arbitrary bytes: it must never fail, keep its line short, and report as a
// complete line only four hexadecimal digits, a comma, a letter and two hexadecimal digits.

#include "TDetectorLine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    if (Size == 0)
        return 0;
    // The first byte chooses whether bit 15 is the over-range flag.
    const bool overRangeBit = (Data[0] & 1) != 0;
    QString line;
    float signal = 0;
    for (size_t i = 1; i < Size; ++i) {
        const TDetectorStep step = DecodeDetectorChar(line, signal, static_cast<char>(Data[i]), overRangeBit);
        if (line.size() > DetectorLineCap)
            std::abort();
        if (step.Kind == dsValue &&
            (step.Signal < 0 || step.Signal > 6553.5f || (overRangeBit && step.Signal > 3276.7f)))
            std::abort();
        if (step.Kind == dsLine) {
            quint32 v = 0;
            if (step.Packet.size() != 8 || step.Packet.at(4) != QLatin1Char(',') ||
                !ParseHexDigits(step.Packet, 0, 4, v) || !ParseHexDigits(step.Packet, 6, 2, v) ||
                step.Letter != step.Packet.at(5))
                std::abort();
        }
        if ((step.Kind == dsLine || step.Kind == dsDiscarded || step.Kind == dsBadHex) &&
            (!line.isEmpty() || signal != 0))
            std::abort();
    }
    return 0;
}
