/*
 * A combo box of the twenty named colours, each shown with a swatch and its settings name and
 * holding its QColor as item data, followed by a last "Custom..." item. SetColour selects a listed
 * colour or inserts a new one before "Custom...". FLast keeps the last colour set or picked, and
 * the custom dialog starts from it.
 */
#include "TColourBox.h"

#include "TChartProperties.h"
#include "TColor.h"

#include <QColorDialog>
#include <QPixmap>

namespace {

// The standard and extended colours that have names in the settings (ColorToString gives the name).
const TColor NamedColours[] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
    0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0,
};

const QString CustomItem = QStringLiteral("Custom...");

} // namespace

TColourBox::TColourBox(QWidget* Parent) : QComboBox(Parent) {
    setEditable(false);
    for (const TColor c : NamedColours)
        AddColour(ColorToString(c), ColorFromTColor(c), count());
    addItem(CustomItem);
    connect(this, qOverload<int>(&QComboBox::activated), this, &TColourBox::Picked);
}

void TColourBox::AddColour(const QString& Name, const QColor& Colour, int At) {
    QPixmap swatch(16, 12);
    swatch.fill(Colour);
    insertItem(At, QIcon(swatch), Name, Colour);
}

QColor TColourBox::Colour() const {
    // The "Custom..." item carries no data, so while it is selected this gives an invalid QColor.
    return currentData().value<QColor>();
}

void TColourBox::SetColour(const QColor& Colour) {
    for (int i = 0; i < count(); ++i)
        if (itemData(i).value<QColor>() == Colour) {
            setCurrentIndex(i);
            FLast = Colour;
            return;
        }
    const int at = count() - 1; // before "Custom..."
    // The new item is named as the settings would write it: its colour name if it has one,
    // otherwise its "$00BBGGRR" text.
    AddColour(ColorToString(TColorFromColor(Colour)), Colour, at);
    setCurrentIndex(at);
    FLast = Colour;
}

void TColourBox::Picked(int Index) {
    if (itemText(Index) != CustomItem) {
        FLast = Colour();
        return;
    }
    const QColor chosen = QColorDialog::getColor(FLast, this);
    // A cancelled dialog gives an invalid colour, so FLast is selected again.
    SetColour(chosen.isValid() ? chosen : FLast);
}
