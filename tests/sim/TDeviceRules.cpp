/*
 * Puts the fault rules in front of the derived simulator's Normal(): Answer() consumes the first
 * matching rule, and Answers() reports that rule's effect without consuming it.
 */
#include "TDeviceRules.h"

TDeviceRulesSim::TDeviceRulesSim(const QByteArray& ErrorReply, QObject* Parent)
    : TSimulator(Parent), FErrorReply(ErrorReply) {}

void TDeviceRulesSim::Refuse(const QByteArray& Prefix, int Count) {
    FRules.append({Prefix, Count, true});
}

void TDeviceRulesSim::Ignore(const QByteArray& Prefix, int Count) {
    FRules.append({Prefix, Count, false});
}

QByteArray TDeviceRulesSim::Answer(const QByteArray& Command) {
    for (qsizetype i = 0; i < FRules.size(); ++i) {
        TRule& r = FRules[i];
        if (!Command.startsWith(r.Prefix))
            continue;
        const bool refuse = r.Refuse;
        // Example: Refuse("X", 2) drops to 1 on the first match and is removed on the second;
        // Always is never counted down.
        if (r.Count != Always && --r.Count <= 0)
            FRules.removeAt(i);
        return refuse ? FErrorReply : QByteArray();
    }
    return Normal(Command);
}

bool TDeviceRulesSim::Answers(const QByteArray& Command) const {
    for (const TRule& r : FRules)
        if (Command.startsWith(r.Prefix))
            return r.Refuse && TSimulator::Answers(Command);
    return TSimulator::Answers(Command);
}
