// Live charts and run display, each against the bare library doing the same work in the same loop, the two
// sides timed alternately so that a busy moment of the machine slows both alike; the ratio reported is the
// median of the pairs.
// Goals: appending a signal point with its moving average and redrawing within 1.5 times bare QCustomPlot,
// and the same at 360,000 points as at 36,000 (nothing in the live path grows with the run); displaying a
// 70,000-row run file within 1.5 times a bare cursor read of its rows.

#include "AlternateRuns.h"
#include "BenchMain.h"
#include "MovingAverage.h"
#include "MyUtils.h"
#include "RunFileFormat.h"
#include "TFbDatabase.h"
#include "TLiveCharts.h"
#include "TRunDatabase.h"
#include "TRunFileDisplay.h"
#include "TRunFileReader.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <qcustomplot.h>

using namespace Firebird;
using TClock = std::chrono::steady_clock;

namespace {

constexpr std::int64_t TickStep = 2500; // four values a second

// Each round's bare and own times, the bare side timed from T0 to T1 and ours from T1 to T2.
struct TPairedTimes {
    std::vector<double> Bare, Ours, Ratios;
    void Add(TClock::time_point T0, TClock::time_point T1, TClock::time_point T2) {
        const double b = std::chrono::duration<double>(T1 - T0).count();
        const double o = std::chrono::duration<double>(T2 - T1).count();
        Bare.push_back(b);
        Ours.push_back(o);
        Ratios.push_back(o / b);
    }
};

double Signal(std::int64_t I) {
    return 500 + static_cast<double>((I * 37) % 997) / 10;
}

void BM_LiveAppendAndRedraw(benchmark::State& State) {
    const auto points = static_cast<std::int64_t>(State.range(0));
    const double start = 0.25;
    std::vector<TRunSignalRow> rows(static_cast<std::size_t>(points));
    for (std::int64_t i = 0; i < points; ++i) {
        rows[static_cast<std::size_t>(i)].Value = Signal(i);
        rows[static_cast<std::size_t>(i)].Ticks = static_cast<std::int64_t>(start * FbTicksPerDay) + i * TickStep;
    }

    QWidget window;
    window.resize(900, 800);
    TLiveCharts charts(&window);
    charts.Chart1->setGeometry(0, 0, 900, 560);
    charts.ShowRun(rows, {});
    charts.SetWindowStart(static_cast<double>(rows.back().Ticks) / FbTicksPerDay - charts.viewWindow / 2);

    // The bare side: the same two lines on a chart of the same size, the average of each new point taken as the
    // plain mean of its window.
    // A window of its own: a chart under or over the other would be redrawn with it.
    QCustomPlot bare;
    bare.resize(900, 560);
    QCPGraph* raw = bare.addGraph();
    QCPGraph* average = bare.addGraph();
    raw->setPen(QPen(Qt::blue));
    average->setPen(QPen(Qt::red));
    {
        QVector<double> x, y;
        for (const TRunSignalRow& r : rows) {
            x << static_cast<double>(r.Ticks) / FbTicksPerDay;
            y << r.Value;
        }
        raw->setData(x, y, true);
        std::vector<double> ax, ay;
        MovingAverage(std::span<const double>(x.constData(), static_cast<std::size_t>(x.size())),
                      std::span<const double>(y.constData(), static_cast<std::size_t>(y.size())), 16, ax, ay);
        average->setData(QVector<double>(ax.begin(), ax.end()), QVector<double>(ay.begin(), ay.end()), true);
    }
    bare.xAxis->setRange(charts.xMin, charts.xMax);
    bare.yAxis->setRange(0, 2000);
    window.show();
    bare.show();
    QApplication::processEvents();

    TPairedTimes times;
    std::int64_t i = points;
    for (auto _ : State) {
        const double x = start + static_cast<double>(i * TickStep) / FbTicksPerDay;
        const double y = Signal(i);
        const auto t0 = TClock::now();
        raw->addData(x, y);
        double sum = 0;
        for (auto it = raw->data()->constEnd() - 16; it != raw->data()->constEnd(); ++it)
            sum += it->value;
        average->addData(x, sum / 16);
        if (x > bare.xAxis->range().upper)
            bare.xAxis->setRange(bare.xAxis->range().lower + charts.Scroll, bare.xAxis->range().upper + charts.Scroll);
        bare.replot();
        const auto t1 = TClock::now();
        // 360,000 points at four a second run past midnight: x is already the unwrapped time.
        charts.AddSignal(x, y);
        const auto t2 = TClock::now();
        times.Add(t0, t1, t2);
        ++i;
    }
    State.counters["bare_us"] = Bench::Median(times.Bare) * 1e6;
    State.counters["live_us"] = Bench::Median(times.Ours) * 1e6;
    State.counters["time_ratio"] = Bench::Median(times.Ratios);
}

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// A 70,000-row run, about five hours at four values a second, with its pressure every two seconds.
const QString& DisplayFile() {
    static const QString path = [] {
        QDir().mkpath(Folder().filePath("Data"));
        const QString p = Folder().filePath("Data/display.fdbs");
        CreateEmptyRunFile(p);
        TFbDatabase db;
        db.Open(p, "KVL", "tulipfarm");
        TFbTransaction t(db);
        TFbStatement s(db, t, "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)");
        TFbStatement ps(db, t, "INSERT INTO PRESSURE (PSI, PSI_TIME) VALUES (?, ?)");
        for (std::int64_t i = 0; i < 70000; ++i) {
            const auto time = static_cast<std::uint32_t>((36000 * FbTicksPerSecond + i * TickStep) % FbTicksPerDay);
            s.SetInteger(0, (i * 37) % 99999, -2);
            s.SetTime(1, time);
            s.Execute(t);
            if (i % 8 == 0) {
                ps.SetInteger(0, 1000 + i % 300);
                ps.SetTime(1, time);
                ps.Execute(t);
            }
        }
        t.Commit();
        return p;
    }();
    return path;
}

const unsigned char Tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};

