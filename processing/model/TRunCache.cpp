#include "TRunCache.h"

#include <QFileInfo>

std::shared_ptr<const TRunCurve> TRunCache::Find(const QString& Path, TRunDetails* Details) {
    const auto it = FRuns.find(Path);
    if (it == FRuns.end())
        return nullptr;
    const QFileInfo info(Path);
    if (!info.exists() || info.size() != it->FileSize || info.lastModified() != it->Modified)
        return nullptr;
    it->LastUse = ++FUses;
    if (Details)
        *Details = it->Details;
    return it->Curve;
}

qint64 TRunCache::BytesOf(const TRunCurve& Curve) {
    // The details are a few short texts: the two point arrays are what counts.
    return static_cast<qint64>((Curve.X.size() + Curve.Y.size()) * sizeof(double)) + qint64(sizeof(TEntry)) + 1024;
}

std::shared_ptr<const TRunCurve> TRunCache::Store(const QString& Path, const TRunDetails& Details,
                                                  const TRunCurve& Curve) {
    auto kept = std::make_shared<TRunCurve>();
    kept->X = Curve.X;
    kept->Y = Curve.Y;
    kept->Period = Curve.Period;
    kept->SignalRows = Curve.SignalRows;
    kept->IncompleteRows = Curve.IncompleteRows;
    const QFileInfo info(Path);
    if (!info.exists())
        return kept;
    if (const auto it = FRuns.find(Path); it != FRuns.end()) {
        FBytes -= BytesOf(*it->Curve);
        FRuns.erase(it);
    }
    const qint64 bytes = BytesOf(*kept);
    if (bytes > FMaxBytes)
        return kept;
    TEntry& e = FRuns[Path];
    e.FileSize = info.size();
    e.Modified = info.lastModified();
    e.Details = Details;
    e.Curve = kept;
    e.LastUse = ++FUses;
    FBytes += bytes;
    Shrink();
    return kept;
}

void TRunCache::Clear() {
    FRuns.clear();
    FBytes = 0;
}

void TRunCache::SetMaxBytes(qint64 Value) {
    FMaxBytes = Value;
    Shrink();
}

void TRunCache::Shrink() {
    // A project holds at most a few hundred runs: a walk over them for the one used longest ago costs nothing
    // beside reading a run.
    while (FBytes > FMaxBytes && !FRuns.isEmpty()) {
        auto oldest = FRuns.begin();
        for (auto it = FRuns.begin(); it != FRuns.end(); ++it)
            if (it->LastUse < oldest->LastUse)
                oldest = it;
        FBytes -= BytesOf(*oldest->Curve);
        FRuns.erase(oldest);
    }
}
