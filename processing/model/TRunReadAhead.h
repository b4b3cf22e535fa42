#pragma once
// Runs read ahead on a small pool of worker threads while the window goes on: each worker reads one run copy
// through a reader of its own (the embedded engine takes one attachment per thread) and touches nothing else.
// The window takes each finished run on its own thread, in the order it needs them.

#include "TRunReader.h"

#include <QFuture>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QThreadPool>

struct TReadAheadRun {
    bool Ok = false;
    QString Error;
    TRunDetails Details;
    TRunCurve Curve;
};

class TRunReadAhead {
public:
    TRunReadAhead();
    // Waits for the reads still running: no worker outlives the window's state.
    ~TRunReadAhead();
    TRunReadAhead(const TRunReadAhead&) = delete;
    TRunReadAhead& operator=(const TRunReadAhead&) = delete;

    // Starts reading each path not already being read.
    void Start(const QStringList& Paths);
    // Waits for the read of Path started here and hands it over; false when none was started.
    bool Take(const QString& Path, TReadAheadRun& Run);
    bool Pending(const QString& Path) const { return FPending.contains(Path); }
    // Drops every read not taken (the project they belonged to is gone).
    void Clear();

private:
    QThreadPool FPool;
    QHash<QString, QFuture<TReadAheadRun>> FPending;
};
