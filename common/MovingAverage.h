#pragma once
// Smoothing of a run's signal: a simple moving average aligned to the last point of each window. Both programs
// use it: QuelboCalc+ over a whole run, Quelbo+ one new point at a time while a run records.

#include <span>
#include <stdexcept>
#include <vector>

// The period the runs are smoothed with: the method's filter factor when the run records one, else 16.
constexpr int DefaultSmoothingPeriod = 16;
int SmoothingPeriod(int MthFilter);

// Raised for a period below 1; a run with such a filter factor cannot be shown.
class ESmoothingError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// Point j of the result has the X of input point j + Period - 1 and the mean of the Y of input points j to
// j + Period - 1. Each mean is summed afresh from its own window, left to right, so that a long run shows the
// same values at its end as a short one (a running sum would carry its rounding along the run).
// Fewer input points than the period give an empty result. X and Y must be of the same length.
void MovingAverage(std::span<const double> X, std::span<const double> Y, int Period, std::vector<double>& OutX,
                   std::vector<double>& OutY);

// The mean of the window of Period points that ends at point Last of Y, summed left to right exactly as
// MovingAverage sums it, so a live chart shows the values the processing program computes later. Costs Period
// additions whatever the length of Y. Last must be at least Period - 1 and inside Y.
double MovingAverageAt(std::span<const double> Y, std::size_t Last, int Period);
