#pragma once
// Numbers shown to the user, typed by the user or kept in settings files use the user's locale, as the programs
// did on Windows. Numbers sent to an instrument never go through this: they always use ".". Dates and times
// written with "/" and ":" in the programs' patterns use the locale's date and time separators.

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>

// The user's locale with group separators neither written nor accepted ("1,234.5" is not a number). It is the
// default QLocale, which is the system locale unless something called QLocale::setDefault (tests do, to run
// under a decimal-comma locale).
QLocale UserLocale();

// Delphi's general float text: Precision significant digits, trailing zeros dropped, fixed notation while the
// integer part has at most Precision digits and the value is at least 0.00001, else d.ddEx (E-x below one) with at
// least Digits exponent digits: with 15 digits, 0.00001, 1E-6 and 1E15. The decimal separator is the given
// locale's, whatever locale the C library follows.
QString FloatToStrGeneral(double Value, int Precision, int Digits, const QLocale& Locale);

// The separator between the fields of a date or time format: the first character after the first field that is
// neither a letter, a blank nor inside a quoted literal. Fallback when the format has none (the C locale's
// "d MMM yyyy" or "HH 'h' mm" separate their fields with blanks and words only).
QChar FormatSeparator(const QString& Format, QChar Fallback);

// The date separator of the locale's short date format, "/" when it has none; the time separator of its short
// time format, ":" when it has none.
QChar LocaleDateSeparator(const QLocale& Locale = UserLocale());
QChar LocaleTimeSeparator(const QLocale& Locale = UserLocale());

// Value formatted with a Qt date-time pattern in which "/" stands for the locale's date separator and ":" for its
// time separator ("MM/dd/yyyy hh:mm:ss"). Every other character of the pattern is a Qt format character.
QString LocaleDateTimeText(const QDateTime& Value, const QString& Pattern, const QLocale& Locale = UserLocale());
