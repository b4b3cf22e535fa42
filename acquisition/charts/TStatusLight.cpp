#include "TStatusLight.h"

#include <QPainter>

TStatusLight::TStatusLight(const QColor& LitColour, QWidget* Parent) : QWidget(Parent), FLitColour(LitColour) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TStatusLight::SetLit(bool Value) {
    if (Value == FLit)
        return;
    FLit = Value;
    update();
}

void TStatusLight::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    p.setBrush(FLit ? FLitColour : FLitColour.darker(400));
    const int d = qMin(width(), height()) - 2;
    p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
}
