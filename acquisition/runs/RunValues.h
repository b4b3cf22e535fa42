#pragma once
// How the acquisition program turns its values into what a run file stores.

#include <QString>
#include <QStringList>
#include <cstdint>

// Value x 10^Decimals rounded to the nearest integer, halves away from zero, decided on the exact value of the
// double (2.675 is stored as 2.67499999... and gives 267).
std::int64_t RoundScaled(double Value, int Decimals);

// The SIGNAL_1 value in hundredths: the detector value rounded to four significant digits, then to two
// decimals (6553.4 gives 6553.00, 999.95 gives 1000.00, 12.346 gives 12.35, 0.05 gives 0.05).
std::int64_t SignalHundredths(float Value);

// MTH_NAME: the method file name without folder; a name over 24 characters becomes its first 23 and "~".
// A name whose UTF-8 form is still too long for the column is cut further, so it always fits.
QString RunMethodName(const QString& MethodFileName);

// The notes lines as one comma-separated text: a line holding a blank, a comma or a double quote is enclosed in
// double quotes, its inner double quotes doubled.
QString NotesCommaText(const QStringList& Lines);
