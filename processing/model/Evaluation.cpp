/*
 * Holds the numeric core of peak evaluation and calibration. LastIndexAtOrBelow turns window
 * bounds into indices, FindPeak sums and scans the window, and LineValueAt and PeakAreaOf give the
 * baseline and the area. FitCalibration gives the line that ResidualOf, TrendValue and
 * SampleConcentration then invert or evaluate. The calibration keeps float where the header says
 * printed texts depend on it, and widens to long double elsewhere.
 */
#include "Evaluation.h"

#include "TUserLocale.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

int LastIndexAtOrBelow(std::span<const double> X, double Value) {
    // X ascends: the first point above Value ends the search.
    const auto above = std::upper_bound(X.begin(), X.end(), Value);
    // Example: with X = {0, 1, 2} and Value 1.5, upper_bound stops at index 2, so the result is 1.
    // A Value of -1 stops at the beginning and gives 0, the same result as a Value equal to X[0].
    return above == X.begin() ? 0 : static_cast<int>(above - X.begin()) - 1;
}

TPeakSearch FindPeak(std::span<const double> Y, int s, int f) {
    TPeakSearch r;
    r.Peak = s;
    const int n = static_cast<int>(Y.size());
    if (s < 0 || s >= n)
        return r;
    // An f past the end is cut to the last point. An f below s leaves the loop empty, giving Count
    // 0, Sum 0 and Peak s.
    const int last = std::min(f, n - 1);
    // Locals, not the result's fields, carry the loop: this runs over every window of every standard.
    int peak = s;
    double sum = 0;
    double highest = Y[s];
    for (int i = s; i <= last; ++i) {
        const double y = Y[i];
        sum += y;
        if (y > highest) {
            highest = y;
            peak = i;
        }
    }
    r.Peak = peak;
    r.Count = std::max(last - s + 1, 0);
    r.Sum = sum;
    return r;
}

double LineValueAt(double x, double x1, double y1, double x2, double y2) {
    double slope = 0;
    if (x2 != x1) {
        slope = (y2 - y1) / (x2 - x1);
        // A huge rise over a tiny step can overflow to infinity; the slope then falls back to 0,
        // and the result is y1.
        if (!std::isfinite(slope))
            slope = 0;
    }
    return slope * x + (y1 - x1 * slope);
}

double PeakAreaOf(const TPeakSearch& Search, double Baseline) {
    // Example: Sum 10 over Count 4 with Baseline 1 gives (10 - 4) x 0.25 = 1.5.
    return (Search.Sum - Search.Count * Baseline) * 0.25;
}

const QStringList& FixedBaselineChoices() {
    static const QStringList choices = {QStringLiteral("Average"), QStringLiteral("Start Point"),
                                        QStringLiteral("Finish Point")};
    return choices;
}

int BaselinePosition(const QStringList& Choices, const QString& Text) {
    return static_cast<int>(Choices.indexOf(Text));
}

namespace {

using TWide = long double;

bool Usable(TWide Value) {
    return std::isfinite(Value);
}

} // namespace

