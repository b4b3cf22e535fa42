/*
 * Applies the arithmetic of Evaluation to a TProjectState. It evaluates each species' window on a
 * run's curve, fits each species' line over the usable standards, and turns sample responses into
 * concentrations. EvaluateStandardRun evaluates a species whose baseline borrows another's only
 * after that other species. ComputeCalibration reads the stored standard results and
 * EvaluateSampleRun reads the stored slope and intercept, so standards and lines must be up to
 * date before samples are evaluated. The standard table is read only up to State._s and its own
 * size.
 */
#include "ProjectEvaluation.h"

#include <algorithm>
#include <array>
#include <functional>

namespace {

// Colours with red in the low byte: lime, red, yellow, blue, aqua.
constexpr std::array<qint32, 5> Palette = {0x00FF00, 0x0000FF, 0x00FFFF, 0xFF0000, 0xFFFF00};

const std::array<std::array<const char*, 5>, 4> MethodNames = {{
    {"0", "1", "2", "3", "4"},
    {"AsIII", "DMA", "MMA", "AsV", "4"},
    {"SeCyS", "SeMet", "SeEt", "SeIV", "SeVI"},
    {"Hg2+", "MMC", "EMC", "MeHgCl", "EtHgCl"},
}};

bool Evaluable(const TProjectState& State, int k) {
    return k >= 0 && k < static_cast<int>(State.SpeciesTable.size()) && State.SpeciesTable[k].Evaluable();
}

} // namespace

QString DefaultSpeciesName(qint32 Method, int k) {
    // An out-of-range method or index falls back to the index as text. Example: method 1 with k 3
    // gives "AsV", while method 1 with k 6 gives "6".
    if (Method < 0 || Method >= static_cast<qint32>(MethodNames.size()) || k < 0 || k >= 5)
        return QString::number(k);
    return QString::fromLatin1(MethodNames[Method][k]);
}

qint32 SpeciesColour(int k) {
    // The index wraps around the palette: species 5 gets the colour of species 0.
    return Palette[static_cast<std::size_t>(k) % Palette.size()];
}

bool WindowMeetsCurve(double Start, double Finish, std::span<const double> X) {
    // Example: for X from 1 to 10, a window from 12 to 15 fails because 12 > 10, while a window
    // from 0 to 1 meets the curve.
    return !X.empty() && Start <= X.back() && Finish >= X.front();
}

void EvaluateStandardPeakOn(TProjectState& State, const QStringList& Choices, int Standard, int k,
                            std::span<const double> X, std::span<const double> Y, int s, int f,
                            const TWindowEnds& Ends) {
    if (!Evaluable(State, k) || Standard < 0 || Standard >= static_cast<int>(State.StandardTable.size()) || X.empty())
        return;
    auto& results = State.StandardTable[Standard].Species;
    if (k >= static_cast<int>(results.size()))
        return;
    TSpeciesRec& species = State.SpeciesTable[k];
    // An empty choice takes the first entry of Choices, and this is written back into the species
    // record.
    if (species.BaselineType.isEmpty())
        species.BaselineType = Choices.value(0);
    // Indices may stem from another run's curve: no point outside this one is read.
    const int last = static_cast<int>(X.size()) - 1;
    s = std::clamp(s, 0, last);
    // f may become -1, below s; FindPeak takes that as an empty window with its peak at s.
    f = std::clamp(f, -1, last);
    const TPeakSearch peak = FindPeak(Y, s, f);
    const int position = BaselinePosition(Choices, species.BaselineType);
    const double b = StandardBaseline(position, X[peak.Peak], Ends, [&](int Other) {
        return Other < static_cast<int>(results.size()) ? results[Other].Baseline : 0.0;
    });
    TStandardSpeciesRec& r = results[k];
    const bool meets = WindowMeetsCurve(Ends.StartX, Ends.FinishX, X);
    // A window that meets the curve stores the points it actually used; otherwise the species' own
    // bounds are kept. Using max(f, 0) avoids X[-1].
    r.WindowStart = meets ? X[s] : Ends.StartX;
    r.WindowFinish = meets ? X[std::max(f, 0)] : Ends.FinishX;
    r.Baseline = b;
    r.Retention = X[peak.Peak];
    r.Signal = Y[peak.Peak];
    r.PeakHeight = Y[peak.Peak] - b;
    r.PeakArea = PeakAreaOf(peak, b);
}

