/*
 * Keeps the clock scale and the two optional window rules in file-level globals, and converts
 * program milliseconds and ticks into real milliseconds through them. A rule that is set replaces
 * the tick conversion entirely, so its result is not scaled.
 */
#include "TTiming.h"

#include <cmath>

namespace {
double GScale = 1.0;
Timing::TReplyWindowRule GReplyWindowRule;
Timing::TUnaskedWindowRule GUnaskedWindowRule;
} // namespace

namespace Timing {

double Scale() {
    return GScale;
}
void SetScale(double Value) {
    // Zero or a negative value falls back to scale 1.
    GScale = Value > 0 ? Value : 1.0;
}

qint64 ScaledMs(qint64 Ms) {
    if (Ms <= 0)
        return 0;
    const qint64 r = static_cast<qint64>(std::llround(static_cast<double>(Ms) * GScale));
    // Rounded to the nearest value, and at least 1: 10 ms at scale 0.01 gives 0.1, which becomes
    // 1, so a positive delay never vanishes.
    return r < 1 ? 1 : r;
}

qint64 TicksToMs(qint64 Ticks) {
    // Integer division truncates: 18 ticks give 1000 ms, and 1 tick gives 55 ms.
    return ScaledMs(Ticks * 1000 / 18);
}

qint64 ReplyWindowMs(qint64 Ticks, const QString& DevicePath, const QByteArray& Command) {
    // A window of no ticks is 0 before any rule is asked.
    if (Ticks <= 0)
        return 0;
    return GReplyWindowRule ? GReplyWindowRule(Ticks, DevicePath, Command) : TicksToMs(Ticks);
}

void SetReplyWindowRule(TReplyWindowRule Rule) {
    GReplyWindowRule = std::move(Rule);
}

qint64 UnaskedWindowMs(qint64 Ticks, const QString& DevicePath) {
    if (Ticks <= 0)
        return 0;
    return GUnaskedWindowRule ? GUnaskedWindowRule(Ticks, DevicePath) : TicksToMs(Ticks);
}

void SetUnaskedWindowRule(TUnaskedWindowRule Rule) {
    GUnaskedWindowRule = std::move(Rule);
}

} // namespace Timing
