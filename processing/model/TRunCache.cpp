#include "TRunCache.h"

#include <QFile>
#include <filesystem>

namespace {

// The size and modification time of a file as the file system gives them; false when it is not a file there.
// Every refresh of the calibration asks this of every run: a modification time turned into local time (as
// QFileInfo gives it) costs several times the look-up itself.
bool FileStamp(const QString& Path, qint64& Size, std::int64_t& Modified) {
    std::error_code ec;
    const std::filesystem::path path(QFile::encodeName(Path).toStdString());
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return false;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(path, ec);
    if (ec)
        return false;
    Size = static_cast<qint64>(size);
    Modified = time.time_since_epoch().count();
    return true;
}

} // namespace

std::shared_ptr<const TRunCurve> TRunCache::Find(const QString& Path, TRunDetails* Details) {
    const auto it = FRuns.find(Path);
    if (it == FRuns.end())
        return nullptr;
    qint64 size = 0;
    std::int64_t modified = 0;
    if (!FileStamp(Path, size, modified) || size != it->FileSize || modified != it->Modified)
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
    qint64 size = 0;
    std::int64_t modified = 0;
    if (!FileStamp(Path, size, modified))
        return kept;
    if (const auto it = FRuns.find(Path); it != FRuns.end()) {
        FBytes -= BytesOf(*it->Curve);
        FRuns.erase(it);
    }
    const qint64 bytes = BytesOf(*kept);
    if (bytes > FMaxBytes)
        return kept;
    TEntry& e = FRuns[Path];
    e.FileSize = size;
    e.Modified = modified;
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
