// Refreshing the calibration after one window edit: 100 standards of 47,000 smoothed points, 20 species, every
// standard evaluated again and every species fitted, through the evaluation code, against a plain loop over the
// same arrays doing the same arithmetic, in turn (AlternateRuns.h). Goal: project_ms under 50 and ratio_median
// at most 2. The same through the model (BM_ModelRecomputation: the project holding the runs, the edit made on
// the standard shown, every result brought up to date): ratio_median at most 1.5.

#include "AlternateRuns.h"
#include "ProjectEvaluation.h"
#include "TDialogs.h"
#include "TProject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int Standards = 100;
constexpr int Species = 20;
constexpr int Points = 47000;

struct TCurves {
    std::vector<std::vector<double>> X, Y;
};

const TCurves& Curves() {
    static const TCurves curves = [] {
        TCurves c;
        for (int s = 0; s < Standards; ++s) {
            std::vector<double> x(Points), y(Points);
            for (int i = 0; i < Points; ++i) {
                x[i] = i * 383 / 600000.0;
                y[i] = 120 + 3 * std::sin(i * 0.37) +
                       (s + 1) * 25 * std::exp(-std::pow(std::fmod(x[i], 1.5) - 0.7, 2) / 0.01);
            }
            c.X.push_back(std::move(x));
            c.Y.push_back(std::move(y));
        }
        return c;
    }();
    return curves;
}

// The 20 species' windows and their concentrations on the standards, which must be there.
void DefineSpecies(TProjectState& State) {
    State._sp = Species;
    for (int k = 0; k < Species; ++k) {
        TSpeciesRec& sp = State.SpeciesTable[k];
        sp.Started = sp.Finished = true;
        sp.Start.X = 1.5 * k + 0.4;
        sp.Finish.X = 1.5 * k + 1.0;
        sp.BaselineType = QStringLiteral("Average");
    }
    for (int i = 0; i < Standards; ++i)
        for (int k = 0; k < Species; ++k)
            State.StandardTable[i].Species[k].Conc = i + 1;
}

void SetUpState(TProjectState& State) {
    State.MaxSpecies = Species;
    State.MaxStandards = Standards;
    State.SizeTables();
    State._s = Standards;
    for (int i = 0; i < Standards; ++i)
        State.StandardTable[i].Species.resize(Species);
    DefineSpecies(State);
}

// The same work written as one loop over the arrays.
double PlainRefresh(const std::vector<double>& Conc, std::vector<double>& Area, std::vector<double>& Slopes) {
    const TCurves& c = Curves();
    for (int k = 0; k < Species; ++k) {
        const double sx = 1.5 * k + 0.4, fx = 1.5 * k + 1.0;
        for (int s = 0; s < Standards; ++s) {
            const std::vector<double>& X = c.X[s];
            const std::vector<double>& Y = c.Y[s];
            const int a = static_cast<int>(std::upper_bound(X.begin(), X.end(), sx) - X.begin()) - 1;
            const int b = static_cast<int>(std::upper_bound(X.begin(), X.end(), fx) - X.begin()) - 1;
            int peak = a;
            double sum = 0;
            for (int i = a; i <= b; ++i) {
                sum += Y[i];
                if (Y[i] > Y[peak])
                    peak = i;
            }
            const double slope = (Y[b] - Y[a]) / (fx - sx);
            const double base = slope * X[peak] + (Y[a] - sx * slope);
            Area[s] = (sum - (b - a + 1) * base) * 0.25;
        }
        Slopes[k] = FitCalibration(Conc, Area).Slope;
    }
    return Slopes[0];
}

void BM_CalibrationRefresh(benchmark::State& State) {
    const TCurves& c = Curves();
    TProjectState st;
    SetUpState(st);
    const QStringList choices = FixedBaselineChoices();
    std::vector<double> conc(Standards), area(Standards), slopes(Species);
    for (int s = 0; s < Standards; ++s)
        conc[s] = s + 1;
    Bench::RunAlternately(
        State,
        [&] {
            st.SpeciesTable[3].Finish.X += 1e-4; // the window edit
            for (int s = 0; s < Standards; ++s)
                EvaluateStandardRun(st, choices, s, c.X[s], c.Y[s]);
            for (int k = 0; k < Species; ++k)
                ComputeCalibration(st, k);
        },
        [&] { benchmark::DoNotOptimize(PlainRefresh(conc, area, slopes)); });
}

BENCHMARK(BM_CalibrationRefresh)->Unit(benchmark::kMillisecond)->Iterations(21);

// The project of 100 standards, its runs kept as read (the run cache goes by each copy's size and time, so a
// small file stands for each), and the 20 species.
void SetUpProject(TProject& Project) {
    const TCurves& c = Curves();
    Project.ProjectName = QStringLiteral("Bench");
    QDir().mkpath(Project.StandardsFolder());
    for (int s = 0; s < Standards; ++s) {
        const QString name = QStringLiteral("S%1.fdbs").arg(s, 3, 10, QLatin1Char('0'));
        QFile copy(Project.StandardsFolder() + name);
        if (!copy.open(QIODevice::WriteOnly) || copy.write("run") != 3)
            return;
        copy.close();
        TRunCurve curve;
        curve.X = c.X[s];
        curve.Y = c.Y[s];
        curve.Period = 1;
        curve.SignalRows = curve.X.size();
        Project.RunCache.Store(copy.fileName(), TRunDetails(), curve);
        Project.Runs(rkStandards).Append(name);
    }
    DefineSpecies(Project);
}

void BM_ModelRecomputation(benchmark::State& State) {
    QTemporaryDir home;
    qputenv("QUELBO_HOME", home.path().toUtf8());
    TScopedScriptedDialogs dialogs;
    TProject project;
    SetUpProject(project);
    if (project._s != Standards || !project.ShowRun(rkStandards, 0) || !project.UpdateCalibration()) {
        State.SkipWithError("the project was not set up");
        return;
    }
    std::vector<double> conc(Standards), area(Standards), slopes(Species);
    for (int s = 0; s < Standards; ++s)
        conc[s] = s + 1;
    // The finish of species 3 moves by one point and back, round by round: every round has a change to compute.
    const int finish = LastIndexAtOrBelow(project.ShownCurve(rkStandards).X, project.SpeciesTable[3].Finish.X);
    int step = 0;
    bool updated = true;
    Bench::RunAlternately(
        State,
        [&] {
            project.MoveWindowEnd(3, 1, finish + (step ^= 1));
            updated = project.UpdateCalibration() && updated;
        },
        [&] { benchmark::DoNotOptimize(PlainRefresh(conc, area, slopes)); });
    if (!updated || !dialogs.Script.Texts().isEmpty() || project.RunCache.Size() != Standards)
        State.SkipWithError("the model did not compute from the runs it keeps");
    qunsetenv("QUELBO_HOME");
}

BENCHMARK(BM_ModelRecomputation)->Unit(benchmark::kMillisecond)->Iterations(21);

} // namespace

BENCHMARK_MAIN();
