// The recording path as the program runs it: the main window shown (offscreen) with every display on, detector
// values through the run controller's data handler into the run file, the live charts, the side panel's data grid,
// the LED and the status bar, against the bare Firebird insert-and-commit loop on the same file system. "memory" 0
// writes on the temporary folder's disk, 1 on a memory file system; "points" is how long the run already is when
// the values come (its rows in the charts and the data grid), so that a cost that grows with the run shows. The
// sides run in turn, in a random order each round (AlternateRuns.h).
//
// "paced" 0: values back to back, one pass of the event loop each, in a 1200 x 800 window, so that a drawing is
// shared by the values of its frame. Goal: a ratio_median of at most 1.2 on the disk, where the commit per row is
// the floor, and at most 2 on the memory file system, where the commit costs little.
// "paced" 1 (an 800 x 600 window) and 2 (1920 x 1080): values at the detector's pace. Before each side of a round
// the bench sleeps PauseMs without running the event loop, as the program waits for the detector's next line: what
// either side touches has gone cold in the caches by then, and the program's clock has moved on as a detector's
// would, a value about every quarter second, so that the countdown changes once a second (every fourth value) and
// the charts scroll every 120 values. Each value is drawn before the pause: every display that asked to be drawn
// is drawn (the frame timers run at once) and the window paints. Goal: a ratio_median of at most 2 on the disk and
// 5 on the memory file system, at both sizes.
// All at 1,000 and 360,000 points.

#include "AlternateRuns.h"
#include "BareAttachment.h"
#include "BenchMain.h"
#include "MyUtils.h"
#include "RunFileFormat.h"
#include "TAcquisition.h"
#include "TDialogs.h"
#include "TEventWait.h"
#include "TFbDatabase.h"
#include "TFrameTimer.h"
#include "TLiveCharts.h"
#include "TRunFileReader.h"
#include "TfrmMain.h"
#include "TfrmSampleProperties.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QTime>
#include <benchmark/benchmark.h>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <qcustomplot.h>
#include <vector>

using namespace Firebird;

