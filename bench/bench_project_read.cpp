// Reading the runs of a large project: 100 standards of 30-minute runs (47,000 SIGNAL rows each), read and
// smoothed as the standards tab reads them, against a bare Firebird cursor fetching the same rows; the two sides
// read each file in turn (AlternateRuns.h). The files are generated once per benchmark run in a temporary
// folder (one transaction per file) and deleted at the end.
// Goal: the project read stays within 1.3 times the bare cursor (ratio_median).

#include "AlternateRuns.h"
#include "BareCursor.h"
#include "RunFileFormat.h"
#include "TFbDatabase.h"
#include "TRunReader.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int Standards = 100;
constexpr int RowsPerRun = 47000;
constexpr std::uint32_t StepTicks = 383; // 30 minutes / 47,000 rows, in 1/10,000 s

QTemporaryDir* ProjectDir = nullptr;
std::vector<QString> RunPaths;

void GenerateProject() {
    ProjectDir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/bench_project_read-XXXXXX"));
    const auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < Standards; ++f) {
        const QString path = ProjectDir->filePath(QStringLiteral("Std%1.fdbs").arg(f, 3, 10, QLatin1Char('0')));
        CreateEmptyRunFile(path);
        TFbDatabase db;
        db.Open(path, TRunDbLogin().User, TRunDbLogin().Password);
        TFbTransaction t(db);
        TFbStatement sample(db, t, QStringLiteral("INSERT INTO SAMPLE (ID, NAME, MTH_FILTER) VALUES (?, ?, ?)"));
        sample.SetText(0, QStringLiteral("STD%1").arg(f));
        sample.SetText(1, QStringLiteral("Standard %1").arg(f));
        sample.SetInteger(2, 0);
        sample.Execute(t);
        TFbStatement signal(db, t, QStringLiteral("INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)"));
        const std::uint32_t first = 9 * 3600 * FbTicksPerSecond;
        for (int i = 0; i < RowsPerRun; ++i) {
            // A baseline with three peaks, in hundredths as the detector values are stored.
            const double minutes = i * StepTicks / 600000.0;
            double v = 120.0 + 3.0 * std::sin(i * 0.37);
            for (double centre : {6.0, 14.0, 22.0})
                v += 2500.0 * std::exp(-(minutes - centre) * (minutes - centre) / 0.3);
            signal.SetInteger(0, static_cast<std::int64_t>(std::lround(v * 100)), -2);
            signal.SetTime(1, first + static_cast<std::uint32_t>(i) * StepTicks);
            signal.Execute(t);
        }
        t.Commit();
        RunPaths.push_back(path);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "Generated %d run files of %d rows in %.1f s\n", Standards, RowsPerRun, seconds);
}

// A round reads one file on each side; the rounds go through the project's files in order, three times.
void BM_ProjectReadAndSmooth(benchmark::State& State) {
    TRunReader reader;
    TRunDetails details;
    TRunCurve curve;
    std::vector<double> values;
    std::vector<std::uint32_t> times;
    // Each side counts its own calls, so that both read the same file in a round, whichever goes first.
    std::size_t projectRound = 0, bareRound = 0;
    Bench::RunAlternately(
        State,
        [&] {
            reader.OpenRunDatabase(RunPaths[projectRound++ % RunPaths.size()]);
            reader.ReadRun(details, curve);
            reader.CloseRunDatabase();
            benchmark::DoNotOptimize(curve.Y.data());
        },
        [&] {
            BareCursorRead(RunPaths[bareRound++ % RunPaths.size()], values, times);
            benchmark::DoNotOptimize(values.data());
        });
    State.SetItemsProcessed(State.iterations() * RowsPerRun);
}

BENCHMARK(BM_ProjectReadAndSmooth)->Unit(benchmark::kMillisecond)->Iterations(3 * Standards)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    GenerateProject();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete ProjectDir;
    return 0;
}
