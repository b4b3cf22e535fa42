/*
 * Simple moving averages aligned to each window's last point, over a whole series or at one point;
 * both sum through WindowMean so their values match exactly. Invalid periods or lengths throw.
 */
#include "MovingAverage.h"

#include <string>

namespace {

// The one summation both entry points share: left to right, in double, then divided by the period.
double WindowMean(const double* First, std::size_t Period) {
    double sum = 0.0;
    for (std::size_t i = 0; i < Period; ++i)
        sum += First[i];
    return sum / static_cast<double>(Period);
}

} // namespace

// Only zero means "use the default"; a negative filter factor passes through and makes the
// averaging functions throw.
int SmoothingPeriod(int MthFilter) {
    return MthFilter != 0 ? MthFilter : DefaultSmoothingPeriod;
}

void MovingAverage(std::span<const double> X, std::span<const double> Y, int Period, std::vector<double>& OutX,
                   std::vector<double>& OutY) {
    if (Period < 1)
        throw ESmoothingError("Invalid moving average period: " + std::to_string(Period));
    if (X.size() != Y.size())
        throw std::invalid_argument("Moving average over series of different lengths");
    OutX.clear();
    OutY.clear();
    const std::size_t n = Y.size();
    const auto p = static_cast<std::size_t>(Period);
    // Too short a series leaves both outputs empty, since they were cleared above.
    if (n < p)
        return;
    // With n = 5 and p = 3 there are 3 points, and point 0 takes X[2] and the mean of Y[0..2].
    const std::size_t count = n - p + 1;
    OutX.resize(count);
    OutY.resize(count);
    for (std::size_t j = 0; j < count; ++j) {
        OutX[j] = X[j + p - 1];
        OutY[j] = WindowMean(Y.data() + j, p);
    }
}

double MovingAverageAt(std::span<const double> Y, std::size_t Last, int Period) {
    if (Period < 1)
        throw ESmoothingError("Invalid moving average period: " + std::to_string(Period));
    const auto p = static_cast<std::size_t>(Period);
    // The window starts at Last + 1 - p; Last = 1 with p = 3 would start before Y, so it throws.
    if (Last >= Y.size() || Last + 1 < p)
        throw std::out_of_range("Moving average window outside the series");
    return WindowMean(Y.data() + (Last + 1 - p), p);
}
