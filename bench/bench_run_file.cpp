// Run files: signal rows written with a commit after each, and rows read back, each against the bare Firebird
// C++ API doing the same work, the two sides timed in turn (AlternateRuns.h).
// Goals: AddSignalPoint within 1.5 times the bare commit-per-row time; the run reader at least 0.7 times the
// rows per second of a bare cursor on the same file (a ratio_median of at most 1.43).
// The writing benchmark runs on the temporary folder's disk and on a memory file system (/dev/shm): on a disk
// the sync of every commit dominates both sides and hides the link's own cost, in memory it does not.

#include "AlternateRuns.h"
#include "BareAttachment.h"
#include "MyUtils.h"
#include "RunFileFormat.h"
#include "TFbDatabase.h"
#include "TRunDatabase.h"
#include "TRunFileReader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTime>
#include <benchmark/benchmark.h>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>

using namespace Firebird;

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

struct TSignalMessage {
    ISC_INT64 Value;
    ISC_SHORT ValueNull;
    ISC_TIME Time;
    ISC_SHORT TimeNull;
};

// The folder a benchmark writes in: Arg 0 the temporary folder (a disk), 1 a memory file system.
const QTemporaryDir* WriteFolder(benchmark::State& State) {
    static QTemporaryDir memory(QStringLiteral("/dev/shm/bench_run_file-XXXXXX"));
    if (State.range(0) == 0)
        return &Folder();
    if (!memory.isValid()) {
        State.SkipWithError("no memory file system at /dev/shm");
        return nullptr;
    }
    return &memory;
}

// One row a round on each side, each committed on its own, in turn.
void BM_CommitPerRow(benchmark::State& State) {
    const QTemporaryDir* folder = WriteFolder(State);
    if (!folder)
        return;
    const QString path = folder->filePath("bare-write.fdbs");
    QFile::remove(path);
    CreateEmptyRunFile(path);
    TBare bare(path);
    unsigned valueOffset = 0, timeOffset = 0, length = 0;
    IMessageMetadata* meta = SignalMetadata(bare, valueOffset, timeOffset, length);
    std::vector<unsigned char> message(length, 0);
    ITransaction* tra = bare.Attachment->startTransaction(&bare.Status, sizeof BareWriteTpb, BareWriteTpb);
    IStatement* insert = bare.Attachment->prepare(&bare.Status, tra, 0,
                                                  "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)", 3, 0);
    tra->commit(&bare.Status);

    DataFolder = folder->path() + QLatin1Char('/');
    QFile::remove(DataFolder + "Data/bench-write.fdbs");
    TRunDatabase db;
    TRunSample sample;
    sample.sID = "BENCH";
    if (!db.CreateRunFile("bench-write", {}, sample, TMethodProperties(), "Ratio")) {
        State.SkipWithError("run file not created");
        return;
    }

    QTime t(8, 0);
    std::int64_t i = 0;
    ISC_INT64 value = 0;
    Bench::RunAlternately(
        State,
        [&] {
            db.AddSignalPoint(static_cast<float>(value) / 100, t);
            t = t.addMSecs(250);
            value = (++i * 37) % 99999;
        },
        [&] {
            const ISC_TIME time = static_cast<ISC_TIME>((i * 2500) % FbTicksPerDay);
            std::memcpy(message.data() + valueOffset, &value, sizeof value);
            std::memcpy(message.data() + timeOffset, &time, sizeof time);
            ITransaction* row = bare.Attachment->startTransaction(&bare.Status, sizeof BareWriteTpb, BareWriteTpb);
            insert->execute(&bare.Status, row, meta, message.data(), nullptr, nullptr);
            row->commit(&bare.Status);
        });
    insert->free(&bare.Status);
    meta->release();
    db.CloseRunDatabase();
    QFile::remove(db.FileName());
    State.SetItemsProcessed(State.iterations());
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

// The whole SIGNAL table read once a round by the bare engine, and once by the run reader.
void BareCursor(const QString& Path) {
    TBare bare(Path);
    ITransaction* tra = bare.Attachment->startTransaction(&bare.Status, sizeof BareWriteTpb, BareWriteTpb);
    IStatement* select = bare.Attachment->prepare(&bare.Status, tra, 0, "SELECT SIGNAL_1, SIGNAL_TIME FROM SIGNAL", 3,
                                                  IStatement::PREPARE_PREFETCH_METADATA);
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
    }
    benchmark::DoNotOptimize(sum);
    cursor->close(&bare.Status);
    meta->release();
    select->free(&bare.Status);
    tra->commit(&bare.Status);
}

void BM_ReadSignal(benchmark::State& State) {
    const QString& path = ReadFile();
    Bench::RunAlternately(
        State,
        [&] {
            TRunFileReader reader;
            reader.Open(path);
            const auto signal = reader.ReadSignal();
            benchmark::DoNotOptimize(signal.data());
        },
        [&] { BareCursor(path); });
    State.SetItemsProcessed(State.iterations() * 200000);
}

} // namespace

BENCHMARK(BM_CommitPerRow)->ArgName("memory")->Arg(0)->Arg(1)->UseRealTime()->MinTime(4);
BENCHMARK(BM_ReadSignal)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(4);

BENCHMARK_MAIN();
