#pragma once
// Clicks on the platform's own widgets and on item views, where a user gives them.

#include "TSwitch.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

// A click in the middle of the switch, which turns it as a user's does (asking its on-changing handler first).
inline void ClickSwitch(TSwitch* Switch) {
    QTest::mouseClick(Switch, Qt::LeftButton, {}, Switch->rect().center());
}

// A click in the middle of an item of a view (a grid's cell, a list's row).
inline void ClickIndex(QAbstractItemView* View, const QModelIndex& Index, Qt::KeyboardModifiers Keys = {}) {
    QTest::mouseClick(View->viewport(), Qt::LeftButton, Keys, View->visualRect(Index).center());
}

// A double-click on an item as the platform delivers it: a click, then the double-click's press and release (a
// view takes a double-click only on the item its press was on).
inline void DoubleClickIndex(QAbstractItemView* View, const QModelIndex& Index) {
    const QPoint at = View->visualRect(Index).center();
    QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(View->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(View->viewport(), Qt::LeftButton, {}, at);
}

// The pointer moved onto a place of the widget with no button held, as the platform reports it (a view that
// tracks the mouse follows it).
inline void MovePointer(QWidget* Widget, QPoint At) {
    QMouseEvent move(QEvent::MouseMove, At, Widget->mapToGlobal(At), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(Widget, &move);
}

// A right-click as the platform delivers it: the press, the context menu event at the same place, the release.
inline void RightClick(QWidget* Widget, QPoint At) {
    QTest::mousePress(Widget, Qt::RightButton, {}, At);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, At, Widget->mapToGlobal(At));
    QCoreApplication::sendEvent(Widget, &menu);
    QTest::mouseRelease(Widget, Qt::RightButton, {}, At);
}
