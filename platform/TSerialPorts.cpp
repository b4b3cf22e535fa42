/*
 * Keeps a table from COM numbers to serial device paths. It draws on the SerialPorts section of an
 * ini file, numbers this run could not save, and new numbers handed out for listed ports that
 * nothing names yet. Every public lookup rebuilds the table through CurrentMap, which reads the
 * file and lists the ports each time, so the table follows ports as they come and go.
 * SetSerialPortConfig names the file and forgets unsaved numbers; SetSerialPortLister replaces the
 * system listing.
 */
#include "TSerialPorts.h"

#include "TIniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QSerialPortInfo>
#include <algorithm>

namespace {

const QString Section = QStringLiteral("SerialPorts");

QString GConfigPath;
TSerialPortLister GLister;
// Numbers given this run that are not in the file (no file named, or it could not be written).
QMap<int, QString> GSessionOnly;

// Two paths name one device when they are equal or lead to the same existing file.
bool SameDevice(const QString& A, const QString& B) {
    if (A == B)
        return true;
    const QString a = QFileInfo(A).canonicalFilePath();
    // Paths that do not resolve give an empty canonical path and never match here, so missing
    // devices compare only by their text.
    return !a.isEmpty() && a == QFileInfo(B).canonicalFilePath();
}

// Accepts COMn with n above 0 in any case, else 0; e.g. "com3" gives 3, while "COM0" and "COMx"
// give 0.
int NumberOfKey(const QString& Key) {
    if (!Key.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return 0;
    bool ok = false;
    const int number = Key.mid(3).toInt(&ok);
    return ok && number > 0 ? number : 0;
}

QMap<int, QString> ReadEntries() {
    QMap<int, QString> entries;
    if (GConfigPath.isEmpty())
        return entries;
    const TIniFile ini(GConfigPath);
    for (const QString& key : ini.ReadSection(Section)) {
        const int number = NumberOfKey(key);
        const QString device = ini.ReadString(Section, key, QString());
        // The first key for a number wins, and keys with no device are dropped; e.g. COM3 and com3
        // both map to 3.
        if (number > 0 && !device.isEmpty() && !entries.contains(number))
            entries.insert(number, device);
    }
    return entries;
}

int NumberNaming(const QMap<int, QString>& Map, const QString& Device) {
    for (auto it = Map.cbegin(); it != Map.cend(); ++it)
        if (SameDevice(it.value(), Device))
            return it.key();
    return 0;
}

// The map as it stands now: the file's entries, this run's own numbers, and new numbers for listed ports that
// nothing names yet (saved to the file when one is named).
QMap<int, QString> CurrentMap() {
    QMap<int, QString> map = ReadEntries();
    // An unsaved number joins only if the file has not since taken that number or that device.
    for (auto it = GSessionOnly.cbegin(); it != GSessionOnly.cend(); ++it)
        if (!map.contains(it.key()) && NumberNaming(map, it.value()) == 0)
            map.insert(it.key(), it.value());

    QList<TListedSerialPort> listed = GLister ? GLister() : SystemSerialPorts();
    // Sorted, so that ports found together are numbered the same way on every computer.
    std::sort(listed.begin(), listed.end(), [](const TListedSerialPort& A, const TListedSerialPort& B) {
        return A.SystemLocation < B.SystemLocation;
    });
    QList<int> added;
    for (const TListedSerialPort& port : listed) {
        // A port counts as known when either its stable path or its system location is already
        // named.
        if (NumberNaming(map, port.Device) != 0 || NumberNaming(map, port.SystemLocation) != 0)
            continue;
        // Takes the lowest free number; e.g. with 1 and 3 taken, the next port gets 2.
        int number = 1;
        while (map.contains(number))
            ++number;
        map.insert(number, port.Device);
        added << number;
    }
    if (!added.isEmpty()) {
        bool saved = !GConfigPath.isEmpty();
        if (saved) {
            TIniFile ini(GConfigPath, iwOnUpdateFile);
            for (int number : added)
                ini.WriteString(Section, QStringLiteral("COM%1").arg(number), map.value(number));
            saved = ini.UpdateFile();
            if (!saved)
                qWarning("Serial port numbers could not be saved: %s", qPrintable(ini.LastError()));
        }
        // Saved numbers now live in the file; unsaved ones are kept for the rest of the run so
        // later lookups return the same number.
        for (int number : added) {
            if (saved)
                GSessionOnly.remove(number);
            else
                GSessionOnly.insert(number, map.value(number));
        }
    }
    return map;
}

} // namespace

void SetSerialPortConfig(const QString& IniPath) {
    GConfigPath = IniPath;
    GSessionOnly.clear();
}

void SetSerialPortLister(TSerialPortLister Lister) {
    GLister = std::move(Lister);
}

QString StableSerialPortPath(const QString& SystemLocation, const QString& ByIdFolder) {
    // A location that does not resolve is returned unchanged. Otherwise the first symlink by name
    // in ByIdFolder that leads to the same device is used.
    const QString target = QFileInfo(SystemLocation).canonicalFilePath();
    if (target.isEmpty())
        return SystemLocation;
    const QDir dir(ByIdFolder);
    for (const QFileInfo& link : dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name))
        if (link.isSymLink() && link.canonicalFilePath() == target)
            return link.absoluteFilePath();
    return SystemLocation;
}

QList<TListedSerialPort> SystemSerialPorts() {
    QList<TListedSerialPort> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({StableSerialPortPath(info.systemLocation()), info.systemLocation()});
    return ports;
}

QString SerialPortDevice(int Number) {
    return Number > 0 ? CurrentMap().value(Number) : QString();
}

int SerialPortNumber(const QString& Device) {
    return Device.isEmpty() ? 0 : NumberNaming(CurrentMap(), Device);
}

QList<int> AvailableSerialPortNumbers() {
    QList<int> numbers;
    const QMap<int, QString> map = CurrentMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        if (QFileInfo::exists(it.value()))
            numbers << it.key();
    return numbers;
}

bool SerialPortExists(int Number) {
    if (Number <= 0)
        return false;
    const QString device = CurrentMap().value(Number);
    return !device.isEmpty() && QFileInfo::exists(device);
}
