#pragma once
// Reads a run copy of the project for the chromatogram tabs: the sample and method details of its SAMPLE row,
// the SIGNAL rows as minutes since the first row against the signal, and the smoothed curve the user works on.
// Built on the shared run-file reader; the processing program never writes to a run file.

#include "Evaluation.h"
#include "TRunFileReader.h"

#include <QString>
#include <array>
#include <vector>

// Rows of the "Method & Sample Details" grid.
constexpr int MethodPropertyRows = 17;
constexpr int InjectTwiceRow = 8;
// The SAMPLE column shown in each row of the details grid.
extern const std::array<TSampleColumn, MethodPropertyRows> MethodPropertyColumns;

struct TRunDetails {
    bool HasSample = false;    // false: the run has no SAMPLE table and the grid keeps what it shows
    bool HasSampleRow = false; // the SAMPLE table holds a row: the details below are the run's own
    std::array<QString, MethodPropertyRows> Texts;
    double Dilution = 1.0; // the run's DILUTION as a number; 1 when absent or not a number
};

struct TRunCurve {
    // Raw points in ascending X (minutes since the first SIGNAL row), the signal as Y.
    std::vector<double> RawX, RawY;
    // The smoothed curve: every point index of the evaluation is an index into these.
    std::vector<double> X, Y;
    int Period = 16;
    std::size_t SignalRows = 0;     // SIGNAL rows read (the raw points may be left out where only the curve is kept)
    std::size_t IncompleteRows = 0; // SIGNAL rows without their value or time
};

// A run with no SIGNAL row, or with a row that lacks its value or time, holds no measurement to evaluate: taken
// as it reads, it would enter the calibration with zeros, or with times shifted where a row is skipped.
inline bool HoldsUsableValues(const TRunCurve& Curve) {
    return Curve.SignalRows > 0 && Curve.IncompleteRows == 0;
}
QString NoUsableValuesText(const QString& Path);

class TRunReader {
public:
    explicit TRunReader(const TRunDbLogin& Login = DefaultRunDbLogin()) : FFile(Login) {}

    // Closes any run open before, then opens the file. Throws ERunFileError.
    void OpenRunDatabase(const QString& Path);
    // How many times a run file was attached through this reader.
    int OpenCount() const { return FOpenCount; }
    void CloseRunDatabase() noexcept { FFile.Close(); }
    bool Connected() const { return FFile.IsOpen(); }
    TRunFileReader& File() { return FFile; }

    // Reads the open run. Throws ERunFileError for an unreadable file or a SAMPLE row without one of the
    // shown columns (only "MTH_INJECTTWICE" may be missing: it reads "N/A"), ESmoothingError for a negative
    // filter factor.
    void ReadRun(TRunDetails& Details, TRunCurve& Curve);

private:
    TRunFileReader FFile;
    int FOpenCount = 0;
};

// The details of a SAMPLE row and the smoothing period it asks for (16 unless MTH_FILTER is set and not 0).
TRunDetails DetailsOfSample(const TRunSampleRow& Row, int& Period);

// Raw points of the SIGNAL rows in ascending minutes (equal minutes keep their stored order), then the
// smoothed curve of the given period.
void CurveOfSignal(const std::vector<TRunSignalRow>& Rows, int Period, TRunCurve& Curve);
