// SSI pump reply collection fed arbitrary bytes: it must never fail, keep what it holds within its limit, and
// report as a reply only text that ends with its first "/", with the error flag exactly when it holds "Er".

#include "TPumpReply.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    QString pending;
    bool overflow = false;
    QString since; // everything fed since the last reply or noise, to check a reply against
    for (size_t i = 0; i < Size; ++i) {
        const char c = static_cast<char>(Data[i]);
        since.append(QLatin1Char(c));
        const TPumpReplyStep step = DecodePumpChar(pending, overflow, c);
        if (pending.size() > MaxPumpReply)
            std::abort();
        switch (step.Kind) {
        case prPending:
            if (c == '/' || !step.Reply.isEmpty())
                std::abort();
            break;
        case prReply:
            if (step.Reply != since || step.Reply.indexOf(QLatin1Char('/')) != step.Reply.size() - 1 ||
                step.Reply.size() > MaxPumpReply || step.Error != step.Reply.contains(QStringLiteral("Er")))
                std::abort();
            [[fallthrough]];
        case prNoise:
            if (c != '/' || !pending.isEmpty() || overflow)
                std::abort();
            if (step.Kind == prNoise && since.size() <= MaxPumpReply)
                std::abort();
            since.clear();
            break;
        }
    }
    return 0;
}
