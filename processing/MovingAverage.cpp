/*
 * Smooths a series with a simple moving average over a fixed number of points, pairing each
 * average with the X of the last point in its window. SmoothingPeriod turns a filter setting of 0
 * into DefaultSmoothingPeriod.
 */
#include "MovingAverage.h"

#include <string>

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
    // Fewer points than the period leave both outputs empty.
    if (n < p)
        return;
    // Example: 10 points with period 3 give 8 averages, the first over Y[0..2] placed at X[2].
    const std::size_t count = n - p + 1;
    OutX.resize(count);
    OutY.resize(count);
    const double* y = Y.data();
    for (std::size_t j = 0; j < count; ++j) {
        double sum = 0.0;
        for (std::size_t i = j; i < j + p; ++i)
            sum += y[i];
        OutX[j] = X[j + p - 1];
        OutY[j] = sum / Period;
    }
}
