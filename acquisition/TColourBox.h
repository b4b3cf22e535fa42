#pragma once
// A drop-down list of named colours with a swatch beside each name, and a last item that lets the user pick any
// colour. A colour that has no name is listed by its stored form, "$00BBGGRR".

#include "TColor.h"

#include <QComboBox>

class TColourBox : public QComboBox {
    Q_OBJECT
public:
    explicit TColourBox(QWidget* Parent = nullptr);

    TColor Colour() const;
    // Selects the colour, adding it to the list when it has no name.
    void SetColour(TColor Colour);

private:
    void AddColour(TColor Colour, int At);
    void Picked(int Index);

    TColor FLast = clBlack;
};
