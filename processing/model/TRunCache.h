#pragma once
// Runs already read, kept while the program runs: a run copy whose file has the same path, size and
// modification time as when it was read is not read again (reading is the costly step: attaching the database
// alone takes tens of milliseconds). Only the details and the smoothed curve are kept.

#include "TRunReader.h"

#include <QDateTime>
#include <QHash>
#include <QString>

class TRunCache {
public:
    // The run of that path as it was read, or nullptr when the file changed or was never read.
    const TRunCurve* Find(const QString& Path, TRunDetails* Details = nullptr) const;
    void Store(const QString& Path, const TRunDetails& Details, const TRunCurve& Curve);
    void Clear() { FRuns.clear(); }
    int Size() const { return static_cast<int>(FRuns.size()); }

private:
    struct TEntry {
        qint64 FileSize = -1;
        QDateTime Modified;
        TRunDetails Details;
        TRunCurve Curve;
    };
    QHash<QString, TEntry> FRuns;
};