TCalibrationFit FitCalibration(std::span<const double> Conc, std::span<const double> Response) {
    TCalibrationFit fit;
    const std::size_t n = std::min(Conc.size(), Response.size());
    if (n == 0)
        return fit;
    float sx = 0, sy = 0;
    TWide sxx = 0, syy = 0, sxy = 0;
    bool xSpread = false, ySpread = false;
    const float x0 = static_cast<float>(Conc[0]);
    const float y0 = static_cast<float>(Response[0]);
    for (std::size_t i = 0; i < n; ++i) {
        const float x = static_cast<float>(Conc[i]);
        const float y = static_cast<float>(Response[i]);
        // Spread is tested on the float values, the same test that GivesSampleConcentrations
        // repeats.
        xSpread = xSpread || x != x0;
        ySpread = ySpread || y != y0;
        sx = sx + x;
        sy = sy + y;
        sxx += static_cast<TWide>(x) * x;
        syy += static_cast<TWide>(y) * y;
        sxy += static_cast<TWide>(x) * y;
    }
    const TWide nn = static_cast<TWide>(n);
    const TWide numerator = nn * sxy - static_cast<TWide>(sx) * sy;
    const TWide xDenominator = nn * sxx - static_cast<TWide>(sx) * sx;
    // Equal concentrations leave no line, but their single-precision sums need not cancel exactly (0.1 is not
    // exact): without a spread the fit fails outright.
    if (xSpread && xDenominator != 0) {
        // The slope is rounded to float before the intercept uses it, so the intercept agrees with
        // the slope that is stored.
        const float b = static_cast<float>(numerator / xDenominator);
        const TWide a = (static_cast<TWide>(sy) - static_cast<TWide>(b) * sx) / nn;
        if (Usable(b) && Usable(a)) {
            fit.Slope = b;
            fit.Intercept = static_cast<float>(a);
        }
    }
    if (xSpread && ySpread) {
        const TWide product = xDenominator * (nn * syy - static_cast<TWide>(sy) * sy);
        // A product that is not positive leaves CC at 0 instead of taking its root.
        if (product > 0) {
            const TWide r = numerator / std::sqrt(product);
            if (Usable(r))
                fit.CC = static_cast<float>(r);
        }
    }
    return fit;
}

TResidual ResidualOf(double Conc, double Response, double Slope, double Intercept) {
    TResidual r;
    const float c = static_cast<float>(Conc);
    const float y = static_cast<float>(Response);
    if (Slope == 0)
        return r;
    // Example: with Slope 2, Intercept 1, Response 7 and Conc 2.5, (7 - 1) / 2 - 2.5 = 0.5. The
    // percent is then 0.5 / 2.5 x 100 = 20.
    const TWide resConc = (static_cast<TWide>(y) - Intercept) / Slope - c;
    if (!Usable(resConc))
        return r;
    r.ResConc = static_cast<float>(resConc);
    if (c != 0) {
        const TWide percent = static_cast<TWide>(r.ResConc) / c * 100;
        if (Usable(percent))
            r.ResPercent = static_cast<float>(percent);
    }
    return r;
}

float TrendValue(double Slope, double Intercept, double Conc) {
    // Conc is rounded to float first; the line is then evaluated in long double and rounded to
    // float once more.
    return static_cast<float>(static_cast<TWide>(Slope) * static_cast<float>(Conc) + Intercept);
}

double SampleConcentration(double Response, double Slope, double Intercept, double Dilution) {
    if (Slope == 0)
        return 0;
    // Example: Response 11, Slope 2, Intercept 1 and Dilution 5 give (11 - 1) / 2 x 5 = 25. A
    // result that is not finite gives 0, like a zero slope.
    const TWide c = (static_cast<TWide>(Response) - Intercept) / Slope * Dilution;
    return Usable(c) ? static_cast<double>(c) : 0.0;
}

double DilutionOf(const QString& Text) {
    // The engine gives the DECIMAL column with a '.', whatever the user's locale.
    bool ok = false;
    const double d = QLocale::c().toDouble(Text.trimmed(), &ok);
    // Empty or unparsable text gives 1, as does an infinite value, so the concentration is left
    // unscaled.
    return ok && std::isfinite(d) ? d : 1.0;
}

double RoundedTo(double Value, int Decimals) {
    // Through the decimal text itself, so that the number is the one shown, halves included.
    return QLocale::c().toString(Value, 'f', Decimals).toDouble();
}

QString FixedText(double Value, int Decimals) {
    QString text = UserLocale().toString(Value, 'f', Decimals);
    // A value that rounds to zero shows no sign.
    if (text.startsWith(UserLocale().negativeSign())) {
        const QString digits = text.mid(UserLocale().negativeSign().size());
        if (UserLocale().toDouble(digits) == 0.0)
            text = digits;
    }
    return text;
}
