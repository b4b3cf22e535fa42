/*
 * Lists the system's serial ports with their adapters' USB manufacturer and description strings,
 * matches such a pair exactly against a fixed table, and finds which listed port a device path
 * names. Paths are compared after resolving links to the real device file, so a by-id link and its
 * target count as one port.
 */
#include "TUsbAdapter.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <array>

namespace {

// Manufacturer and description strings of the adapters detectors come with: the maker's own, and the plain
// FTDI cable.
struct TAdapterEntry {
    const char* Manufacturer;
    const char* Description;
};

constexpr std::array<TAdapterEntry, 2> DetectorAdapters{{
    {"KVL", "Corvath"},
    {"FTDI", "FT232R USB UART"},
}};

// When the path does not exist the canonical form is empty, so the path is kept and compared as
// given.
QString CanonicalDevice(const QString& Path) {
    const QString canonical = QFileInfo(Path).canonicalFilePath();
    return canonical.isEmpty() ? Path : canonical;
}

} // namespace

QList<TUsbPortInfo> SystemUsbPorts() {
    QList<TUsbPortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.systemLocation(), info.manufacturer(), info.description()});
    return ports;
}

// Both strings must equal one entry exactly, case included; empty strings never match.
bool IsDetectorUsbAdapter(const QString& Manufacturer, const QString& Description) {
    for (const TAdapterEntry& a : DetectorAdapters)
        if (Manufacturer == QLatin1String(a.Manufacturer) && Description == QLatin1String(a.Description))
            return true;
    return false;
}

bool FindUsbPort(const QList<TUsbPortInfo>& Ports, const QString& DevicePath, TUsbPortInfo& Found) {
    if (DevicePath.isEmpty())
        return false;
    const QString device = CanonicalDevice(DevicePath);
    for (const TUsbPortInfo& p : Ports) {
        // The first entry whose resolved location equals the resolved path wins.
        if (!p.SystemLocation.isEmpty() && CanonicalDevice(p.SystemLocation) == device) {
            Found = p;
            return true;
        }
    }
    return false;
}
