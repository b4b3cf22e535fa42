/*
 * Reads and writes the Length section of an ini file through TIniFile, and reads the run cache
 * size. Every value that is read is clamped into a fixed range, so a hand-edited file cannot push
 * table sizes or the cache outside those bounds.
 */
#include "ProcessingSettings.h"

#include "StreamRec.h"
#include "TIniFile.h"

#include <algorithm>

namespace {

const QString Section = QStringLiteral("Length");

qint32 ReadLimit(const TIniFile& Ini, const QString& Key) {
    // Example: -5 becomes 0 and 50000 becomes 10000. A missing key gives DefaultLimit.
    return std::clamp<qint32>(Ini.ReadInteger(Section, Key, DefaultLimit), 0, MaxLengthSetting);
}

} // namespace

TLengthSettings ReadLengthSettings(const QString& IniFile) {
    const TIniFile ini(IniFile);
    return {ReadLimit(ini, QStringLiteral("Species")), ReadLimit(ini, QStringLiteral("Standards")),
            ReadLimit(ini, QStringLiteral("Samples"))};
}

void WriteLengthSettings(const QString& IniFile, const TLengthSettings& Settings) {
    // The three values reach the file together, or the file stays as it was.
    TIniFile ini(IniFile, iwOnUpdateFile);
    ini.WriteInteger(Section, QStringLiteral("Species"), Settings.Species);
    ini.WriteInteger(Section, QStringLiteral("Standards"), Settings.Standards);
    ini.WriteInteger(Section, QStringLiteral("Samples"), Settings.Samples);
    if (!ini.UpdateFile())
        throw EFileStreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(IniFile, ini.LastError()));
}

qint64 ReadRunCacheBytes(const QString& IniFile) {
    const TIniFile ini(IniFile);
    const qint32 mb =
        std::clamp<qint32>(ini.ReadInteger(QStringLiteral("RunCache"), QStringLiteral("MaxMB"), 256), 16, 65536);
    // Shifting by 20 multiplies by 1024 x 1024, so the default of 256 gives 268435456 bytes. The
    // qint64 keeps 65536 MB from overflowing.
    return qint64(mb) << 20;
}
