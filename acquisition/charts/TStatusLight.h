#pragma once
// A small round indicator light (data activity, gradient pump, power) that shows one colour when lit and a dark
// one when not, and reports its state. A change is drawn with the next frame, and only when the light then
// differs from what it shows: a light switched off and on again while a value is handled is not drawn at all.

#include <QColor>
#include <QWidget>

class TFrameTimer;

class TStatusLight : public QWidget {
    Q_OBJECT
public:
    explicit TStatusLight(const QColor& LitColour = Qt::green, QWidget* Parent = nullptr);

    bool Lit() const { return FLit; }
    void SetLit(bool Value);

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    void Repaint();

    QColor FLitColour;
    bool FLit = false;
    bool FShownLit = false; // as last painted
    TFrameTimer* FRepaint;
};