void EvaluateStandardRun(TProjectState& State, const QStringList& Choices, int Standard, std::span<const double> X,
                         std::span<const double> Y) {
    if (X.empty())
        return;
    const int n = static_cast<int>(State.SpeciesTable.size());
    enum TMark : char { mNone, mBusy, mDone };
    std::vector<TMark> marks(static_cast<std::size_t>(n), mNone);
    // A depth-first walk: a species whose choice names another evaluable species evaluates that
    // one first, so the Baseline it borrows is current.
    std::function<void(int)> evaluate = [&](int k) {
        // mBusy stops a cycle. If two species name each other, the inner call returns, and the
        // second species uses the first one's previously stored baseline.
        if (marks[k] != mNone)
            return;
        marks[k] = mBusy;
        const TSpeciesRec& species = State.SpeciesTable[k];
        const int other = BaselinePosition(Choices, species.BaselineType) - 3;
        // The limit other < 97 matches StandardBaseline, which treats only positions 3 to 99 as
        // other species.
        if (other >= 0 && other < 97 && other < n && State.SpeciesTable[other].Evaluable())
            evaluate(other);
        const int s = LastIndexAtOrBelow(X, species.Start.X);
        const int f = LastIndexAtOrBelow(X, species.Finish.X);
        EvaluateStandardPeakOn(State, Choices, Standard, k, X, Y, s, f,
                               {species.Start.X, Y[s], species.Finish.X, Y[f]});
        marks[k] = mDone;
    };
    for (int k = 0; k < n; ++k)
        if (State.SpeciesTable[k].Evaluable())
            evaluate(k);
}

double ResponseOf(const TStandardSpeciesRec& Result, qint32 MeasuredBy) {
    // MeasuredBy 1 selects the peak height; any other value selects the area.
    return MeasuredBy == 1 ? Result.PeakHeight : Result.PeakArea;
}

int UsableStandards(const TProjectState& State) {
    int usable = 0;
    for (int i = 0; i < State._s && i < static_cast<int>(State.StandardTable.size()); ++i)
        if (State.StandardTable[i].Usable())
            ++usable;
    return usable;
}

int CalibrationPoints(const TProjectState& State, int k) {
    return Evaluable(State, k) ? UsableStandards(State) : 0;
}

bool HasCalibrationLine(const TProjectState& State, int k) {
    return CalibrationPoints(State, k) >= 2;
}

bool GivesSampleConcentrations(const TProjectState& State, int k) {
    if (!HasCalibrationLine(State, k))
        return false;
    // The fit's own test of a spread: the concentrations as the fit takes them, in single precision.
    bool first = true;
    float conc0 = 0;
    for (int i = 0; i < State._s && i < static_cast<int>(State.StandardTable.size()); ++i) {
        if (!State.StandardTable[i].Usable())
            continue;
        const auto& results = State.StandardTable[i].Species;
        const float c = static_cast<float>(k < static_cast<int>(results.size()) ? results[k].Conc : 0.0);
        if (first) {
            conc0 = c;
            first = false;
        } else if (c != conc0) {
            // Returns true at the first usable standard whose float concentration differs from the
            // first one; a missing result counts as 0.
            return true;
        }
    }
    return false;
}

void ComputeCalibration(TProjectState& State, int k) {
    if (k < 0 || k >= static_cast<int>(State.SpeciesTable.size()))
        return;
    std::vector<double> conc, response;
    // A species that is not evaluated has no responses: no line rather than one through zeros.
    if (State.SpeciesTable[k].Evaluable())
        for (int i = 0; i < State._s && i < static_cast<int>(State.StandardTable.size()); ++i) {
            if (!State.StandardTable[i].Usable())
                continue;
            const auto& results = State.StandardTable[i].Species;
            // A standard without a result for k enters as a default-constructed record.
            const TStandardSpeciesRec r = k < static_cast<int>(results.size()) ? results[k] : TStandardSpeciesRec();
            conc.push_back(r.Conc);
            response.push_back(ResponseOf(r, State.SpeciesTable[k].MeasuredBy));
        }
    const TCalibrationFit fit = FitCalibration(conc, response);
    TSpeciesRec& species = State.SpeciesTable[k];
    species.CC = fit.CC;
    species.Slope = fit.Slope;
    species.Intercept = fit.Intercept;
}

