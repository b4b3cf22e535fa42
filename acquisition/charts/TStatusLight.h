#pragma once
// A small round indicator light (data activity, gradient pump, power) that shows one colour when lit and a dark
// one when not, and reports its state.

#include <QColor>
#include <QWidget>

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
    QColor FLitColour;
    bool FLit = false;
};
