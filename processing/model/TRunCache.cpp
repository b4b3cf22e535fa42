#include "TRunCache.h"

#include <QFileInfo>

namespace {

// A project holds at most a few hundred runs; past this the oldest reads are simply read again.
constexpr int MaxRuns = 400;

} // namespace

const TRunCurve* TRunCache::Find(const QString& Path, TRunDetails* Details) const {
    const auto it = FRuns.constFind(Path);
    if (it == FRuns.constEnd())
        return nullptr;
    const QFileInfo info(Path);
    if (!info.exists() || info.size() != it->FileSize || info.lastModified() != it->Modified)
        return nullptr;
    if (Details)
        *Details = it->Details;
    return &it->Curve;
}

void TRunCache::Store(const QString& Path, const TRunDetails& Details, const TRunCurve& Curve) {
    const QFileInfo info(Path);
    if (!info.exists())
        return;
    if (FRuns.size() >= MaxRuns && !FRuns.contains(Path))
        FRuns.clear();
    TEntry& e = FRuns[Path];
    e.FileSize = info.size();
    e.Modified = info.lastModified();
    e.Details = Details;
    e.Curve.X = Curve.X;
    e.Curve.Y = Curve.Y;
    e.Curve.Period = Curve.Period;
    e.Curve.SignalRows = Curve.SignalRows;
}
