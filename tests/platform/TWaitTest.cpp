// The one wait of the programs: what ends it, what it puts back, and the catch around handlers.

#include "TWait.h"
#include "TDialogs.h"
#include "TEventPump.h"
#include "TEventWait.h"
#include "TExceptions.h"
#include "TGuarded.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// Long enough that a wait which reaches it has plainly missed what should have ended it.
constexpr int Long = 60000;

} // namespace

TEST(TWaitTest, EndsWhenTheConditionHoldsOnAWakeSignal) {
    QTimer source;
    source.setSingleShot(true);
    int looks = 0;
    bool set = false;
    QTimer::singleShot(10, [&] {
        set = true;
        source.start(0);
    });
    QDeadlineTimer deadline(Long);
    TWait wait(deadline);
    wait.WakeOn(&source, &QTimer::timeout);
    EXPECT_TRUE(wait.Until([&] {
        ++looks;
        return set;
    }));
    EXPECT_FALSE(deadline.hasExpired());
    EXPECT_FALSE(wait.Quit());
    // Looked at first, and again on each wake-up, not in a spin.
    EXPECT_LE(looks, 3);
}

TEST(TWaitTest, EndsAtTheDeadlineOrWhenAWatchedObjectGoes) {
    EXPECT_FALSE(TWait(QDeadlineTimer(20)).Until([] { return false; }));

    auto* watched = new QObject;
    QTimer::singleShot(10, [watched] { delete watched; });
    QDeadlineTimer deadline(Long);
    TWait wait(deadline);
    wait.EndIfDeleted(watched);
    bool lookedAfterDelete = false;
    QPointer<QObject> p(watched);
    EXPECT_FALSE(wait.Until([&] {
        lookedAfterDelete = lookedAfterDelete || !p;
        return false;
    }));
    EXPECT_FALSE(lookedAfterDelete);
    EXPECT_FALSE(deadline.hasExpired());
}

TEST(TWaitTest, AWaitHeldUpPastItsDeadlineStillHandlesWhatCameMeanwhile) {
    bool clicked = false;
    QTimer::singleShot(0, [&] { clicked = true; });
    QDeadlineTimer deadline(5);
    TWait wait(deadline);
    // The program is held up before the wait's loop gets its first turn.
    while (!deadline.hasExpired()) {
    }
    EXPECT_TRUE(wait.Until([&] { return clicked; }));

    // A wait given no time at all handles nothing.
    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    EXPECT_FALSE(TWait(QDeadlineTimer(0)).Until([&] { return later; }));
    EXPECT_FALSE(later);
    EXPECT_TRUE(WaitUntil([&] { return later; }));
}

TEST(TWaitTest, QuitEndsThePendingWaitAndThoseThatFollow) {
    bool result = true;
    bool quit = false;
    bool deadlineReached = true;
    bool delayDeadlineReached = true;
    bool innerResult = true;
    InApplicationLoop([&] {
        QTimer::singleShot(20, qApp, [] { QCoreApplication::quit(); });
        QDeadlineTimer deadline(Long);
        TWait wait(deadline);
        // A wait nested inside a handler of the pending one ends too.
        QTimer::singleShot(0, [&] { innerResult = TWait(QDeadlineTimer(Long)).Until([] { return false; }); });
        result = wait.Until([] { return false; });
        quit = wait.Quit();
        deadlineReached = deadline.hasExpired();
        // A wait begun afterwards, Delay among them, does not run its length either.
        QDeadlineTimer delayDeadline(10000);
        Delay(10, 0);
        delayDeadlineReached = delayDeadline.hasExpired();
    });
    EXPECT_FALSE(result);
    EXPECT_TRUE(quit);
    EXPECT_FALSE(deadlineReached);
    EXPECT_FALSE(innerResult);
    EXPECT_FALSE(delayDeadlineReached);

    // Once the application loop has ended, waits run again.
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QDeadlineTimer deadline(Long);
    TWait after(deadline);
    after.LookEvery(5);
    EXPECT_TRUE(after.Until([&] { return fired; }));
    EXPECT_FALSE(deadline.hasExpired());
}

TEST(TWaitTest, WaitStateIsPutBackWhenAHandlerThrowsThroughTheWait) {
    int waits = 0;
    auto owner = std::make_unique<QObject>();
    try {
        ++waits;
        const TWaitState counted(owner.get(), [&] { --waits; });
        throw std::runtime_error("from a handler");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(waits, 0);

    // The owner went during the wait: its state is not touched.
    bool restored = false;
    {
        const TWaitState state(owner.get(), [&] { restored = true; });
        owner.reset();
    }
    EXPECT_FALSE(restored);
}

TEST(TGuardedTest, ShowsWhatAHandlerThrewOnceWhateverItsType) {
    struct TCase {
        const char* Name;
        std::function<void()> Throw;
        QString Text;
    };
    const TCase cases[] = {
        {"our own type", [] { throw EConvertError(QStringLiteral("'x' is not a valid integer value")); },
         QStringLiteral("'x' is not a valid integer value")},
        {"a standard one", [] { throw std::runtime_error("Serial port not open"); },
         QStringLiteral("Serial port not open")},
        {"anything else", [] { throw 42; }, QStringLiteral("Unknown error")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TScopedScriptedDialogs dialogs;
        Guarded(c.Throw);
        ASSERT_EQ(dialogs.Script.Records.size(), 1u);
        EXPECT_EQ(dialogs.Script.Records[0].Message.Text, c.Text);
        EXPECT_EQ(dialogs.Script.Records[0].Message.DlgType, mtError);
    }

    TScopedScriptedDialogs dialogs;
    bool ran = false;
    Guarded([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(dialogs.Script.Records.empty());
}
