/*
 * Paints and drives the on/off switch. Every change of state goes through Change, which asks
 * OnChanging, stores the state, repaints, emits StateChanged and then calls OnOn or OnOff. SetOn
 * reaches Change from the program. UserToggle reaches it from a click or the space key and then
 * adds OnClick and Clicked. Because a handler may delete the widget, every step after a handler
 * checks a QPointer before it touches members, and FAsking makes user toggles wait until
 * OnChanging has decided.
 */
#include "TSwitch.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace {
// Both sizeHint and paintEvent use these sizes, so changing them changes the layout and the
// drawing together.
const int LeverWidth = 44;
const int LeverHeight = 22;
const int Gap = 6;
} // namespace

TSwitch::TSwitch(QWidget* Parent) : QWidget(Parent) {
    // StrongFocus lets Tab or a click give focus, which the space key needs.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool TSwitch::SetOn(bool Value) {
    // When the switch already shows Value, it succeeds without asking OnChanging.
    if (Value == FStateOn)
        return true;
    QPointer<TSwitch> self(this);
    Change(Value);
    // False when the switch was destroyed or the change was refused.
    return self && FStateOn == Value;
}

// Handlers may run nested event loops (a question box, a device wait), may close the window that holds the
// switch and may replace themselves: each is called through a copy, and the switch is checked after each one.
bool TSwitch::Change(bool Value) {
    QPointer<TSwitch> self(this);
    if (const TChangingEvent changing = OnChanging) {
        bool allow = true;
        // The earlier value is put back after a nested change, for example when a handler calls
        // SetOn itself.
        const bool wasAsking = FAsking;
        FAsking = true;
        changing(this, Value, allow);
        if (!self)
            return false;
        FAsking = wasAsking;
        // When a handler has already set the state itself, that change has already raised its own
        // notifications, so none is raised twice.
        if (!allow || FStateOn == Value)
            return false;
    }
    FStateOn = Value;
    update();
    emit StateChanged(FStateOn);
    if (!self)
        return false;
    // Chosen by the state after StateChanged's receivers have run, since they may have changed it
    // again.
    const TNotifyEvent after = FStateOn ? OnOn : OnOff;
    if (after)
        after(this);
    return self != nullptr;
}

void TSwitch::UserToggle() {
    // Clicks while OnChanging is still deciding, or while the switch is disabled, are dropped.
    if (FAsking || !isEnabled())
        return;
    QPointer<TSwitch> self(this);
    // A refused change raises no click.
    if (!Change(!FStateOn) || !self)
        return;
    if (const TNotifyEvent click = OnClick)
        click(this);
    if (self)
        emit Clicked();
}

void TSwitch::SetCaption(const QString& Value) {
    FCaption = Value;
    // The caption's width is part of sizeHint, so the layout has to ask again.
    updateGeometry();
    update();
}

QSize TSwitch::sizeHint() const {
    // The lever plus one pixel on each side. With a caption 40 px wide: 46 + 6 + 40 = 92.
    int width = LeverWidth + 2;
    if (!FCaption.isEmpty())
        width += Gap + fontMetrics().horizontalAdvance(FCaption);
    return QSize(width, qMax(LeverHeight, fontMetrics().height()) + 2);
}

void TSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track is centred vertically in whatever height the layout gives.
    const QRectF track(1, (height() - LeverHeight) / 2.0, LeverWidth, LeverHeight);
    const QColor on(0, 160, 0), off(150, 150, 150);
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    painter.setBrush(isEnabled() ? (FStateOn ? on : off) : palette().color(QPalette::Window));
    painter.drawRoundedRect(track, LeverHeight / 2.0, LeverHeight / 2.0);

    const qreal knob = LeverHeight - 4;
    // The knob is inset by 2 px. With knob 18 and the track from 1 to 45, it sits at x = 25 when
    // on and at x = 3 when off.
    const qreal x = FStateOn ? track.right() - knob - 2 : track.left() + 2;
    painter.setBrush(palette().color(QPalette::Button));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));

    QFont small = font();
    // Floored at 5 points, so a small font keeps the label legible.
    small.setPointSizeF(qMax(5.0, small.pointSizeF() * 0.7));
    small.setBold(true);
    painter.setFont(small);
    painter.setPen(Qt::white);
    // The label goes in the part the knob leaves free: left when on, right when off, 44 - 18 - 8 =
    // 18 px wide.
    const QRectF label = FStateOn
                             ? QRectF(track.left() + 4, track.top(), track.width() - knob - 8, track.height())
                             : QRectF(track.left() + knob + 4, track.top(), track.width() - knob - 8, track.height());
    painter.drawText(label, Qt::AlignCenter, FStateOn ? QStringLiteral("ON") : QStringLiteral("OFF"));

    if (!FCaption.isEmpty()) {
        painter.setFont(font());
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        painter.drawText(QRectF(track.right() + Gap, 0, width() - track.right() - Gap, height()),
                         Qt::AlignLeft | Qt::AlignVCenter, FCaption);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-1, -1, 1, 1), LeverHeight / 2.0, LeverHeight / 2.0);
    }
}

void TSwitch::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) {
        // FPressed records that the press began here; a release counts only with it.
        FPressed = true;
        Event->accept();
        return;
    }
    QWidget::mousePressEvent(Event);
}

// A click is a press and a release inside the switch, as with a button.
void TSwitch::mouseReleaseEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton && FPressed) {
        FPressed = false;
        Event->accept();
        // A release outside the switch cancels the click.
        if (rect().contains(Event->position().toPoint()))
            UserToggle();
        return;
    }
    QWidget::mouseReleaseEvent(Event);
}

void TSwitch::keyPressEvent(QKeyEvent* Event) {
    // Auto-repeat is excluded, so holding space down toggles only once.
    if (Event->key() == Qt::Key_Space && !Event->isAutoRepeat()) {
        Event->accept();
        UserToggle();
        return;
    }
    QWidget::keyPressEvent(Event);
}
