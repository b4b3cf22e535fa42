#include "TTiming.h"

#include "TTestClock.h"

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

TEST(TTimingTest, AReplyWindowRunsOnTheClockUnlessARuleGivesIt) {
    Timing::TScopedScale fast(0.01);
    Timing::SetReplyWindowRule({});
    EXPECT_EQ(Timing::ReplyWindowMs(198, "/dev/pts/7", "?I\r"), Timing::TicksToMs(198));
    Timing::SetReplyWindowRule([](qint64 Ticks, const QString& Device, const QByteArray& Command) {
        return Device == "/dev/pts/7" && Command == "?I\r" ? 5000 : Ticks;
    });
    EXPECT_EQ(Timing::ReplyWindowMs(18, "/dev/pts/7", "?I\r"), 5000);
    EXPECT_EQ(Timing::ReplyWindowMs(18, "/dev/pts/7", "?O\r"), 18);
    EXPECT_EQ(Timing::ReplyWindowMs(18, "/dev/pts/8", "?I\r"), 18);
    EXPECT_EQ(Timing::ReplyWindowMs(0, "/dev/pts/7", "?I\r"), 0); // a look at what is there already stays one
    EXPECT_EQ(Timing::TicksToMs(18), 10);                         // the clock itself is not touched

    // The tests' rule: a command the device answers is given its time, one it leaves unanswered its ticks on the
    // clock.
    UseTestReplyWindows();
    EXPECT_EQ(Timing::ReplyWindowMs(18, "/dev/pts/7", "?O\r"), AnswerWindowMs);
    SetDeviceAnswers("/dev/pts/7", [](const QByteArray& Written) { return Written != "?O\r"; });
    EXPECT_EQ(Timing::ReplyWindowMs(18, "/dev/pts/7", "?O\r"), 10);
    EXPECT_EQ(Timing::ReplyWindowMs(18, "/dev/pts/7", "?I\r"), AnswerWindowMs);
    {
        TSilentDevice silent;
        EXPECT_EQ(Timing::ReplyWindowMs(18, "/dev/pts/7", "?I\r"), 10);
    }
    SetDeviceAnswers("/dev/pts/7", {});
    EXPECT_EQ(Timing::ReplyWindowMs(18, "/dev/pts/7", "?O\r"), AnswerWindowMs);
}

TEST(TTimingTest, TheWindowOfWhatADeviceSendsUnaskedKnowsNoCommand) {
    Timing::TScopedScale fast(0.01);
    Timing::SetUnaskedWindowRule({});
    EXPECT_EQ(Timing::UnaskedWindowMs(36, "/dev/pts/7"), Timing::TicksToMs(36));
    EXPECT_EQ(Timing::UnaskedWindowMs(0, "/dev/pts/7"), 0);

    // The tests' rule: a device that sends lines of itself is given their time, whatever it does with commands;
    // one that sends none its ticks on the clock.
    UseTestReplyWindows();
    SetDeviceAnswers("/dev/pts/7", [](const QByteArray&) { return false; });
    EXPECT_EQ(Timing::UnaskedWindowMs(36, "/dev/pts/7"), AnswerWindowMs);
    bool sends = false;
    SetDeviceSendsUnasked("/dev/pts/7", [&] { return sends; });
    EXPECT_EQ(Timing::UnaskedWindowMs(36, "/dev/pts/7"), 20);
    sends = true;
    EXPECT_EQ(Timing::UnaskedWindowMs(36, "/dev/pts/7"), AnswerWindowMs);
    {
        TSilentDevice silent;
        EXPECT_EQ(Timing::UnaskedWindowMs(36, "/dev/pts/7"), 20);
    }
    SetDeviceSendsUnasked("/dev/pts/7", {});
    SetDeviceAnswers("/dev/pts/7", {});
    EXPECT_EQ(Timing::UnaskedWindowMs(36, "/dev/pts/7"), AnswerWindowMs);
}
