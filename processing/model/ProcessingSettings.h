#pragma once
// The limits of QuelboCalc+ in section "Length" of its Config.ini. The acquisition program keeps other sections
// in a file of the same name; writing keeps them.

#include <QString>

constexpr qint32 DefaultLimit = 100;

struct TLengthSettings {
    qint32 Species = DefaultLimit;
    qint32 Standards = DefaultLimit;
    qint32 Samples = DefaultLimit;
};

// Highest limit taken from the file: a larger (or negative) hand-edited value would size the tables to
// millions of runs or fail outright.
constexpr qint32 MaxLengthSetting = 10000;

// A missing file, key or number gives the default of 100; nothing is written.
TLengthSettings ReadLengthSettings(const QString& IniFile);
// Throws EFileStreamError when the file cannot be written; the file is then left as it was.
void WriteLengthSettings(const QString& IniFile, const TLengthSettings& Settings);

// How much memory the runs kept after reading may take, in bytes: key "MaxMB" of section "RunCache" (whole
// megabytes, from 16 to 65536); 256 MB when the key is missing or not a number. Nothing is written.
qint64 ReadRunCacheBytes(const QString& IniFile);
