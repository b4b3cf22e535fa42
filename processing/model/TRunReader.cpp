/*
 * Turns an open run file into the texts of the details grid and the raw and smoothed curves.
 * OpenRunDatabase must come first. ReadRun then takes the SAMPLE row through DetailsOfSample,
 * which also fixes the smoothing period. It takes the SIGNAL rows through CurveOfSignal, which
 * orders them and smooths them with that period.
 */
#include "TRunReader.h"

#include "MovingAverage.h"
#include "ProblemTexts.h"
#include "RunFileRecording.h"

#include <QFileInfo>
#include <algorithm>
#include <numeric>

// Order matters: entry r fills grid row r, so scMthInjectTwice sits at InjectTwiceRow (8) and
// scDilution comes last, the row DetailsOfSample reads the dilution from.
const std::array<TSampleColumn, MethodPropertyRows> MethodPropertyColumns = {
    scMthGain,    scMthMode,   scMthPump1Speed,  scMthPump2Speed,   scMthPrimary,
    scMthBoost,   scMthFilter, scMthInjectPort,  scMthInjectTwice,  scMthLoadTime,
    scMthRunTime, scMthName,   scMthDateCreated, scMthDateModified, scName,
    scId,         scDilution};

void TRunReader::OpenRunDatabase(const QString& Path) {
    // The former run is closed first, even when the new path is refused below.
    FFile.Close();
    // Read while Quelbo+ records into it, the run would be taken cut short.
    if (RunFileBeingRecorded(Path))
        throw ERunFileError(RunBeingRecordedText(QFileInfo(Path).fileName()));
    // Counted only after the recording check passes, so a refused file does not count as attached.
    ++FOpenCount;
    FFile.Open(Path);
}

TRunDetails DetailsOfSample(const TRunSampleRow& Row, int& Period) {
    TRunDetails details;
    details.HasSample = true;
    details.HasSampleRow = true;
    Period = DefaultSmoothingPeriod;
    // A NULL filter factor reads as 0, as an unset integer field would.
    const QString filter = Row.Text(SampleColumnName(scMthFilter)).trimmed();
    if (!filter.isEmpty()) {
        const std::int64_t value = Row.Integer(SampleColumnName(scMthFilter));
        // The value must fit an int before it is narrowed for SmoothingPeriod.
        if (value < INT32_MIN || value > INT32_MAX)
            throw ERunFileError(QStringLiteral("'%1' is not a valid integer value").arg(filter));
        Period = SmoothingPeriod(static_cast<int>(value));
    }
    for (int r = 0; r < MethodPropertyRows; ++r) {
        if (r == InjectTwiceRow)
            continue;
        details.Texts[r] = Row.Text(SampleColumnName(MethodPropertyColumns[r]));
    }
    // Older run files have no inject-twice column; that alone does not make the run unreadable.
    const QString injectTwice = SampleColumnName(MethodPropertyColumns[InjectTwiceRow]);
    details.Texts[InjectTwiceRow] = Row.Has(injectTwice) ? Row.Text(injectTwice) : QStringLiteral("N/A");
    details.Dilution = DilutionOf(details.Texts[MethodPropertyRows - 1]);
    return details;
}

QString NoUsableValuesText(const QString& Path) {
    return QStringLiteral("The file \"%1\" holds no usable values.").arg(Path);
}

void CurveOfSignal(const std::vector<TRunSignalRow>& Rows, int Period, TRunCurve& Curve) {
    const std::size_t n = Rows.size();
    Curve.Period = Period;
    Curve.SignalRows = n;
    Curve.IncompleteRows = static_cast<std::size_t>(
        std::count_if(Rows.begin(), Rows.end(), [](const TRunSignalRow& Row) { return Row.Incomplete; }));
    Curve.RawX.resize(n);
    Curve.RawY.resize(n);
    // Sorting is skipped when the rows already ascend.
    const bool ascending = std::is_sorted(
        Rows.begin(), Rows.end(), [](const TRunSignalRow& A, const TRunSignalRow& B) { return A.Minutes < B.Minutes; });
    if (ascending) {
        for (std::size_t i = 0; i < n; ++i) {
            Curve.RawX[i] = Rows[i].Minutes;
            Curve.RawY[i] = Rows[i].Value;
        }
    } else {
        std::vector<std::size_t> order(n);
        std::iota(order.begin(), order.end(), std::size_t{0});
        // The indices are sorted, not the rows, and stably: minutes 0, 2, 1, 1 give the order 0,
        // 2, 3, 1, so equal minutes keep their stored order.
        std::stable_sort(order.begin(), order.end(),
                         [&Rows](std::size_t A, std::size_t B) { return Rows[A].Minutes < Rows[B].Minutes; });
        for (std::size_t i = 0; i < n; ++i) {
            Curve.RawX[i] = Rows[order[i]].Minutes;
            Curve.RawY[i] = Rows[order[i]].Value;
        }
    }
    MovingAverage(Curve.RawX, Curve.RawY, Period, Curve.X, Curve.Y);
}

void TRunReader::ReadRun(TRunDetails& Details, TRunCurve& Curve) {
    int period = DefaultSmoothingPeriod;
    // Details start empty on each read, so nothing of a former run stays when the file has no
    // SAMPLE table.
    Details = TRunDetails();
    // No SAMPLE table: the details shown stay, the period stays 16. A table without a row has empty details.
    TRunSampleRow row;
    if (FFile.ReadSample(row))
        Details = DetailsOfSample(row, period);
    else if (FFile.HasTable(QStringLiteral("SAMPLE")))
        Details.HasSample = true;
    CurveOfSignal(FFile.ReadSignal(), period, Curve);
}
