#pragma once
// The limits of QuelboCalc+ in section "Length" of its Config.ini. The acquisition program keeps other sections
// in a file of the same name; writing keeps them.

#include <QString>

struct TLengthSettings {
    qint32 Species = 100;
    qint32 Standards = 100;
    qint32 Samples = 100;
};

// Highest limit taken from the file: a larger (or negative) hand-edited value would size the tables to
// millions of runs or fail outright.
constexpr qint32 MaxLengthSetting = 10000;

// A missing file, key or number gives the default of 100; nothing is written.
TLengthSettings ReadLengthSettings(const QString& IniFile);
// Throws EFileStreamError when the file cannot be written; the file is then left as it was.
void WriteLengthSettings(const QString& IniFile, const TLengthSettings& Settings);