// Attach, read every SIGNAL row through a cursor into plain arrays, detach.
std::size_t BareRead(const QString& Path) {
    FbPrepareEmbedded();
    IMaster* master = fb_get_master_interface();
    ThrowStatusWrapper status(master->getStatus());
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "KVL");
    dpb->insertString(&status, isc_dpb_password, "tulipfarm");
    IProvider* provider = master->getDispatcher();
    IAttachment* attachment = provider->attachDatabase(&status, QFile::encodeName(Path).constData(),
                                                       dpb->getBufferLength(&status), dpb->getBuffer(&status));
    dpb->dispose();
    provider->release();
    ITransaction* tra = attachment->startTransaction(&status, sizeof Tpb, Tpb);
    IStatement* select = attachment->prepare(&status, tra, 0, "SELECT SIGNAL_1, SIGNAL_TIME FROM SIGNAL", 3,
                                             IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* meta = select->getOutputMetadata(&status);
    const unsigned valueOffset = meta->getOffset(&status, 0);
    const unsigned timeOffset = meta->getOffset(&status, 1);
    std::vector<unsigned char> buffer(meta->getMessageLength(&status));
    IResultSet* cursor = select->openCursor(&status, tra, nullptr, nullptr, meta, 0);
    std::vector<double> values, times;
    while (cursor->fetchNext(&status, buffer.data()) == IStatus::RESULT_OK) {
        ISC_LONG value;
        ISC_TIME time;
        std::memcpy(&value, buffer.data() + valueOffset, sizeof value);
        std::memcpy(&time, buffer.data() + timeOffset, sizeof time);
        values.push_back(value / 100.0);
        times.push_back(time);
    }
    cursor->close(&status);
    meta->release();
    select->free(&status);
    tra->commit(&status);
    attachment->detach(&status);
    status.dispose();
    return values.size();
}

void BM_DisplayRunFile(benchmark::State& State) {
    const QString& path = DisplayFile();
    QWidget window;
    window.resize(900, 800);
    TLiveCharts charts(&window);
    charts.Chart1->setGeometry(0, 184, 900, 560);
    charts.Chart2->setGeometry(0, 0, 900, 184);
    charts.SetPressureVisible(true);
    TRunDatabase database;
    TRunFileDisplay display(database, charts);
    window.show();
    QApplication::processEvents();

    TPairedTimes times;
    for (auto _ : State) {
        database.CloseRunDatabase();
        const auto t0 = TClock::now();
        benchmark::DoNotOptimize(BareRead(path));
        const auto t1 = TClock::now();
        display.DisplayRunFile(path);
        const auto t2 = TClock::now();
        times.Add(t0, t1, t2);
    }
    database.CloseRunDatabase();
    State.counters["bare_ms"] = Bench::Median(times.Bare) * 1e3;
    State.counters["display_ms"] = Bench::Median(times.Ours) * 1e3;
    State.counters["time_ratio"] = Bench::Median(times.Ratios);
}

} // namespace

BENCHMARK(BM_LiveAppendAndRedraw)->Arg(36000)->Arg(360000)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_DisplayRunFile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

int main(int argc, char** argv) {
    return RunBenchmarksIn<QApplication>(argc, argv);
}
