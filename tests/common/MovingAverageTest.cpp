#include "MovingAverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace {

struct TSmoothCase {
    const char* Name;
    int MthFilter;
    int Points;
    std::size_t Expected;
};

std::vector<double> Ramp(int n, double Step) {
    std::vector<double> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = i * Step;
    return v;
}

} // namespace

TEST(MovingAverageTest, PeriodComesFromTheFilterFactorAndCountFollowsIt) {
    const TSmoothCase cases[] = {
        {"filter 0 uses 16", 0, 100, 85},
        {"filter 5", 5, 100, 96},
        {"filter 1 keeps every point", 1, 10, 10},
        {"exactly one window", 0, 16, 1},
        {"one point short of the period", 0, 15, 0},
        {"empty run", 0, 0, 0},
        {"filter far above the run", 1000000, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const int period = SmoothingPeriod(c.MthFilter);
        const auto x = Ramp(c.Points, 0.5);
        const auto y = Ramp(c.Points, 1.0);
        std::vector<double> sx{42.0}, sy{42.0};
        MovingAverage(x, y, period, sx, sy);
        ASSERT_EQ(sx.size(), c.Expected);
        ASSERT_EQ(sy.size(), c.Expected);
        if (c.Expected > 0) {
            // First point: X of raw point P-1, mean of raw points 0..P-1 (0..P-1 of a ramp: (P-1)/2).
            EXPECT_DOUBLE_EQ(sx.front(), x[period - 1]);
            EXPECT_DOUBLE_EQ(sy.front(), (period - 1) / 2.0);
            EXPECT_DOUBLE_EQ(sx.back(), x.back());
        }
    }
}

TEST(MovingAverageTest, HandComputedWindowOfThree) {
    const std::vector<double> x{0, 1, 2, 3, 4};
    const std::vector<double> y{3, 6, 0, 3, 9};
    std::vector<double> sx, sy;
    MovingAverage(x, y, 3, sx, sy);
    EXPECT_EQ(sx, (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(sy, (std::vector<double>{3, 3, 4}));
}

TEST(MovingAverageTest, EachPointIsSummedFromItsOwnWindow) {
    // A large value early in a long run must leave no rounding behind once it is out of the window: each
    // mean must equal the one summed from scratch.
    std::vector<double> y(5000);
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = (i == 3 ? 6553.5 : 0.01 * static_cast<double>(i % 97)) + 0.1;
    const auto x = Ramp(static_cast<int>(y.size()), 1.0 / 120);
    std::vector<double> sx, sy;
    MovingAverage(x, y, 16, sx, sy);
    ASSERT_EQ(sy.size(), y.size() - 15);
    for (std::size_t j = 0; j < sy.size(); ++j) {
        double sum = 0;
        for (std::size_t i = j; i < j + 16; ++i)
            sum += y[i];
        ASSERT_EQ(sy[j], sum / 16) << "point " << j;
        // The live chart computes one point at a time; it must show exactly what the whole-run pass gives.
        ASSERT_EQ(MovingAverageAt(y, j + 15, 16), sy[j]) << "point " << j;
    }
}

TEST(MovingAverageTest, OnePointNeedsAWholeWindowInsideTheSeries) {
    const std::vector<double> y{3, 6, 0, 3, 9};
    EXPECT_EQ(MovingAverageAt(y, 2, 3), 3);
    EXPECT_EQ(MovingAverageAt(y, 4, 3), 4);
    EXPECT_THROW(MovingAverageAt(y, 1, 3), std::out_of_range) << "window starts before the series";
    EXPECT_THROW(MovingAverageAt(y, 5, 3), std::out_of_range) << "window ends past the series";
    EXPECT_THROW(MovingAverageAt(y, 4, 0), ESmoothingError);
}

TEST(MovingAverageTest, PeriodBelowOneIsRefused) {
    const std::vector<double> v{1, 2, 3};
    std::vector<double> sx, sy;
    for (int period : {0, -3})
        EXPECT_THROW(MovingAverage(v, v, period, sx, sy), ESmoothingError) << period;
}
