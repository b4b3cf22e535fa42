/*
 * Answers commands the rules let through: from "LOAD-1" every line is stored in the programme and
 * prompted ">", until "END" closes it with "OK:".
 */
#include "TCetacSim.h"

TCetacSim::TCetacSim(QObject* Parent) : TDeviceRulesSim("ERROR:", Parent) {}

QByteArray TCetacSim::Normal(const QByteArray& Command) {
    if (Command == "LOAD-1") {
        FLoading = true;
        FProgramme = {Command};
        return ">";
    }
    if (FLoading) {
        FProgramme.append(Command);
        if (Command == "END") {
            FLoading = false;
            return "OK:";
        }
        return ">";
    }
    if (Command == "\\VER")
        return FDilutor ? "Cetac ASX-520 with dilutor" : "Error: no dilutor";
    return "OK:";
}
