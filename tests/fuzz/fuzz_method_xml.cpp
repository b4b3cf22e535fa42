// Feeds arbitrary bytes to the method loader as a method file. A load either takes the whole file or throws and
// leaves the method in force as it was.
// The XML parser is a system library the fuzzer cannot see into, so half of the inputs are not taken as the
// file itself but as the values of a well-formed method file, one value a line, to reach the value conversions.

#include "TMethodStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

const char* const Keys[] = {"Gain",          "Mode",        "Pump1_Speed",  "Pump2_Speed", "Primary",  "Boost",
                            "Filter_Factor", "Inject_Port", "Inject_Twice", "Load_Time",   "Run_Time", "Created"};

QByteArray Escaped(const QByteArray& Value) {
    QByteArray out;
    for (char c : Value) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray MethodFileOf(const QByteArray& Values) {
    const QList<QByteArray> values = Values.split('\n');
    QByteArray file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n  <Method_Properties";
    for (qsizetype i = 0; i < values.size() && i < 11; ++i)
        file += QByteArray(" ") + Keys[i] + "=\"" + Escaped(values[i]) + "\"";
    file += "/>\n";
    if (values.size() > 11)
        file += "  <Date Created=\"" + Escaped(values[11]) + "\"/>\n";
    return file + "</Configuration>\n";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.xml"));
    if (Size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(Data) + 1, static_cast<qsizetype>(Size - 1));
    const QByteArray bytes = (Data[0] & 1) ? MethodFileOf(rest) : rest;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(bytes);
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
