#pragma once
// A CETAC autosampler: moves ("HOME", "RINSE", "STD=", "TRAY=", "TUBE=", "ABS="), probe ("UP", "DOWN="),
// dilution range ("STORE", "FROM-", "TO-"), version query, and the stored dilution programme: every line
// between "LOAD-1" and "END" is answered with the prompt ">". Commands are answered "OK:", refused ones
// "ERROR:" (see TDeviceRulesSim).

#include "TDeviceRules.h"

class TCetacSim : public TDeviceRulesSim {
    Q_OBJECT
public:
    explicit TCetacSim(QObject* Parent = nullptr);

    // Whether a dilutor answers the version query.
    void SetDilutorFitted(bool Value) { FDilutor = Value; }
    // Lines of the last stored programme, "LOAD-1" to "END".
    QList<QByteArray> Programme() const { return FProgramme; }

protected:
    QByteArray Normal(const QByteArray& Command) override;

private:
    bool FDilutor = true;
    bool FLoading = false;
    QList<QByteArray> FProgramme;
};
