#include "LogLine.h"

#include "MyUtils.h"

namespace {
constexpr int ReplyColumn = 50;
} // namespace

QString LogTimeText() {
    // The stored date-time text of now with the century left out of its four-digit year.
    QString text = FormatDateTimeText(QStringLiteral("Now"));
    return text.remove(6, 2);
}

QString LogLine(const QString& Text) {
    return LogTimeText() + QLatin1Char('\t') + Text;
}

QString PumpExchangeLine(const QString& Command, const QString& Reply, const QString& StatusFlag) {
    const QString reply = Reply.isEmpty() ? QStringLiteral("<empty>") : Reply;
    return LogLine(QStringLiteral("TX: ") + Command + QLatin1Char('\t') + QStringLiteral("RX: ") +
                   reply.leftJustified(ReplyColumn) + QLatin1Char('\t') + StatusFlag);
}
