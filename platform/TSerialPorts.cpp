#include "TSerialPorts.h"

QString SerialPortDevice(int Number) {
    return Number > 0 ? QStringLiteral("/dev/ttyS%1").arg(Number - 1) : QString();
}
