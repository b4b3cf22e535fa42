// Feeds arbitrary bytes to the method loader as a method file. A load either takes the whole file or throws and
// leaves the method in force as it was.

#include "TMethodStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.xml"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(Data), static_cast<qint64>(Size));
    }
    TMethodStore store;
    const TMethodProperties before = store.MthProperties;
    try {
        store.LoadMethod(path);
        if (store.MthProperties.mpFileName != path || store.runTime != store.MthProperties.mpRunTime / 1440.0)
            std::abort();
    } catch (const std::exception&) {
        if (store.MthProperties.mpGain != before.mpGain || !store.MthProperties.mpFileName.isEmpty())
            std::abort();
    }
    return 0;
}
