// Run files: signal rows written with a commit after each, and rows read back, each against the bare Firebird
// C++ API doing the same work in the same run.
// Goals: AddSignalPoint within 1.5 times the bare commit-per-row time; the run reader at least 0.7 times the
// rows per second of a bare cursor on the same file.

#include "MyUtils.h"
#include "RunFileFormat.h"
#include "TFbDatabase.h"
#include "TRunDatabase.h"
#include "TRunFileReader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTime>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>

using namespace Firebird;

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// The bare engine: one attachment, one prepared statement, a hand-made message.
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

struct TSignalMessage {
    ISC_INT64 Value;
    ISC_SHORT ValueNull;
    ISC_TIME Time;
    ISC_SHORT TimeNull;
};

IMessageMetadata* SignalMetadata(TBare& Bare, unsigned& ValueOffset, unsigned& TimeOffset, unsigned& Length) {
    IMetadataBuilder* builder = Bare.Master->getMetadataBuilder(&Bare.Status, 2);
    builder->setType(&Bare.Status, 0, SQL_INT64);
    builder->setLength(&Bare.Status, 0, 8);
    builder->setScale(&Bare.Status, 0, -2);
    builder->setType(&Bare.Status, 1, SQL_TYPE_TIME);
    builder->setLength(&Bare.Status, 1, 4);
    IMessageMetadata* meta = builder->getMetadata(&Bare.Status);
    builder->release();
    ValueOffset = meta->getOffset(&Bare.Status, 0);
    TimeOffset = meta->getOffset(&Bare.Status, 1);
    Length = meta->getMessageLength(&Bare.Status);
    return meta;
}

// Disk flushes dominate both and the disk is shared, so the two are timed row by row in turn, in one loop:
// a busy moment slows both alike.
void BM_CommitPerRow(benchmark::State& State) {
    const QString path = Folder().filePath("bare-write.fdbs");
    QFile::remove(path);
    CreateEmptyRunFile(path);
    TBare bare(path);
    unsigned valueOffset = 0, timeOffset = 0, length = 0;
    IMessageMetadata* meta = SignalMetadata(bare, valueOffset, timeOffset, length);
    std::vector<unsigned char> message(length, 0);
    ITransaction* tra = bare.Attachment->startTransaction(&bare.Status, sizeof Tpb, Tpb);
    IStatement* insert = bare.Attachment->prepare(&bare.Status, tra, 0,
                                                  "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)", 3, 0);
    tra->commit(&bare.Status);

    DataFolder = Folder().path() + QLatin1Char('/');
    QFile::remove(DataFolder + "Data/bench-write.fdbs");
    TRunDatabase db;
    TRunSample sample;
    sample.sID = "BENCH";
    if (!db.CreateRunFile("bench-write", {}, sample, TMethodProperties(), "Ratio")) {
        State.SkipWithError("run file not created");
        return;
    }

    using TClock = std::chrono::steady_clock;
    TClock::duration bareTime{}, runFileTime{};
    QTime t(8, 0);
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
        db.AddSignalPoint(static_cast<float>(value) / 100, t);
        const auto t2 = TClock::now();
        bareTime += t1 - t0;
        runFileTime += t2 - t1;
        t = t.addMSecs(250);
        ++i;
    }
    insert->free(&bare.Status);
    meta->release();
    const double rows = static_cast<double>(State.iterations());
    State.counters["bare_rows_per_s"] = rows / std::chrono::duration<double>(bareTime).count();
    State.counters["AddSignalPoint_rows_per_s"] = rows / std::chrono::duration<double>(runFileTime).count();
    State.counters["time_ratio"] = std::chrono::duration<double>(runFileTime) / std::chrono::duration<double>(bareTime);
}

// A recorded run to read: 200,000 rows, about 14 hours at four values a second.
const QString& ReadFile() {
    static const QString path = [] {
        const QString p = Folder().filePath("read.fdbs");
        CreateEmptyRunFile(p);
        TFbDatabase db;
        db.Open(p, "KVL", "tulipfarm");
        TFbTransaction t(db);
        TFbStatement s(db, t, "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)");
        for (std::int64_t i = 0; i < 200000; ++i) {
            s.SetInteger(0, (i * 37) % 99999, -2);
            s.SetTime(1, static_cast<std::uint32_t>((43200 * FbTicksPerSecond + i * 2500) % FbTicksPerDay));
            s.Execute(t);
        }
        t.Commit();
        return p;
    }();
    return path;
}

void BM_BareCursor(benchmark::State& State) {
    const QString& path = ReadFile();
    std::int64_t rows = 0;
    for (auto _ : State) {
        TBare bare(path);
        ITransaction* tra = bare.Attachment->startTransaction(&bare.Status, sizeof Tpb, Tpb);
        IStatement* select = bare.Attachment->prepare(&bare.Status, tra, 0, "SELECT SIGNAL_1, SIGNAL_TIME FROM SIGNAL",
                                                      3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = select->getOutputMetadata(&bare.Status);
        const unsigned valueOffset = meta->getOffset(&bare.Status, 0);
        const unsigned timeOffset = meta->getOffset(&bare.Status, 1);
        std::vector<unsigned char> buffer(meta->getMessageLength(&bare.Status));
        IResultSet* cursor = select->openCursor(&bare.Status, tra, nullptr, nullptr, meta, 0);
        double sum = 0;
        while (cursor->fetchNext(&bare.Status, buffer.data()) == IStatus::RESULT_OK) {
            ISC_LONG value;
            ISC_TIME time;
            std::memcpy(&value, buffer.data() + valueOffset, sizeof value);
            std::memcpy(&time, buffer.data() + timeOffset, sizeof time);
            sum += value / 100.0 + time;
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        cursor->close(&bare.Status);
        meta->release();
        select->free(&bare.Status);
        tra->commit(&bare.Status);
    }
    State.SetItemsProcessed(rows);
}

void BM_RunReader(benchmark::State& State) {
    const QString& path = ReadFile();
    std::int64_t rows = 0;
    for (auto _ : State) {
        TRunFileReader reader;
        reader.Open(path);
        const auto signal = reader.ReadSignal();
        benchmark::DoNotOptimize(signal.data());
        rows += static_cast<std::int64_t>(signal.size());
    }
    State.SetItemsProcessed(rows);
}

} // namespace

BENCHMARK(BM_CommitPerRow)->UseRealTime()->MinTime(4);
BENCHMARK(BM_BareCursor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_RunReader)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

BENCHMARK_MAIN();
