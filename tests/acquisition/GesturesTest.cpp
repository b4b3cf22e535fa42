// The user's gestures in Quelbo+'s windows, made as the user makes them: mouse and key events at the pixels of the
// shown window, routed by Qt to whatever widget lies there, so that what the window hides or covers cannot be
// clicked.

#include "TAcquisition.h"
#include "TCal3300.h"
#include "TCal3300Panel.h"
#include "TEventWait.h"
#include "TMainWindowRig.h"
#include "TSegmentDisplay.h"
#include "TfrmMain.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Where a point of Widget lies in its window's own coordinates.
QPoint InWindow(const QWidget* Widget, QPoint At) {
    return Widget->mapTo(Widget->window(), At);
}
QPoint InWindow(const QWidget* Widget) {
    return InWindow(Widget, Widget->rect().center());
}

// A press, a release or a click at a pixel of the shown window: the platform hands it to the window, which finds
// the widget under it.
void ClickWindowAt(const QWidget* Widget, QPoint At) {
    QTest::mouseClick(Widget->window()->windowHandle(), Qt::LeftButton, {}, InWindow(Widget, At));
}
void ClickWindowAt(const QWidget* Widget) {
    ClickWindowAt(Widget, Widget->rect().center());
}
void PressWindowAt(const QWidget* Widget) {
    QTest::mousePress(Widget->window()->windowHandle(), Qt::LeftButton, {}, InWindow(Widget));
}
void ReleaseWindowAt(const QWidget* Widget) {
    QTest::mouseRelease(Widget->window()->windowHandle(), Qt::LeftButton, {}, InWindow(Widget));
}

class GesturesTest : public TMainWindowRig {};

TEST_F(GesturesTest, TheControllerPanelShowsItsKeysAndTheyStepAndRepeatWhileHeld) {
    WriteAll(ConfigPath(), "[Setup]\nUse_Thermogram=1\n");
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TCal3300Panel* panel = window.Cal33001;
    TCal3300& link = *window.Core->Station.Cal33001;
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(75, 61));
    // Each key shows whole, glyph included: nothing of it is cut off by the panel or the window.
    for (QToolButton* key : {panel->btnSelect, panel->btnUp, panel->btnDown}) {
        SCOPED_TRACE(key->objectName().toStdString());
        EXPECT_EQ(key->visibleRegion().boundingRect(), key->rect());
        EXPECT_FALSE(key->icon().isNull());
    }

    ClickWindowAt(panel->btnSelect);
    EXPECT_EQ(link.Caption(), "SP1");
    EXPECT_EQ(panel->FDisplay->Text(), "SP1");
    const float before = link.SetPoint();

    // Held, UP steps again and again; each step shows on the display.
    QSignalSpy shown(&link, &TCal3300::DisplayChanged);
    PressWindowAt(panel->btnUp);
    ASSERT_TRUE(WaitUntil([&] {
        int steps = 0;
        for (const QList<QVariant>& s : shown)
            steps += s.at(0).toString() != "SP1";
        return steps >= 3;
    }));
    ReleaseWindowAt(panel->btnUp);
    // Left alone, the panel ends the edit and takes the set point over.
    ASSERT_TRUE(WaitUntil([&] { return link.Caption().isEmpty(); }));
    EXPECT_GE(link.SetPoint(), before + 0.25f);
}

} // namespace
