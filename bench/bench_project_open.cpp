// Opening a project of 100 standards and 50 samples (runs of 47,000 rows, a species window set) in the main
// window, against one bare cursor read of one of its runs: opening reads only the first standard and the first
// sample. The two sides run interleaved, one after the other in each round; the median of the per-round ratios
// is reported. Goal: at most 2 times.

#include "BareCursor.h"
#include "ProjectRecordFiles.h"
#include "RunFileFormat.h"
#include "TDialogs.h"
#include "TFbDatabase.h"
#include "TMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

constexpr int Standards = 100;
constexpr int Samples = 50;
constexpr int RowsPerRun = 47000;
constexpr std::uint32_t StepTicks = 383;

QTemporaryDir* Home = nullptr;

void MakeRun(const QString& Path) {
    CreateEmptyRunFile(Path);
    TFbDatabase db;
    db.Open(Path, TRunDbLogin().User, TRunDbLogin().Password);
    TFbTransaction t(db);
    TFbStatement signal(db, t, QStringLiteral("INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)"));
    const std::uint32_t first = 9 * 3600 * FbTicksPerSecond;
    for (int i = 0; i < RowsPerRun; ++i) {
        const double minutes = i * StepTicks / 600000.0;
        const double v = 120.0 + 2500.0 * std::exp(-(minutes - 6) * (minutes - 6) / 0.3);
        signal.SetInteger(0, static_cast<std::int64_t>(std::lround(v * 100)), -2);
        signal.SetTime(1, first + static_cast<std::uint32_t>(i) * StepTicks);
        signal.Execute(t);
    }
    t.Commit();
}

QString MakeProject() {
    Home = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/bench_project_open-XXXXXX"));
    const QString p = Home->path() + QStringLiteral("/Projects/Big/");
    QDir().mkpath(p + QStringLiteral("Standards"));
    QDir().mkpath(p + QStringLiteral("Samples"));
    const QString run = Home->filePath(QStringLiteral("run.fdbs"));
    MakeRun(run);
    QStringList standards, samples;
    for (int i = 0; i < Standards; ++i) {
        standards << QStringLiteral("S%1.fdbs").arg(i, 3, 10, QLatin1Char('0'));
        QFile::copy(run, p + QStringLiteral("Standards/") + standards.last());
        WriteConcFile(p + QStringLiteral("Standards/") + standards.last() + QStringLiteral(".sc"), {double(i)});
    }
    for (int i = 0; i < Samples; ++i) {
        samples << QStringLiteral("A%1.fdbs").arg(i, 3, 10, QLatin1Char('0'));
        QFile::copy(run, p + QStringLiteral("Samples/") + samples.last());
    }
    WriteRunList(p + QStringLiteral("Calibration.sc"), false, standards);
    WriteRunList(p + QStringLiteral("Analysis.sc"), true, samples);
    WriteIntTimes(p + QStringLiteral("IntTimes.sc"), 0, {{QStringLiteral("0"), 5.0, 7.0, 0, 0x00FF00}});
    WriteBaselines(p + QStringLiteral("Baselines.sc"), {{QStringLiteral("Average"), true}});
    return run;
}

void BM_OpenProject(benchmark::State& State) {
    const QString run = MakeProject();
    qputenv("QUELBO_HOME", Home->path().toUtf8());
    TScopedScriptedDialogs dialogs;
    std::vector<double> values;
    std::vector<std::uint32_t> times;
    std::vector<double> ratios, ours;
    for (auto _ : State) {
        TMain main;
        const auto t0 = std::chrono::steady_clock::now();
        main.OpenProject(QStringLiteral("Big"));
        const auto t1 = std::chrono::steady_clock::now();
        BareCursorRead(run, values, times);
        const auto t2 = std::chrono::steady_clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        ours.push_back(a);
        ratios.push_back(a / std::chrono::duration<double>(t2 - t1).count());
        State.SetIterationTime(a);
        if (main._s != Standards || main._a != Samples || main._acurrent != 0 || main._scurrent != 0)
            State.SkipWithError("the project did not open as expected");
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(ours.begin(), ours.end());
    State.counters["median ms"] = ours[ours.size() / 2] * 1000;
    State.counters["median ratio"] = ratios[ratios.size() / 2];
    std::printf("Open project of %d standards and %d samples: median %.1f ms, median ratio to one bare read %.2f "
                "(goal at most 2)\n",
                Standards, Samples, ours[ours.size() / 2] * 1000, ratios[ratios.size() / 2]);
}

BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Iterations(9)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Home;
    return 0;
}
