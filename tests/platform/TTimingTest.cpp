#include "TTiming.h"

#include <gtest/gtest.h>

TEST(TTimingTest, TicksFollowTheScaleAndNeverCollapseToZero) {
    EXPECT_EQ(Timing::TicksToMs(18), 1000);
    EXPECT_EQ(Timing::TicksToMs(54), 3000);
    {
        Timing::TScopedScale fast(0.001);
        EXPECT_EQ(Timing::TicksToMs(198), 11);
        EXPECT_EQ(Timing::TicksToMs(1), 1);
        EXPECT_EQ(Timing::ScaledMs(0), 0);
    }
    EXPECT_EQ(Timing::Scale(), 1.0);
}
