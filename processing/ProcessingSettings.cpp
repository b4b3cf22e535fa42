/*
 * Reads and writes the three length limits in section "Length" of an INI file with SimpleIni. The
 * file's bytes are read through QFile and parsed from memory, and writing goes through QSaveFile.
 */
#include "ProcessingSettings.h"

#include "StreamRec.h"

#include <QFile>
#include <QSaveFile>
// Keys and values are read as bytes; the ASCII texts of this section need no conversion.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <algorithm>
#include <string>

namespace {

const char* const Section = "Length";

// Gives 100 for a missing key or text that is not an integer, and clamps the rest to
// 0..MaxLengthSetting: "-5" reads as 0, "20000" as 10000.
qint32 ReadLimit(const CSimpleIniA& Ini, const char* Key) {
    const char* text = Ini.GetValue(Section, Key, nullptr);
    if (!text)
        return 100;
    bool ok = false;
    const qint32 v = QString::fromUtf8(text).trimmed().toInt(&ok);
    if (!ok)
        return 100;
    return std::clamp<qint32>(v, 0, MaxLengthSetting);
}

} // namespace

TLengthSettings ReadLengthSettings(const QString& IniFile) {
    TLengthSettings s;
    QFile f(IniFile);
    if (!f.open(QIODevice::ReadOnly))
        return s;
    const QByteArray data = f.readAll();
    // SimpleIni runs without UTF-8 mode, repeated keys or multi-line values.
    CSimpleIniA ini(false, false, false);
    // A file that does not parse gives every default, as an unreadable one does.
    if (ini.LoadData(data.constData(), static_cast<size_t>(data.size())) < 0)
        return s;
    s.Species = ReadLimit(ini, "Species");
    s.Standards = ReadLimit(ini, "Standards");
    s.Samples = ReadLimit(ini, "Samples");
    return s;
}

void WriteLengthSettings(const QString& IniFile, const TLengthSettings& Settings) {
    CSimpleIniA ini(false, false, false);
    QFile in(IniFile);
    // The existing file is loaded first so its other sections and keys are written back; when it
    // cannot be opened, only this section is written.
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray data = in.readAll();
        ini.LoadData(data.constData(), static_cast<size_t>(data.size()));
        in.close();
    }
    ini.SetLongValue(Section, "Species", Settings.Species);
    ini.SetLongValue(Section, "Standards", Settings.Standards);
    ini.SetLongValue(Section, "Samples", Settings.Samples);
    std::string text;
    ini.Save(text);
    // QSaveFile writes a temporary file and replaces the target only on commit, so a failed write
    // leaves the old file in place.
    QSaveFile out(IniFile);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.data(), static_cast<qint64>(text.size())) < 0 ||
        !out.commit())
        throw EFileStreamError(QStringLiteral("Cannot create file \"%1\". %2").arg(IniFile, out.errorString()));
}
