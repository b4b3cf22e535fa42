/*
 * Runs each requested read as a future on the object's own thread pool and keeps it in a hash by
 * path until Take hands its result over or Clear waits it out.
 */
#include "TRunReadAhead.h"

#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

namespace {

TReadAheadRun ReadOne(const QString& Path) {
    TReadAheadRun run;
    // Any std::exception from opening or reading becomes the run's Error with Ok left false, so a
    // failed read reaches the taker rather than ending in the worker.
    try {
        TRunReader reader;
        reader.OpenRunDatabase(Path);
        reader.ReadRun(run.Details, run.Curve);
        reader.CloseRunDatabase();
        run.Ok = true;
    } catch (const std::exception& e) {
        run.Error = QString::fromUtf8(e.what());
    }
    return run;
}

} // namespace

TRunReadAhead::TRunReadAhead() {
    // Reading is bound by the engine and the disk: a few threads are all that help.
    FPool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
}

TRunReadAhead::~TRunReadAhead() {
    Clear();
}

void TRunReadAhead::Start(const QStringList& Paths) {
    for (const QString& path : Paths)
        if (!FPending.contains(path))
            FPending.insert(path, QtConcurrent::run(&FPool, ReadOne, path));
}

bool TRunReadAhead::Take(const QString& Path, TReadAheadRun& Run) {
    const auto it = FPending.find(Path);
    if (it == FPending.end())
        return false;
    // The future is copied and its entry erased before result() blocks, so a path once taken is no
    // longer pending.
    QFuture<TReadAheadRun> future = *it;
    FPending.erase(it);
    Run = future.result();
    return true;
}

void TRunReadAhead::Clear() {
    for (QFuture<TReadAheadRun>& f : FPending)
        f.waitForFinished();
    FPending.clear();
}
