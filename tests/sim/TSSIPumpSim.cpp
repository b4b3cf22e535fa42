#include "TSSIPumpSim.h"

#include <array>
#include <cctype>

namespace {

// The isocratic pump's commands: two letters, then a fixed number of digits. "#" alone clears the pump's
// buffers.
struct TIsocraticCommand {
    const char* Letters;
    int Digits;
};
constexpr std::array<TIsocraticCommand, 10> IsocraticCommands{{
    {"PR", 0}, // pressure
    {"RF", 0}, // fault state
    {"RU", 0},
    {"ST", 0},
    {"SF", 0},
    {"CC", 0},
    {"ID", 0},
    {"FL", 3}, // flow, 0.01 mL/min
    {"UP", 4}, // upper pressure limit, psi
    {"LP", 4}, // lower pressure limit, psi
}};

// The gradient pump's commands (each ends with a line feed): queries and the reset; every other known command
// starts with one of these letters and is acknowledged.
constexpr const char* GradientPressure = "b";
constexpr const char* GradientFault = "f";
constexpr const char* GradientReset = "z";
constexpr const char* GradientCommands = "sScT";

const TIsocraticCommand* FindIsocratic(const QByteArray& Letters) {
    for (const TIsocraticCommand& c : IsocraticCommands)
        if (Letters == c.Letters)
            return &c;
    return nullptr;
}

} // namespace

TSSIPumpSim::TSSIPumpSim(bool Gradient, QObject* Parent) : TSimulator(Parent) {
    SetReplyTerminator(QByteArray());
    SetGradient(Gradient);
}

void TSSIPumpSim::SetGradient(bool Value) {
    FGradient = Value;
    SetCommandTerminator(Value ? QByteArray("\n") : QByteArray());
}

qsizetype TSSIPumpSim::CommandLength(const QByteArray& Pending) const {
    if (FGradient)
        return TSimulator::CommandLength(Pending);
    if (Pending.isEmpty())
        return 0;
    // Anything but a letter stands alone ("#", noise).
    if (!std::isalpha(static_cast<unsigned char>(Pending[0])))
        return 1;
    if (Pending.size() < 2)
        return 0;
    const TIsocraticCommand* c = FindIsocratic(Pending.left(2));
    const qsizetype length = 2 + (c ? c->Digits : 0);
    return Pending.size() >= length ? length : 0;
}

QByteArray TSSIPumpSim::Answer(const QByteArray& Command) {
    if (FRefuse)
        return "Er/";
    const QByteArray pressure = "OK," + QByteArray::number(FPressure).rightJustified(4, '0') + "/";
    const QByteArray fault = FFault ? QByteArray("OK,0,1,0/") : QByteArray("OK,0,0,0/");
    if (FGradient) {
        if (Command == GradientPressure)
            return pressure;
        if (Command == GradientFault)
            return fault;
        if (Command == GradientReset)
            return FName + "/";
        if (!Command.isEmpty() && QByteArray(GradientCommands).contains(Command[0]))
            return "OK/";
        return "Er/";
    }
    if (Command == "#")
        return "OK/";
    const TIsocraticCommand* c = FindIsocratic(Command.left(2));
    if (!c)
        return "Er/";
    if (Command == "PR")
        return pressure;
    if (Command == "RF")
        return fault;
    return "OK/";
}
