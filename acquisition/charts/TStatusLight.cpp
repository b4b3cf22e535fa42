/*
 * SetLit records the state and asks the frame timer for a Repaint, which schedules a paint only
 * when the state differs from FShownLit, the state last painted.
 */
#include "TStatusLight.h"

#include "TFrameTimer.h"

#include <QPainter>

TStatusLight::TStatusLight(const QColor& LitColour, QWidget* Parent)
    : QWidget(Parent), FLitColour(LitColour), FRepaint(new TFrameTimer([this] { Repaint(); }, this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TStatusLight::SetLit(bool Value) {
    if (Value == FLit)
        return;
    FLit = Value;
    FRepaint->Request();
}

void TStatusLight::Repaint() {
    // A light switched back before the frame matches what is shown and is not painted.
    if (FLit != FShownLit)
        update();
}

void TStatusLight::paintEvent(QPaintEvent*) {
    FShownLit = FLit;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(FLit ? FLitColour : FLitColour.darker(400));
    const int d = qMin(width(), height()) - 2;
    p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
}
