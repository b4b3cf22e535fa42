#pragma once
// A drop-down list of named colours with a swatch beside each name, and a last item that lets the user pick any
// colour. A colour that has no name is listed by its stored form, "$00BBGGRR".

#include <QColor>
#include <QComboBox>

class TColourBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColourBox(QWidget* Parent = nullptr);

    QColor Colour() const;
    // Selects the colour, adding it to the list when it has no name.
    void SetColour(const QColor& Colour);

private:
    void AddColour(const QString& Name, const QColor& Colour, int At);
    void Picked(int Index);

    QColor FLast;
};
