#pragma once
// Faults an instrument simulator can be told to show for some commands only: refuse them (the device's error
// reply) or stay silent, for the next n commands that begin with a prefix, or for all of them.

#include "TSimulator.h"

#include <QByteArray>
#include <QList>

class TDeviceRulesSim : public TSimulator {
    Q_OBJECT
public:
    static constexpr int Always = -1;

    explicit TDeviceRulesSim(const QByteArray& ErrorReply, QObject* Parent = nullptr);

    // The next Count commands that begin with Prefix (every one with Always) get the error reply / no reply.
    void Refuse(const QByteArray& Prefix, int Count = Always);
    void Ignore(const QByteArray& Prefix, int Count = Always);
    void ClearRules() { FRules.clear(); }

    QByteArray ErrorReply() const { return FErrorReply; }

    // A command a rule ignores is not answered; one it refuses is, with the error reply.
    bool Answers(const QByteArray& Command) const override;

protected:
    // The reply of a device in working order; the rules come first.
    virtual QByteArray Normal(const QByteArray& Command) = 0;
    QByteArray Answer(const QByteArray& Command) final;

private:
    struct TRule {
        QByteArray Prefix;
        int Count;
        bool Refuse;
    };
    QByteArray FErrorReply;
    QList<TRule> FRules;
};
