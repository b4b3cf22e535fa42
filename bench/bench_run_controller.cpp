// The recording path: detector values through the run controller's data handler into the run file and a live
// chart already holding 360,000 points, against the bare Firebird insert-and-commit loop on the same disk.
// The two sides alternate value by value, so a busy moment of the shared disk slows both alike; the result is
// the median of the per-value time ratios. Goal: at most 1.2 (the commit per row is the floor).

#include "MyUtils.h"
#include "RunFileFormat.h"
#include "TDialogs.h"
#include "TFbDatabase.h"
#include "TMethodStore.h"
#include "TRunController.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <qcustomplot.h>
#include <vector>

using namespace Firebird;

namespace {

struct TBare {
    IMaster* Master = nullptr;
    ThrowStatusWrapper Status;
    IAttachment* Attachment = nullptr;

    explicit TBare(const QString& Path)
        : Master((FbPrepareEmbedded(), fb_get_master_interface())), Status(Master->getStatus()) {
        IXpbBuilder* dpb = Master->getUtilInterface()->getXpbBuilder(&Status, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&Status, isc_dpb_user_name, "KVL");
        dpb->insertString(&Status, isc_dpb_password, "tulipfarm");
        IProvider* provider = Master->getDispatcher();
        Attachment = provider->attachDatabase(&Status, QFile::encodeName(Path).constData(),
                                              dpb->getBufferLength(&Status), dpb->getBuffer(&Status));
        dpb->dispose();
        provider->release();
    }
    ~TBare() {
        Attachment->detach(&Status);
        Status.dispose();
    }
};

const unsigned char Tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                             isc_tpb_wait};

void BM_DetectorValueIntoRunFile(benchmark::State& State) {
    QTemporaryDir dir;
    DataFolder = dir.path() + QLatin1Char('/');
    TScopedScriptedDialogs dialogs;

    // The bare side: one attachment, one prepared insert, a commit per row.
    const QString barePath = dir.filePath("bare.fdbs");
    CreateEmptyRunFile(barePath);
    TBare bare(barePath);
    IMetadataBuilder* builder = bare.Master->getMetadataBuilder(&bare.Status, 2);
    builder->setType(&bare.Status, 0, SQL_INT64);
    builder->setLength(&bare.Status, 0, 8);
    builder->setScale(&bare.Status, 0, -2);
    builder->setType(&bare.Status, 1, SQL_TYPE_TIME);
    builder->setLength(&bare.Status, 1, 4);
    IMessageMetadata* meta = builder->getMetadata(&bare.Status);
    builder->release();
    const unsigned valueOffset = meta->getOffset(&bare.Status, 0);
    const unsigned timeOffset = meta->getOffset(&bare.Status, 1);
    std::vector<unsigned char> message(meta->getMessageLength(&bare.Status), 0);
    ITransaction* prepare = bare.Attachment->startTransaction(&bare.Status, sizeof Tpb, Tpb);
    IStatement* insert = bare.Attachment->prepare(&bare.Status, prepare, 0,
                                                  "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)", 3, 0);
    prepare->commit(&bare.Status);

    // The controller's side: a single run recording, its chart holding a long run already.
    QCustomPlot chart;
    QCPGraph* series = chart.addGraph();
    {
        QVector<double> x(360000), y(360000);
        for (int i = 0; i < 360000; ++i) {
            x[i] = i / 345600.0;
            y[i] = (i * 37) % 2000;
        }
        series->setData(x, y, true);
    }
    TRunDatabase db;
    TMethodStore methods;
    methods.MthProperties.mpRunTime = 30000; // minutes: the recording never ends here
    TRunController run(db, methods);
    QString refusal;
    run.Window.AskSampleProperties = [&] {
        run.curFilename = QStringLiteral("bench");
        return db.CreateRunFile(run.curFilename, run.Repeat, run.Sample, methods.MthProperties, methods.sMode,
                                &refusal);
    };
    run.Window.ChartSignalPoint = [&](const QTime& Time, float Value) {
        series->addData(Time.msecsSinceStartOfDay() / 86400000.0, Value);
    };
    run.menuSingleClick();
    if (run.stopped) {
        State.SkipWithError(("the single run did not start: " + refusal.toStdString()).c_str());
        return;
    }

    using TClock = std::chrono::steady_clock;
    std::vector<double> ratios;
    std::int64_t i = 0;
    for (auto _ : State) {
        const ISC_INT64 value = (i * 37) % 99999;
        const ISC_TIME time = static_cast<ISC_TIME>((i * 2500) % FbTicksPerDay);
        const auto t0 = TClock::now();
        std::memcpy(message.data() + valueOffset, &value, sizeof value);
        std::memcpy(message.data() + timeOffset, &time, sizeof time);
        ITransaction* row = bare.Attachment->startTransaction(&bare.Status, sizeof Tpb, Tpb);
        insert->execute(&bare.Status, row, meta, message.data(), nullptr, nullptr);
        row->commit(&bare.Status);
        const auto t1 = TClock::now();
        run.DetectorDataHandler(nullptr, QString(), static_cast<float>(value) / 100);
        const auto t2 = TClock::now();
        ratios.push_back(std::chrono::duration<double>(t2 - t1) / std::chrono::duration<double>(t1 - t0));
        ++i;
    }
    run.StopAnalysis();
    insert->free(&bare.Status);
    meta->release();
    if (!ratios.empty()) {
        std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
        State.counters["median_time_ratio"] = ratios[ratios.size() / 2];
    }
}

} // namespace

BENCHMARK(BM_DetectorValueIntoRunFile)->UseRealTime()->MinTime(4);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
