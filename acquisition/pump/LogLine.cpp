/*
 * Builds the log window's lines as a timestamp, a tab and the text; a pump exchange becomes its TX
 * command, its RX reply and the status word, with any failure put in front.
 */
#include "LogLine.h"

#include "TUserLocale.h"

namespace {
constexpr int ReplyColumn = 50;
} // namespace

QString LogTimeText() {
    return LocaleDateTimeText(QDateTime::currentDateTime(), QStringLiteral("MM/dd/yy HH:mm:ss"));
}

QString LogLine(const QString& Text) {
    return LogTimeText() + QLatin1Char('\t') + Text;
}

QString PumpExchangeLine(const QString& Command, const QString& Reply, const QString& StatusFlag,
                         const QString& Failure) {
    // leftJustified pads the reply but never cuts it, so a reply longer than 50 characters pushes
    // the status word out of line.
    const QString reply = Reply.isEmpty() ? QStringLiteral("<empty>") : Reply;
    return LogLine((Failure.isEmpty() ? QString() : Failure + QStringLiteral(": ")) + QStringLiteral("TX: ") + Command +
                   QLatin1Char('\t') + QStringLiteral("RX: ") + reply.leftJustified(ReplyColumn) + QLatin1Char('\t') +
                   StatusFlag);
}
