#pragma once
// The Windows-1252 code page of the project record files' short strings.

#include <QByteArray>
#include <QString>

// One byte a character; a character that the code page cannot hold becomes '?'. A surrogate pair is one
// character and so one '?'.
QByteArray EncodeCp1252(const QString& Text);
// The five bytes the code page leaves undefined come back as the control characters of the same value.
QString DecodeCp1252(const QByteArray& Bytes);
