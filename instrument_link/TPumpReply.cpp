#include "TPumpReply.h"

// Characters are kept until MaxPumpReply, after which only Overflow is set; at "/" an over-long
// run is noise, otherwise a reply, and both reset for the next.
TPumpReplyStep DecodePumpChar(QString& Pending, bool& Overflow, char C) {
    TPumpReplyStep step;
    if (Pending.size() < MaxPumpReply)
        Pending.append(QLatin1Char(C));
    else
        Overflow = true;
    if (C != '/')
        return step;
    if (Overflow) {
        step.Kind = prNoise;
    } else {
        step.Kind = prReply;
        step.Reply = Pending;
        step.Error = IsPumpErrorReply(Pending);
    }
    Pending.clear();
    Overflow = false;
    return step;
}

bool IsPumpErrorReply(const QString& Reply) {
    return Reply.contains(QStringLiteral("Er"));
}
