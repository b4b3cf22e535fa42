// Feeds arbitrary bytes to the readers of every project record file kind and to the record stream operations.

#include "ProjectRecordFiles.h"
#include "StreamRec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

QString ScratchFile() {
    // A file in memory where the system offers one: every input is written out and read back.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_record_stream-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_record_stream-XXXXXX"));
    return dir.filePath(QStringLiteral("fuzz.sc"));
}

void WalkRecords(TRecordStream& S) {
    try {
        S.First();
        QByteArray buf(S.RecSize(), '\0');
        for (int i = 0; i < 64 && S.ReadRec(buf.data()) > 0; ++i) {
        }
        S.Last();
        (void)S.CurRec();
        S.NextRec();
    } catch (const ERecordStreamError&) {
    }
    try {
        S.PreviousRec();
        S.SetCurRec(S.NumRecs());
        S.SeekRec(-1, soFromEnd);
    } catch (const ERecordStreamError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QString path = ScratchFile();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size));
    }
    try {
        (void)ReadRunList(path, false, std::numeric_limits<int>::max());
        (void)ReadRunList(path, true, 100);
        (void)ReadConcFile(path, 100);
        qint32 method = 0;
        (void)ReadIntTimes(path, method, 100);
        (void)ReadBaselines(path, 100);
        TRecordIntTimesStream s(path, fmOpenRead);
        WalkRecords(s);
        TRecordBaselineStream b(path, fmOpenRead);
        WalkRecords(b);
    } catch (const ERecordStreamError&) {
    }
    return 0;
}
