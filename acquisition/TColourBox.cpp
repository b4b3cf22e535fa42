#include "TColourBox.h"

#include "TChartProperties.h"

#include <QColorDialog>
#include <QPixmap>

namespace {

struct TNamedColour {
    const char* Name;
    TColor Value;
};

// The standard and extended colour names that settings files carry.
const TNamedColour NamedColours[] = {
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},  {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},  {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},     {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6}, {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
};

const QString CustomItem = QStringLiteral("Custom...");

} // namespace

TColourBox::TColourBox(QWidget* Parent) : QComboBox(Parent) {
    setEditable(false);
    for (const TNamedColour& c : NamedColours)
        AddColour(QString::fromLatin1(c.Name), ColorFromTColor(c.Value), count());
    addItem(CustomItem);
    connect(this, qOverload<int>(&QComboBox::activated), this, &TColourBox::Picked);
}

void TColourBox::AddColour(const QString& Name, const QColor& Colour, int At) {
    QPixmap swatch(16, 12);
    swatch.fill(Colour);
    insertItem(At, QIcon(swatch), Name, Colour);
}

QColor TColourBox::Colour() const {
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
    AddColour(QStringLiteral("$%1").arg(TColorFromColor(Colour), 8, 16, QLatin1Char('0')).toUpper(), Colour, at);
    setCurrentIndex(at);
    FLast = Colour;
}

void TColourBox::Picked(int Index) {
    if (itemText(Index) != CustomItem) {
        FLast = Colour();
        return;
    }
    const QColor chosen = QColorDialog::getColor(FLast, this);
    SetColour(chosen.isValid() ? chosen : FLast);
}
