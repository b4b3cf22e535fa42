// Settings files are outside input: any bytes must read without a crash, and whatever is read must survive a
// write and a reload unchanged (values written with line breaks included).

#include "TIniFile.h"

#include <QStringList>
#include <cstdint>
#include <cstdlib>

namespace {

// Never written: both objects only hold text in memory.
const QString Nowhere = QStringLiteral("/nonexistent-folder/fuzz.ini");

QStringList Everything(const TIniFile& Ini) {
    QStringList out;
    QStringList sections = Ini.ReadSections();
    sections.prepend(QString()); // keys above the first section
    for (const QString& section : sections) {
        out << QLatin1Char('[') + section + QLatin1Char(']') << Ini.ReadSectionValues(section);
        for (const QString& key : Ini.ReadSection(section)) {
            if (!Ini.ValueExists(section, key))
                abort();
            out << Ini.ReadString(section, key, QStringLiteral("<none>"))
                << QString::number(Ini.ReadInteger(section, key, -7))
                << QString::number(Ini.ReadBool(section, key, true))
                << QString::number(Ini.ReadFloat(section, key, -7.5), 'g', 17);
        }
        (void)Ini.SectionExists(section);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TIniFile ini(Nowhere, iwOnUpdateFile);
    ini.SetText(QByteArray(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size)));
    const QStringList read = Everything(ini);

    TIniFile again(Nowhere, iwOnUpdateFile);
    again.SetText(ini.Text());
    if (Everything(again) != read)
        abort();

    // A written value reads back as one line, however it was made up, and adds no section of its own.
    const QStringList sections = again.ReadSections();
    const QString value = QString::fromUtf8(reinterpret_cast<const char*>(Data), static_cast<qsizetype>(Size) / 2);
    again.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Value"), value);
    TIniFile reloaded(Nowhere, iwOnUpdateFile);
    reloaded.SetText(again.Text());
    if (reloaded.ReadString(QStringLiteral("Fuzz"), QStringLiteral("Value"), QString()) !=
        again.ReadString(QStringLiteral("Fuzz"), QStringLiteral("Value"), QString()))
        abort();
    QStringList expected = sections;
    if (!expected.contains(QStringLiteral("Fuzz"), Qt::CaseInsensitive))
        expected << QStringLiteral("Fuzz");
    if (reloaded.ReadSections().size() != expected.size())
        abort();
    return 0;
}
