#include "NumberText.h"

#include "TUserLocale.h"

#include <cmath>

QString FloatToText(double Value) {
    if (Value == 0.0)
        return QStringLiteral("0"); // also for -0
    return UserLocale().toString(Value, 'g', 15);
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
    // Dividing by 100 (not multiplying by 0.01) gives the double nearest to the hundredth, which prints short.
    return std::nearbyint(Value * 100.0) / 100.0;
}
