/*
 * A combo box whose items carry stored colours as item data: the twenty named colours come first
 * and a "Custom..." item is always last. SetColour selects a listed colour or inserts a new one
 * just before "Custom...". FLast keeps the colour most recently set or picked, and Colour falls
 * back to it while "Custom..." or nothing is selected.
 */
#include "TColourBox.h"

#include <QColorDialog>
#include <QPixmap>

namespace {

// The standard and extended colours that have names in the settings.
const TColor NamedColours[] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080, 0xC0C0C0, 0x0000FF,
    0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0,
};

const QString CustomItem = QStringLiteral("Custom...");

// Packs a QColor into the stored form, red in the low byte: red 0x12, green 0x34 and blue 0x56
// give 0x563412.
TColor FromQColor(const QColor& C) {
    return static_cast<TColor>(C.red()) | static_cast<TColor>(C.green()) << 8 | static_cast<TColor>(C.blue()) << 16;
}

} // namespace

TColourBox::TColourBox(QWidget* Parent) : QComboBox(Parent) {
    setEditable(false);
    for (const TColor c : NamedColours)
        AddColour(c, count());
    addItem(CustomItem);
    connect(this, qOverload<int>(&QComboBox::activated), this, &TColourBox::Picked);
}

void TColourBox::AddColour(TColor Colour, int At) {
    QPixmap swatch(16, 12);
    swatch.fill(ToQColor(Colour));
    insertItem(At, QIcon(swatch), ColorToString(Colour), QVariant::fromValue(Colour));
}

TColor TColourBox::Colour() const {
    return currentIndex() >= 0 && itemText(currentIndex()) != CustomItem ? currentData().value<TColor>() : FLast;
}

void TColourBox::SetColour(TColor Colour) {
    FLast = Colour;
    // The loop leaves out the last item, "Custom...", which carries no colour.
    for (int i = 0; i < count() - 1; ++i)
        if (itemData(i).value<TColor>() == Colour) {
            setCurrentIndex(i);
            return;
        }
    const int at = count() - 1; // before "Custom..."
    AddColour(Colour, at);
    setCurrentIndex(at);
}

void TColourBox::Picked(int Index) {
    if (itemText(Index) != CustomItem) {
        FLast = Colour();
        return;
    }
    // Cancelling the dialog gives an invalid colour, so FLast is selected again and the box leaves
    // "Custom...".
    const QColor chosen = QColorDialog::getColor(ToQColor(FLast), this);
    SetColour(chosen.isValid() ? FromQColor(chosen) : FLast);
}
