#pragma once
// A species' colour as its record stores it (red in the low byte, then green, then blue) and as the charts and
// grids draw it.

#include <QColor>
#include <QtGlobal>

inline QColor ColorOf(qint32 Color) {
    const auto c = static_cast<quint32>(Color);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

inline qint32 ColorValue(const QColor& C) {
    return static_cast<qint32>(static_cast<quint32>(C.red()) | (static_cast<quint32>(C.green()) << 8) |
                               (static_cast<quint32>(C.blue()) << 16));
}
