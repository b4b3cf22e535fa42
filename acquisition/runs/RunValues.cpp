#include "RunValues.h"

#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// |value| = 0.d1 d2 d3 ... x 10^Exponent, with every digit of the double's exact binary value.
struct TDecimal {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

// Digits: how many digits after the first to print; enough for every digit of any double by default.
TDecimal ExactDecimal(double Value, int Digits = 780) {
    if (!std::isfinite(Value))
        throw std::invalid_argument("not a finite number");
    TDecimal d;
    d.Negative = std::signbit(Value);
    if (Value == 0) {
        d.Digits = "0";
        return d;
    }
    // A double has at most 767 significant decimal digits; glibc prints them exactly.
    char text[900];
    std::snprintf(text, sizeof text, "%.*e", Digits, std::fabs(Value));
    const std::string s(text);
    const auto e = s.find('e');
    d.Digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.Exponent = std::stoi(s.substr(e + 1)) + 1;
    return d;
}

// Keeps the first Keep digits (Keep may be 0 or less), rounding halves away from zero.
TDecimal RoundDigits(TDecimal D, int Keep) {
    if (Keep >= static_cast<int>(D.Digits.size()))
        return D;
    if (Keep < 0) {
        D.Digits = "0";
        D.Exponent = 0;
        return D;
    }
    const bool up = D.Digits[Keep] >= '5';
    D.Digits.resize(Keep);
    if (up) {
        int i = Keep - 1;
        while (i >= 0 && D.Digits[i] == '9')
            D.Digits[i--] = '0';
        if (i >= 0)
            ++D.Digits[i];
        else {
            D.Digits.insert(D.Digits.begin(), '1');
            ++D.Exponent;
        }
    }
    if (D.Digits.empty()) {
        D.Digits = "0";
        D.Exponent = 0;
    }
    return D;
}

std::int64_t ScaledInteger(const TDecimal& D, int Decimals) {
    const TDecimal r = RoundDigits(D, D.Exponent + Decimals);
    // The rounded value has no digits past the scale: its integer is the digits followed by zeros.
    const int length = r.Exponent + Decimals;
    if (length > 18)
        throw std::out_of_range("number too large");
    std::int64_t value = 0;
    for (int i = 0; i < length; ++i)
        value = value * 10 + (i < static_cast<int>(r.Digits.size()) ? r.Digits[i] - '0' : 0);
    return r.Negative ? -value : value;
}

} // namespace

std::int64_t RoundScaled(double Value, int Decimals) {
    return ScaledInteger(ExactDecimal(Value), Decimals);
}

std::int64_t SignalHundredths(float Value) {
    // A float has at most 112 significant decimal digits: printing 121 gives every one of them, at a sixth of the
    // cost of a double's 781, for each value a run records.
    return ScaledInteger(RoundDigits(ExactDecimal(Value, 120), 4), 2);
}

QString RunMethodName(const QString& MethodFileName) {
    QString name = QFileInfo(MethodFileName).fileName();
    bool cut = name.size() > 24;
    if (cut)
        name.truncate(23);
    while ((name.toUtf8().size() + (cut ? 1 : 0)) > 24) {
        name.chop(1);
        cut = true;
    }
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    if (cut)
        name += QLatin1Char('~');
    return name;
}

QString NotesCommaText(const QStringList& Lines) {
    QStringList parts;
    for (const QString& line : Lines) {
        if (line.contains(QLatin1Char(' ')) || line.contains(QLatin1Char(',')) || line.contains(QLatin1Char('"'))) {
            QString quoted = line;
            quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
            parts << QLatin1Char('"') + quoted + QLatin1Char('"');
        } else {
            parts << line;
        }
    }
    return parts.join(QLatin1Char(','));
}
