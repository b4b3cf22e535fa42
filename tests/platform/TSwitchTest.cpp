#include "TSwitch.h"
#include "TClicks.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the handlers saw, in order: "ask on", "ask off", "on", "off", "click".
struct TRecorder {
    QStringList Events;
    bool Allow = true;

    void Attach(TSwitch& Switch) {
        Switch.OnChanging = [this](TSwitch*, bool NewStateOn, bool& AllowChange) {
            Events << (NewStateOn ? "ask on" : "ask off");
            AllowChange = Allow;
        };
        Switch.OnOn = [this](TSwitch*) { Events << "on"; };
        Switch.OnOff = [this](TSwitch*) { Events << "off"; };
        Switch.OnClick = [this](TSwitch* Sender) {
            Events << (Sender->StateOn() ? "click shows on" : "click shows off");
        };
    }
};

void Click(TSwitch& Switch) {
    ClickSwitch(&Switch);
}

TEST(TSwitchTest, EveryChangeAsksFirstAndOnlyClicksRaiseTheClickEvent) {
    struct TCase {
        const char* Name;
        bool ByClick;
        bool Allow;
        bool StateAfter;
        QStringList Events;
    } const cases[] = {
        {"click allowed", true, true, true, {"ask on", "on", "click shows on"}},
        {"click refused", true, false, false, {"ask on"}},
        {"program allowed", false, true, true, {"ask on", "on"}},
        {"program refused", false, false, false, {"ask on"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSwitch sw;
        sw.show();
        TRecorder rec;
        rec.Attach(sw);
        rec.Allow = c.Allow;
        QSignalSpy clicked(&sw, &TSwitch::Clicked);
        QSignalSpy changed(&sw, &TSwitch::StateChanged);
        if (c.ByClick)
            Click(sw);
        else
            EXPECT_EQ(sw.SetOn(true), c.StateAfter);
        EXPECT_EQ(sw.StateOn(), c.StateAfter);
        EXPECT_EQ(rec.Events, c.Events);
        EXPECT_EQ(clicked.count(), c.ByClick && c.Allow ? 1 : 0);
        EXPECT_EQ(changed.count(), c.Allow ? 1 : 0);
    }
}

TEST(TSwitchTest, ProgramChangesGoThroughTheQuestionAlsoFromTheClickHandler) {
    TSwitch sw;
    sw.show();
    TRecorder rec;
    rec.Attach(sw);
    // As when a connection fails after the user switched on: the click handler sets the switch off again.
    sw.OnClick = [&](TSwitch* Sender) {
        rec.Events << "click";
        if (Sender->StateOn())
            Sender->SetOn(false);
    };
    Click(sw);
    EXPECT_FALSE(sw.StateOn());
    EXPECT_EQ(rec.Events, (QStringList{"ask on", "on", "click", "ask off", "off"}));

    // Through the property, and with the same state asked for again: nothing to ask.
    rec.Events.clear();
    EXPECT_TRUE(sw.setProperty("StateOn", true));
    EXPECT_TRUE(sw.SetOn(true));
    EXPECT_EQ(rec.Events, (QStringList{"ask on", "on"}));
}

TEST(TSwitchTest, DisabledOrStillAskingTakesNoClick) {
    TSwitch sw;
    sw.show();
    TRecorder rec;
    rec.Attach(sw);
    sw.setEnabled(false);
    Click(sw);
    QTest::keyClick(&sw, Qt::Key_Space);
    EXPECT_FALSE(sw.StateOn());
    EXPECT_TRUE(rec.Events.isEmpty());
    EXPECT_TRUE(sw.SetOn(true)); // the program still may, through the question
    EXPECT_EQ(rec.Events, (QStringList{"ask on", "on"}));

    // A second click while the question is open (a message box runs its own loop) is ignored.
    sw.setEnabled(true);
    rec.Events.clear();
    sw.OnChanging = [&](TSwitch* Sender, bool NewStateOn, bool& AllowChange) {
        rec.Events << (NewStateOn ? "ask on" : "ask off");
        Click(*Sender);
        AllowChange = true;
    };
    Click(sw);
    EXPECT_FALSE(sw.StateOn());
    EXPECT_EQ(rec.Events, (QStringList{"ask off", "off", "click shows off"}));

    // The keyboard clicks too.
    rec.Events.clear();
    sw.setFocus();
    QTest::keyClick(&sw, Qt::Key_Space);
    EXPECT_TRUE(sw.StateOn());
    EXPECT_EQ(rec.Events, (QStringList{"ask on", "on", "click shows on"}));
}

} // namespace
