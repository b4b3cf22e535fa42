#pragma once
// The lines of the log window: the time of the entry "mm/dd/yy hh:nn:ss" with the user's date and time
// separators, a tab and the text.

#include <QString>

QString LogTimeText();
QString LogLine(const QString& Text);
// One pump exchange: the command, the reply (padded to 50 characters so that the status words line up;
// "<empty>" for no reply) and the word of the last action; a Failure the exchange shows goes before it.
QString PumpExchangeLine(const QString& Command, const QString& Reply, const QString& StatusFlag,
                         const QString& Failure = QString());
