// A sequence file opened into the sequence table through the panel, as Open does: 10,000 lines of samples, and
// 10,000 lines of which all but the title are empty, against the bare read of the same file. Goal: well under a
// second per file, and the cost per line the same at 1,000 and at 10,000 lines (loading is linear).

#include "AlternateRuns.h"
#include "BenchMain.h"
#include "TDialogs.h"
#include "TSequenceFile.h"
#include "TSequencePanel.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QByteArray SequenceText(int Lines, bool Empty) {
    QByteArray bytes = ",Position,Repeat,Sample ID,Sample Name,Std,Dilution Factor,Method Filename,File Name,Notes,"
                       "Run,Status\r\n";
    for (int i = 1; i < Lines; ++i)
        bytes += Empty ? QByteArray("\r\n")
                       : QByteArray::number(i) + "," + QByteArray::number(i % 60 + 1) + ",1,S" + QByteArray::number(i) +
                             ",Soil,No,1,As.xml,Soil " + QByteArray::number(i) + ",,Y,\r\n";
    return bytes;
}

void BM_SequenceFileOpened(benchmark::State& State) {
    const int lines = static_cast<int>(State.range(0));
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.seq"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(SequenceText(lines, State.range(1) != 0)) < 0) {
        State.SkipWithError("cannot write the sequence file");
        return;
    }
    file.close();
    TScopedScriptedDialogs dialogs;
    TSequencePanel panel;
    Bench::RunAlternately(
        State, [&] { panel.OpenSequenceFile(path); },
        [&] {
            QFile bare(path);
            bare.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(SequenceFile::Read(bare.readAll()));
        });
    State.counters["lines"] = lines;
}

} // namespace

BENCHMARK(BM_SequenceFileOpened)
    ->ArgNames({"lines", "empty"})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char** argv) {
    return RunBenchmarksIn<QApplication>(argc, argv);
}
