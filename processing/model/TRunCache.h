#pragma once
// Runs already read, kept while the program runs: a run copy whose file has the same path, size and
// modification time as when it was read is not read again (reading is the costly step: attaching the database
// alone takes tens of milliseconds). Only the details and the smoothed curve are kept, and only up to a bound:
// the runs used longest ago give way first, so that a large project cannot fill the memory.

#include "TRunReader.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>

class TRunCache {
public:
    // A half-hour run's curve takes about 120 kB: the default keeps some two thousand runs.
    static constexpr qint64 DefaultMaxBytes = qint64(256) << 20;

    explicit TRunCache(qint64 MaxBytes = DefaultMaxBytes) : FMaxBytes(MaxBytes) {}

    // The run of that path as it was read, or null when the file changed, was never read or was let go. A run
    // found counts as the one used last.
    std::shared_ptr<const TRunCurve> Find(const QString& Path, TRunDetails* Details = nullptr);
    // Whether a run is kept under that path, without looking at its file (Find does).
    bool Contains(const QString& Path) const { return FRuns.contains(Path); }
    // Keeps the run's details and smoothed curve (without its raw points) and returns what is kept. Runs used
    // longest ago are let go until the bound holds again; a run larger than the bound alone is not kept.
    std::shared_ptr<const TRunCurve> Store(const QString& Path, const TRunDetails& Details, const TRunCurve& Curve);
    void Clear();
    int Size() const { return static_cast<int>(FRuns.size()); }
    qint64 Bytes() const { return FBytes; }
    qint64 MaxBytes() const { return FMaxBytes; }
    // Lets go at once of what no longer fits.
    void SetMaxBytes(qint64 Value);

    // What a kept run takes in memory.
    static qint64 BytesOf(const TRunCurve& Curve);

private:
    struct TEntry {
        qint64 FileSize = -1;
        std::int64_t Modified = 0; // the file system's own count, compared as it is
        TRunDetails Details;
        std::shared_ptr<const TRunCurve> Curve;
        quint64 LastUse = 0;
    };
    void Shrink();

    QHash<QString, TEntry> FRuns;
    qint64 FMaxBytes;
    qint64 FBytes = 0;
    quint64 FUses = 0;
};
