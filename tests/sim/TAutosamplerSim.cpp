/*
 * Simulates an autosampler for tests by turning each command into its reply text. Relay state
 * lives in a string with one '0'/'1' character per relay: three relays for m73110 and four for the
 * other models. A syringe busy counter makes "syringe_wait" answer BUSY a set number of times.
 * Answers() checks that same counter, so while it is above zero a wait counts as unanswered.
 */
#include "TAutosamplerSim.h"

namespace {

// Commands the syringe dilutor echoes before its answer.
const QByteArray SyringePrefix = "syringe_";

} // namespace

TAutosamplerSim::TAutosamplerSim(TModel Model, QObject* Parent)
    : TDeviceRulesSim("ERR", Parent), FModel(Model), FRelays(Model == m73110 ? "000" : "0000") {}

QByteArray TAutosamplerSim::Normal(const QByteArray& Command) {
    if (Command == "reset")
        return "OK\rOK"; // the command taken, then the end of the arm's reset run
    if (Command.startsWith("relay_write(")) {
        // relay_write(x,v)
        if (Command.size() != 16 || Command.at(13) != ',' || Command.at(15) != ')')
            return ErrorReply();
        // The letter sits at index 12, right after the 12-character "relay_write(". For example,
        // "relay_write(b,1)" gives relay 1 and sets the second character to '1'. On m73110 the
        // letter 'd' gives 3, which is not below the size 3, so it is refused.
        const int relay = Command.at(12) - 'a';
        const char value = Command.at(14);
        if (relay < 0 || relay >= FRelays.size() || (value != '0' && value != '1'))
            return ErrorReply();
        FRelays[relay] = value;
        return "OK";
    }
    if (Command == "relay_read")
        return FRelays + "\rOK";
    if (Command.startsWith("pump_start("))
        return FModel == m73110 ? "OK" : ErrorReply();
    if (Command.startsWith(SyringePrefix)) {
        if (Command == "syringe_wait" && FSyringeBusy > 0) {
            --FSyringeBusy;
            // The reply echoes the command, as the dilutor does, before its status. Each busy
            // reply uses up one count.
            return Command + "\rBUSY";
        }
        return Command + "\rOK";
    }
    return "OK";
}

bool TAutosamplerSim::Answers(const QByteArray& Command) const {
    return !(Command == "syringe_wait" && FSyringeBusy > 0) && TDeviceRulesSim::Answers(Command);
}