namespace {

// The pause before each side of a paced round: the two pauses of a round put a value about every quarter second.
constexpr unsigned long PauseMs = 125;
// Paced rounds per case: each takes a quarter second of sleep.
constexpr int PacedRounds = 120;

void BM_DetectorValueIntoRunFile(benchmark::State& State) {
    static QTemporaryDir disk;
    static QTemporaryDir memory(QStringLiteral("/dev/shm/bench_run_controller-XXXXXX"));
    const QTemporaryDir& dir = State.range(0) == 0 ? disk : memory;
    if (!dir.isValid()) {
        State.SkipWithError("no folder to write in");
        return;
    }
    QDir(dir.filePath("Data")).removeRecursively();
    TScopedScriptedDialogs dialogs;

    // The bare side: one attachment, one prepared insert, a commit per row.
    const QString barePath = dir.filePath("bare.fdbs");
    QFile::remove(barePath);
    CreateEmptyRunFile(barePath);
    TBare bare(barePath);
    unsigned valueOffset = 0, timeOffset = 0, length = 0;
    IMessageMetadata* meta = SignalMetadata(bare, valueOffset, timeOffset, length);
    std::vector<unsigned char> message(length, 0);
    ITransaction* prepare = bare.Attachment->startTransaction(&bare.Status, sizeof BareWriteTpb, BareWriteTpb);
    IStatement* insert = bare.Attachment->prepare(&bare.Status, prepare, 0,
                                                  "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)", 3, 0);
    prepare->commit(&bare.Status);

    // The program as it starts, on a program folder of its own, its window shown; the detector is not connected
    // (the station stands in demo mode while the demo timer stays off, so values come from here).
    qputenv("QUELBO_HOME", dir.path().toLocal8Bit());
    const bool paced = State.range(2) != 0;
    TfrmMain window;
    if (State.range(2) == 1)
        window.resize(800, 600);
    else if (State.range(2) == 2)
        window.resize(1920, 1080);
    else
        window.resize(1200, 800);
    window.show();
    QCoreApplication::processEvents();
    TAcquisition& core = *window.Core;
    core.Station.DemoMode = true;
    // The run is named in the sample dialog as a user names it, with a method whose recording does not end here.
    QDir().mkpath(dir.filePath("Methods"));
    QFile method(dir.filePath("Methods/bench.xml"));
    if (!method.open(QIODevice::WriteOnly) ||
        method.write("<Configuration><Method_Properties Run_Time=\"30000\"/></Configuration>") < 0) {
        State.SkipWithError("no method file");
        return;
    }
    method.close();
    core.Methods.BuildMthsFileList();
    OnModal<TfrmSampleProperties>([](TfrmSampleProperties* d) {
        d->edtSampName->setText(QStringLiteral("bench"));
        d->ebtSampID->setText(QStringLiteral("B"));
        d->SelectMethod(QStringLiteral("bench.xml"));
        d->edtFileName->setText(QStringLiteral("bench"));
        d->BitBtn1->click();
    });
    TRunController& run = core.Run;
    run.menuSingleClick();
    if (run.stopped()) {
        State.SkipWithError("the single run did not start");
        return;
    }
    TLiveCharts& charts = core.Charts;
    {
        // The run so far: a value every quarter second up to now, in the charts and the data grid, the charts'
        // window on its last minutes.
        const std::int64_t now = QTime::currentTime().msecsSinceStartOfDay() * std::int64_t(10);
        const std::int64_t spacing = 2500;
        std::vector<TRunSignalRow> rows(static_cast<std::size_t>(State.range(1)));
        for (std::size_t k = 0; k < rows.size(); ++k) {
            rows[k].Value = 500 + static_cast<double>((k * 37) % 997) / 10;
            rows[k].Ticks = now - static_cast<std::int64_t>(rows.size() - k) * spacing;
            rows[k].TimeOfDay =
                static_cast<std::uint32_t>((rows[k].Ticks % FbTicksPerDay + FbTicksPerDay) % FbTicksPerDay);
        }
        charts.ShowRun(rows, {});
        charts.SetWindowStart(static_cast<double>(now) / FbTicksPerDay - charts.viewWindow / 2);
        core.SignalTable.SetRows(rows);
    }
    QCoreApplication::processEvents();
    // Every display that draws once a frame: the charts, the data grid, the LED, the lights.
    QSet<TFrameTimer*> frames;
    for (const QObject* owner : std::initializer_list<const QObject*>{&window, &core, &core.Charts, &core.SignalTable})
        for (TFrameTimer* timer : owner->findChildren<TFrameTimer*>())
            frames.insert(timer);
    auto pause = [&] {
        for (TFrameTimer* timer : frames)
            timer->Flush();
        QCoreApplication::processEvents();
    };
    pause();

    std::int64_t i = 0;
    ISC_INT64 value = 0;
    Bench::RunAlternately(
        State,
        [&] {
            run.DetectorDataHandler(nullptr, QString(), static_cast<float>(value) / 100);
            QCoreApplication::processEvents();
            if (paced)
                pause();
        },
        [&] {
            const ISC_TIME time = static_cast<ISC_TIME>((i * 2500) % FbTicksPerDay);
            std::memcpy(message.data() + valueOffset, &value, sizeof value);
            std::memcpy(message.data() + timeOffset, &time, sizeof time);
            ITransaction* row = bare.Attachment->startTransaction(&bare.Status, sizeof BareWriteTpb, BareWriteTpb);
            insert->execute(&bare.Status, row, meta, message.data(), nullptr, nullptr);
            row->commit(&bare.Status);
            value = (++i * 37) % 99999;
        },
        [&] {
            if (paced)
                QThread::msleep(PauseMs);
        });
    run.StopAnalysis();
    insert->free(&bare.Status);
    meta->release();
}

} // namespace

// On the disk and on a memory file system, a short run and a day-long one, back to back and paced in two window
// sizes.
BENCHMARK(BM_DetectorValueIntoRunFile)
    ->ArgNames({"memory", "points", "paced"})
    ->ArgsProduct({{0, 1}, {1000, 360000}, {0}})
    ->UseRealTime()
    ->MinTime(4);
BENCHMARK(BM_DetectorValueIntoRunFile)
    ->ArgNames({"memory", "points", "paced"})
    ->ArgsProduct({{0, 1}, {1000, 360000}, {1, 2}})
    ->UseRealTime()
    ->Iterations(PacedRounds);

int main(int argc, char** argv) {
    return RunBenchmarksIn<QApplication>(argc, argv);
}
