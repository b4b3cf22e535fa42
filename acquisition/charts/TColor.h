#pragma once
// Colours as the settings store them: a Delphi TColor, $00BBGGRR (red in the low byte), written as a platform
// colour name ("clBlue") when it has one and as "$" and eight hexadecimal digits otherwise.

#include <QString>
#include <cstdint>

using TColor = uint32_t;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clWhite = 0xFFFFFF;

// A whole number as the Delphi settings files write it: "$" or "0x" and hexadecimal digits, or decimal; blanks
// around it are ignored. The caller checks the range it accepts.
bool ParseDelphiNumber(const QString& Text, qlonglong& Value);
// "clBlue" for a named colour, "$00D5FEFF" for any other.
QString ColorToString(TColor Color);
// A colour name (any letter case) or a number ("$00D5FEFF", "0x...", decimal); false when the text is neither.
bool StringToColor(const QString& Text, TColor& Color);
