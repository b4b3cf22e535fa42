#pragma once
// The own autosampler models (73100, 73110, 73120): arm and probe moves, the reset run, rack layout, the
// model's relays, the 73110's wash pump, and a syringe dilutor of models 1 to 3 on the same line. Every
// command is answered "OK" ("ERR" when refused, see TDeviceRulesSim); a relay the model lacks, or a wash pump
// start on a model without one, is answered "ERR".

#include "TDeviceRules.h"

class TAutosamplerSim : public TDeviceRulesSim {
    Q_OBJECT
public:
    enum TModel { m73100, m73110, m73120 };

    explicit TAutosamplerSim(TModel Model, QObject* Parent = nullptr);

    TModel Model() const { return FModel; }
    // Relay states as the device holds them, 'a' first.
    QByteArray Relays() const { return FRelays; }
    // The syringe reports busy to this many further status queries.
    void SetSyringeBusy(int Queries) { FSyringeBusy = Queries; }
    // A busy syringe's status is no answer to a wait for the idle one.
    bool Answers(const QByteArray& Command) const override;

protected:
    QByteArray Normal(const QByteArray& Command) override;

private:
    TModel FModel;
    QByteArray FRelays;
    int FSyringeBusy = 0;
};
