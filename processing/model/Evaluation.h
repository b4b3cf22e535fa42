#pragma once
// The arithmetic of peak evaluation, calibration and quantification, over plain arrays of the smoothed curve.
// Every point index is an index into the smoothed series; X in minutes, ascending.

#include <QString>
#include <QStringList>
#include <span>
#include <vector>

// Index of the last point whose X is at or below Value; 0 when there is none.
int LastIndexAtOrBelow(std::span<const double> X, double Value);

// The peak of a window: the first of its highest points, the number of points and the sum of their values.
struct TPeakSearch {
    int Peak = 0;
    int Count = 0;
    double Sum = 0;
};
// Walks the points s to f inclusive; a window whose finish lies before its start has no points (peak s).
TPeakSearch FindPeak(std::span<const double> Y, int s, int f);

// Value at x of the straight line through (x1, y1) and (x2, y2); a vertical pair gives the flat line y1.
double LineValueAt(double x, double x1, double y1, double x2, double y2);

// The area is the sum of the window's values above the baseline scaled by a fixed 0.25, not by the point
// spacing: stored results and reports depend on that factor.
double PeakAreaOf(const TPeakSearch& Search, double Baseline);

// The three fixed baseline choices; positions from 3 on name finished species (position - 3).
const QStringList& FixedBaselineChoices();
// Position of a choice text in the list by exact match, -1 when absent.
int BaselinePosition(const QStringList& Choices, const QString& Text);

// Baseline of a standard's window for a choice position: the line through the window's end points at the peak
// ("Average", an unknown text, or a position beyond the species limit), the start or finish height, or the
// baseline another species holds on the same standard (OtherBaseline is asked only for positions 3 to 99).
struct TWindowEnds {
    double StartX = 0, StartY = 0, FinishX = 0, FinishY = 0;
};
template <typename TOther>
double StandardBaseline(int Position, double PeakX, const TWindowEnds& Ends, TOther OtherBaseline) {
    if (Position == 1)
        return Ends.StartY;
    if (Position == 2)
        return Ends.FinishY;
    if (Position >= 3 && Position < 100)
        return OtherBaseline(Position - 3);
    return LineValueAt(PeakX, Ends.StartX, Ends.StartY, Ends.FinishX, Ends.FinishY);
}

// A straight calibration line. The values are single precision: printed and exported texts depend on it.
struct TCalibrationFit {
    float Slope = 0;
    float Intercept = 0;
    float CC = 0;
};
// Least squares of Response on Conc: x, y, Sx and Sy in single precision, Sxx, Syy and Sxy in the widest type.
// A fit without a spread of concentrations fails (slope, intercept and coefficient 0); a response without
// spread leaves no coefficient (0).
TCalibrationFit FitCalibration(std::span<const double> Conc, std::span<const double> Response);

// Back-calculated residual of one standard: in concentration units and relative to its concentration in percent;
// a division that fails gives 0.
struct TResidual {
    float ResConc = 0;
    float ResPercent = 0;
};
TResidual ResidualOf(double Conc, double Response, double Slope, double Intercept);

// The response of the trend line at a concentration, in single precision.
float TrendValue(double Slope, double Intercept, double Conc);

// Concentration of a sample: the response brought back through the line, times its dilution; 0 when the line
// has no slope.
double SampleConcentration(double Response, double Slope, double Intercept, double Dilution);

// The dilution factor a run records (the text of its DILUTION column); 1 when it is not a number.
double DilutionOf(const QString& Text);

// Result texts in the user's locale: fixed point with the given decimals, no group separators.
QString FixedText(double Value, int Decimals = 3);
// The number a text of that many decimals stands for: what a field showing the value at those decimals holds.
double RoundedTo(double Value, int Decimals);
