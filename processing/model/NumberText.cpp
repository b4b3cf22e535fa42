#include "NumberText.h"

#include "TUserLocale.h"

#include <charconv>
#include <cmath>
#include <iterator>

QString FloatToText(double Value) {
    return FloatToStrGeneral(Value, 15, 0, UserLocale());
}

bool TryTextToFloat(const QString& Text, double& Value) {
    bool ok = false;
    const double v = UserLocale().toDouble(Text.trimmed(), &ok);
    if (ok && std::isfinite(v))
        Value = v;
    return ok && std::isfinite(v);
}

QString NotAFloatText(const QString& Text) {
    return QStringLiteral("'%1' is not a valid floating point value").arg(Text);
}

double RoundToHundredths(double Value) {
    // The product Value x 100 is itself rounded: 1.115 is stored just below the half (1.11499...), yet its product
    // is exactly 111.5. Written out to two decimals, the stored value is rounded exactly, halves to even, and read
    // back as the double nearest to that hundredth, which prints short.
    char text[400]; // the longest double written in full: 309 integer digits, a sign, a point and two decimals
    const std::to_chars_result written =
        std::to_chars(std::begin(text), std::end(text), Value, std::chars_format::fixed, 2);
    if (written.ec != std::errc())
        return Value;
    double rounded = Value;
    std::from_chars(std::begin(text), written.ptr, rounded);
    return rounded;
}
