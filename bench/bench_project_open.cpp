// Opening a project of 100 standards and 50 samples (runs of 47,000 rows, a species window set) in the main
// window, against one bare cursor read of one of its runs: opening reads only the first standard and the first
// sample. The two sides run in turn (AlternateRuns.h). Goal: ratio_median at most 2.

#include "AlternateRuns.h"
#include "BareCursor.h"
#include "ProjectRecordFiles.h"
#include "RunFileFormat.h"
#include "TDialogs.h"
#include "TFbDatabase.h"
#include "TMain.h"
#include "TProcessingProgram.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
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
QString RunPath;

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
    TScopedScriptedDialogs dialogs;
    std::vector<double> values;
    std::vector<std::uint32_t> times;
    TProcessingProgram program;
    TMain& main = program.Main;
    Bench::RunAlternately(
        State,
        [&] {
            // Every round starts with nothing read, as a program just started.
            main.Project().RunCache.Clear();
            main.OpenProject(QStringLiteral("Big"));
        },
        [&] { BareCursorRead(RunPath, values, times); });
    if (main.Project()._s != Standards || main.Project()._a != Samples || main.Project()._acurrent != 0 ||
        main.Project()._scurrent != 0)
        State.SkipWithError("the project did not open as expected");
}

// Opening the project and showing its calibration, which reads every standard (on the worker pool), against the
// bare cursor reading the same standards one after the other. Goal: at most 0.5 times with 4 or more cores, never
// more than 1.2 times with 2.
void BM_OpenProjectAndCalibrate(benchmark::State& State) {
    TScopedScriptedDialogs dialogs;
    std::vector<double> values;
    std::vector<std::uint32_t> times;
    TProcessingProgram program;
    TMain& main = program.Main;
    const QString folder = Home->path() + QStringLiteral("/Projects/Big/Standards/");
    QStringList standards;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.fdbs")}, QDir::Files, QDir::Name))
        standards << folder + name;
    Bench::RunAlternately(
        State,
        [&] {
            main.Project().RunCache.Clear();
            main.PageControl1->setCurrentWidget(main.TabStandards);
            main.OpenProject(QStringLiteral("Big"));
            main.PageControl1->setCurrentWidget(main.TabCalibration);
        },
        [&] {
            for (const QString& run : standards)
                BareCursorRead(run, values, times);
        });
    State.counters["cores"] = QThread::idealThreadCount();
    if (main.c_EdSlope->text().isEmpty())
        State.SkipWithError("no calibration was shown");
}

BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Iterations(9);
BENCHMARK(BM_OpenProjectAndCalibrate)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RunPath = MakeProject();
    qputenv("QUELBO_HOME", Home->path().toUtf8());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete Home;
    return 0;
}
