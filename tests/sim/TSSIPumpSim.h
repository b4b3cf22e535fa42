#pragma once
// An SSI pump on the far end of a pseudo-terminal: isocratic (commands without a terminator, told apart by their
// letters and the digits each takes) or binary gradient (each command ends with a line feed). Commands are
// acknowledged with "OK/", pressure queries answered "OK,pppp/", fault queries "OK,a,b,c/" (b is 1 while the
// pump has a fault), the gradient reset with the pump's name, and anything unknown, or everything while the
// pump refuses, with "Er/". The modes of TSimulator make it silent, late, talk garbage or drop the line.

#include "TSimulator.h"

class TSSIPumpSim : public TSimulator {
    Q_OBJECT
public:
    explicit TSSIPumpSim(bool Gradient = false, QObject* Parent = nullptr);

    void SetGradient(bool Value);
    bool Gradient() const { return FGradient; }
    void SetPressure(int Psi) { FPressure = Psi; }
    void SetFault(bool Value) { FFault = Value; }
    // Every command and query is answered "Er/".
    void SetRefuse(bool Value) { FRefuse = Value; }
    // A gradient pump answers its reset "z" with its name, which holds "SSI".
    void SetName(const QByteArray& Value) { FName = Value; }

protected:
    qsizetype CommandLength(const QByteArray& Pending) const override;
    QByteArray Answer(const QByteArray& Command) override;

private:
    bool FGradient = false;
    int FPressure = 1234;
    bool FFault = false;
    bool FRefuse = false;
    QByteArray FName = "SSI Binary Pump";
};
