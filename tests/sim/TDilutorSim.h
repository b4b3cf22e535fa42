#pragma once
// A syringe dilutor on a line of its own (model 4). Commands begin with "/1" and end with "R" (or are the
// terminate command "/1T"); the answer is "/0" and the status character: "`" idle, "@" busy. Refused
// commands get "/0" with the error status "b" (see TDeviceRulesSim).

#include "TDeviceRules.h"

class TDilutorSim : public TDeviceRulesSim {
    Q_OBJECT
public:
    explicit TDilutorSim(QObject* Parent = nullptr);

    // The syringe reports busy to this many further status queries ("/1QR").
    void SetBusy(int Queries) { FBusy = Queries; }
    // A busy syringe's status is no answer to a wait for the idle one; what is no dilutor command gets nothing.
    bool Answers(const QByteArray& Command) const override;

protected:
    QByteArray Normal(const QByteArray& Command) override;

private:
    int FBusy = 0;
};
