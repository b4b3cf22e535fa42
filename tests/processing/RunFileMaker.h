#pragma once
// Real run files for the processing tests, written through the run-file wrapper as Quelbo+ leaves them.

#include "RunFileFormat.h"
#include "TFbDatabase.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

struct TRunFixture {
    int Rows = 100;
    std::uint32_t FirstTime = 10 * 3600 * FbTicksPerSecond; // 10:00:00
    std::uint32_t Step = 5000;                              // 0.5 s in ticks
    // SIGNAL_1 x 100 of row i.
    std::function<std::int64_t(int)> Hundredths = [](int i) { return 100 * (i % 50); };
    bool WithSample = true;
    bool WithSampleRow = true; // false: the SAMPLE table exists but holds no row
    bool WithInjectTwice = true;
    std::optional<int> Filter = 0; // nullopt: MTH_FILTER left NULL
    int NullValueRow = -1;         // a SIGNAL row written without SIGNAL_1 (-1: none)
    int NullTimeRow = -1;          // a SIGNAL row written without SIGNAL_TIME (-1: none)
    int DilutionHundredths = 250;  // DILUTION x 100
};

// Creates the file at Path (which must not exist) and fills it.
void MakeRunFile(const QString& Path, const TRunFixture& Fixture = TRunFixture());

// A run smoothed with period 1, so that its curve is the signal itself, written into Folder under Name: 1.00
// everywhere except a triangle of height Amount centred on point 30 and ten points wide on each side. Returns its
// path.
QString MakePeakRun(const QString& Folder, const QString& Name, int Amount, TRunFixture Fixture = TRunFixture());
