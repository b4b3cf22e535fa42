#pragma once
// Clicks on the platform's own widgets, where a user gives them.

#include "TSwitch.h"

#include <QTest>

// A click in the middle of the switch, which turns it as a user's does (asking its on-changing handler first).
inline void ClickSwitch(TSwitch* Switch) {
    QTest::mouseClick(Switch, Qt::LeftButton, {}, Switch->rect().center());
}
