#pragma once
// A program folder of its own for a test (QUELBO_HOME), a private XDG data folder for the file association and
// no system serial ports; left again with the port settings it read forgotten, so that the next test starts clean.

#include "TSerialPorts.h"

#include <QList>
#include <QString>

inline void EnterProgramHome(const QString& Home) {
    qputenv("QUELBO_HOME", Home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", (Home + QStringLiteral("/xdg")).toLocal8Bit());
    SetSerialPortLister([] { return QList<TListedSerialPort>(); });
}

inline void LeaveProgramHome() {
    SetSerialPortLister({});
    SetSerialPortConfig(QString());
    qunsetenv("QUELBO_HOME");
    qunsetenv("XDG_DATA_HOME");
}
