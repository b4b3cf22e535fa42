/*
 * Answers "/1" commands with the idle status, and "/1QR" with busy while the busy count lasts,
 * taking one off per query.
 */
#include "TDilutorSim.h"

TDilutorSim::TDilutorSim(QObject* Parent) : TDeviceRulesSim("/0b", Parent) {}

QByteArray TDilutorSim::Normal(const QByteArray& Command) {
    if (!Command.startsWith("/1"))
        return {};
    if (Command == "/1QR" && FBusy > 0) {
        --FBusy;
        return "/0@";
    }
    return "/0`";
}

bool TDilutorSim::Answers(const QByteArray& Command) const {
    return Command.startsWith("/1") && !(Command == "/1QR" && FBusy > 0) && TDeviceRulesSim::Answers(Command);
}