std::vector<TCalibrationRow> CalibrationRows(const TProjectState& State, int k) {
    std::vector<TCalibrationRow> rows;
    if (k < 0 || k >= static_cast<int>(State.SpeciesTable.size()))
        return rows;
    const TSpeciesRec& species = State.SpeciesTable[k];
    // Fewer than two usable standards give an empty list, even if a line is still stored in the
    // species.
    if (!HasCalibrationLine(State, k))
        return rows;
    for (int i = 0; i < State._s && i < static_cast<int>(State.StandardTable.size()); ++i) {
        if (!State.StandardTable[i].Usable())
            continue;
        const auto& results = State.StandardTable[i].Species;
        const TStandardSpeciesRec r = k < static_cast<int>(results.size()) ? results[k] : TStandardSpeciesRec();
        TCalibrationRow row;
        row.Conc = r.Conc;
        row.PeakHeight = r.PeakHeight;
        row.PeakArea = r.PeakArea;
        row.Response = ResponseOf(r, species.MeasuredBy);
        row.Residual = ResidualOf(r.Conc, row.Response, species.Slope, species.Intercept);
        rows.push_back(row);
    }
    return rows;
}

std::vector<int> EvaluateSampleRun(TProjectState& State, int Sample, std::span<const double> X,
                                   std::span<const double> Y, double Dilution) {
    std::vector<int> evaluated;
    if (X.empty() || Sample < 0 || Sample >= static_cast<int>(State.SampleTable.size()))
        return evaluated;
    auto& results = State.SampleTable[Sample].Species;
    for (int k = 0; k < static_cast<int>(State.SpeciesTable.size()) && k < static_cast<int>(results.size()); ++k) {
        const TSpeciesRec& species = State.SpeciesTable[k];
        // Skipped species are left out of the returned indices, and their stored sample values
        // stay as they were.
        if (!species.Evaluable() || !species.Included || !HasCalibrationLine(State, k))
            continue;
        const int s = LastIndexAtOrBelow(X, species.Start.X);
        const int f = LastIndexAtOrBelow(X, species.Finish.X);
        const TPeakSearch peak = FindPeak(Y, s, f);
        // The window's ends on this run, at the species' bounds: the standards' baseline choice does not apply.
        const double b = LineValueAt(X[peak.Peak], species.Start.X, Y[s], species.Finish.X, Y[f]);
        TSampleSpeciesRec& r = results[k];
        r.Retention = X[peak.Peak];
        r.Baseline = b;
        r.Signal = Y[peak.Peak];
        r.PeakHeight = Y[peak.Peak] - b;
        r.PeakArea = PeakAreaOf(peak, b);
        const double response = species.MeasuredBy == 1 ? r.PeakHeight : r.PeakArea;
        r.Conc = SampleConcentration(response, species.Slope, species.Intercept, Dilution);
        evaluated.push_back(k);
    }
    return evaluated;
}

void DeleteSpeciesEntries(TProjectState& State, int d) {
    const int last = State._sp; // the species in progress, when there is one, moves down too
    // Entry j takes entry j + 1 for each j from d up to State._s... no: up to State._sp - 1, both
    // in the species table and in every standard's results. The entry at State._sp keeps its
    // value, so it ends up duplicated in the slot below it.
    for (int j = d; j < last && j + 1 < static_cast<int>(State.SpeciesTable.size()); ++j) {
        State.SpeciesTable[j] = State.SpeciesTable[j + 1];
        for (int i = 0; i < State._s && i < static_cast<int>(State.StandardTable.size()); ++i) {
            auto& results = State.StandardTable[i].Species;
            if (j + 1 < static_cast<int>(results.size()))
                results[j] = results[j + 1];
        }
    }
}
