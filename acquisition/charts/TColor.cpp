/*
 * Converts stored colours to and from their settings text. A colour is written as its name when
 * its value has one, and otherwise as "$" and eight hexadecimal digits. Reading accepts a name in
 * any letter case or a number in the notations ParseDelphiNumber takes.
 */
#include "TColor.h"

#include <array>

namespace {

struct TColourName {
    const char* Name;
    TColor Value;
};

// The platform's colour names that a settings file may hold.
constexpr std::array<TColourName, 22> ColourNames{{
    {"clBlack", 0x000000},      {"clMaroon", 0x000080},    {"clGreen", 0x008000}, {"clOlive", 0x008080},
    {"clNavy", 0x800000},       {"clPurple", 0x800080},    {"clTeal", 0x808000},  {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},     {"clRed", 0x0000FF},       {"clLime", 0x00FF00},  {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},       {"clFuchsia", 0xFF00FF},   {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},   {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
    {"clNone", 0x1FFFFFFF},     {"clDefault", 0x20000000},
}};

} // namespace

// The first name whose value matches wins. Other values print as eight uppercase hex digits:
// 0x00D5FEFF gives "$00D5FEFF".
QString ColorToString(TColor Color) {
    for (const TColourName& c : ColourNames)
        if (c.Value == Color)
            return QString::fromLatin1(c.Name);
    return QStringLiteral("$%1").arg(Color, 8, 16, QLatin1Char('0')).toUpper();
}

// "$FF" gives 255, "0x1A" gives 26 and " 42 " gives 42. Text that is not wholly a number in its
// base returns false.
bool ParseDelphiNumber(const QString& Text, qlonglong& Value) {
    const QString t = Text.trimmed();
    bool ok = false;
    if (t.startsWith(QLatin1Char('$')))
        Value = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        Value = t.mid(2).toLongLong(&ok, 16);
    else
        Value = t.toLongLong(&ok, 10);
    return ok;
}

bool StringToColor(const QString& Text, TColor& Color) {
    const QString t = Text.trimmed();
    // Names are tried before numbers.
    for (const TColourName& c : ColourNames)
        if (t.compare(QLatin1String(c.Name), Qt::CaseInsensitive) == 0) {
            Color = c.Value;
            return true;
        }
    qlonglong v = 0;
    // A TColor is a 32-bit signed value: negative numbers are the system colours.
    if (!ParseDelphiNumber(t, v) || v < INT32_MIN || v > UINT32_MAX)
        return false;
    // A negative value wraps into the high range: -1 gives 0xFFFFFFFF.
    Color = static_cast<TColor>(v);
    return true;
}
