#pragma once
// Numbers as the user reads and types them: the user's locale, no group separators.

#include <QString>

// Shortest general form with up to 15 significant digits and the locale's decimal separator ("12.35", "3"): fixed
// from 0.00001 up to 15 integer digits, else with an exponent ("1E-6", "1E15").
QString FloatToText(double Value);

// Reads a decimal number typed in the user's locale; surrounding blanks are allowed, group separators are not.
bool TryTextToFloat(const QString& Text, double& Value);

// The message of a text that is not a number.
QString NotAFloatText(const QString& Text);

// The stored value to the nearest hundredth, halves to even: 0.125 gives 0.12, and 1.115, stored as 1.11499...,
// gives 1.11.
double RoundToHundredths(double Value);
