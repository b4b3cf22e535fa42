// The controller's front panel as a view of its link: what it shows while the link writes, fails and falls idle,
// and its keys handed to the link, on the offscreen platform.

#include "TCal3300Panel.h"
#include "TCal3300.h"
#include "TCal3300Sim.h"
#include "TSegmentDisplay.h"
#include "TTestClock.h"

#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

// What the panel showed when the link sent a register write.
struct TShown {
    QString Display;
    int Gauge;
    bool SelectEnabled;
    bool operator==(const TShown&) const = default;
};

void PrintTo(const TShown& S, std::ostream* Out) {
    *Out << '"' << S.Display.toStdString() << "\" gauge " << S.Gauge << (S.SelectEnabled ? " select" : " no select");
}

} // namespace

TEST(TCal3300PanelTest, ShowsTheLinksDisplayGaugeAndColourAsALockedWriteGoesAndTheControllerFallsIdle) {
    TTestScale scale(0.5);
    TCal3300Sim sim;
    ASSERT_TRUE(sim.Start()) << sim.ErrorText().toStdString();
    TCal3300 link;
    link.SetDevicePath(sim.DevicePath());
    link.SetDataBits(E81);
    ASSERT_TRUE(link.OpenComPort());
    TCal3300Panel panel(&link);
    panel.show();
    EXPECT_EQ(panel.size(), QSize(TCal3300Panel::PanelWidth, TCal3300Panel::PanelHeight));

    QList<TShown> shown;
    QObject::connect(&link, &TCal3300::OnUpdate, [&](QObject*, const QByteArray& Frame, const QString& FrameType) {
        if (FrameType == QLatin1String("TX: ") && Frame.size() > 5 && Frame[2] == '\x03' && Frame[3] == '\x00')
            shown << TShown{panel.FDisplay->Text(), panel.FGauge->value(), panel.btnSelect->isEnabled()};
    });
    QSignalSpy ready(&link, &TCal3300::OnReady);
    QSignalSpy idle(&link, &TCal3300::OnIdle);
    sim.SetTemperature(20.0);
    link.Initialse();
    // The first lock write, then the unlock after the writes: 768 := 5 and 768 := 6.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], (TShown{"LOCK", 10, false}));
    EXPECT_EQ(shown[1], (TShown{"UNLO", 65, false}));
    ASSERT_TRUE(TCal3300Sim::WaitFor([&] { return panel.FDisplay->Text() == " 20.0"; }));
    EXPECT_EQ(panel.FGauge->value(), 0);
    EXPECT_TRUE(panel.btnSelect->isEnabled());

    // Ready at set point 2, then an hour later idle (olive): 360 ms at this scale.
    Timing::SetScale(0.0001);
    sim.SetTemperature(41.0);
    ASSERT_TRUE(TCal3300Sim::WaitFor([&] { return ready.count() == 1; }));
    ASSERT_TRUE(TCal3300Sim::WaitFor([&] { return idle.count() == 1; }));
    EXPECT_EQ(panel.FDisplay->LitColor(), QColor(128, 128, 0));
    // Ready again after the next initialisation: lime.
    Timing::SetScale(0.5 * QUELBO_CLOCK_STRETCH);
    link.Initialse();
    ASSERT_TRUE(TCal3300Sim::WaitFor([&] { return ready.count() == 2; }));
    EXPECT_EQ(panel.FDisplay->LitColor(), QColor(0, 255, 0));
}

TEST(TCal3300PanelTest, AFailedLockShowsErr1AndAPanelMadeLaterShowsTheLinkAsItIs) {
    TTestScale scale(0.01);
    TCal3300 link; // no controller on the line: every lock attempt fails
    TCal3300Panel panel(&link);
    link.Initialse();
    EXPECT_EQ(panel.FDisplay->Text(), "ERR1");
    EXPECT_EQ(panel.FGauge->value(), 0);
    EXPECT_TRUE(panel.btnSelect->isEnabled());
    TCal3300Panel later(&link);
    EXPECT_EQ(later.FDisplay->Text(), "ERR1");
}

TEST(TCal3300PanelTest, TheKeysGoToTheLink) {
    // The link's blink timer is kept out of the way: only the keys change the display here.
    TTestScale slow(1000.0);
    TCal3300 link;
    link.SetSetPoint(450.0f);
    TCal3300Panel panel(&link);
    panel.show();
    QTest::mouseClick(panel.btnSelect, Qt::LeftButton);
    EXPECT_EQ(link.Caption(), "SP1");
    EXPECT_EQ(panel.FDisplay->Text(), "SP1");
    // A click is a press, a release and the click: one step.
    QTest::mouseClick(panel.btnUp, Qt::LeftButton);
    EXPECT_EQ(panel.FDisplay->Text(), "450.1");
    QTest::mouseClick(panel.btnDown, Qt::LeftButton);
    QTest::mouseClick(panel.btnDown, Qt::LeftButton);
    EXPECT_EQ(panel.FDisplay->Text(), "449.9");
    QTest::mouseClick(panel.btnSelect, Qt::LeftButton);
    EXPECT_EQ(link.Caption(), "SP2");
}
