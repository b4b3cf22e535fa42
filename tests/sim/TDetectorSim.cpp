/*
 * Plays the detector. The constructor fills the command table with prefix handlers that store a
 * setting and answer with a data line from Reply(), which carries the current signal and the
 * stored byte. Answers() must agree with the handlers on which commands get no line, because the
 * tests' clock relies on it. Received() stamps each command's arrival for CommandTimes().
 */
#include "TDetectorSim.h"

namespace {

// "3F" of "!B3F": the command's value in hexadecimal after its two opening characters; -1 when there is none.
int CommandValue(const QByteArray& Command) {
    // Example: "!B3F" gives 0x3F, that is 63; "!B" or "!BXY" fail the conversion and give -1,
    // which Reply() turns into no answer.
    bool ok = false;
    const int v = Command.mid(2).toInt(&ok, 16);
    return ok ? v : -1;
}

} // namespace

TDetectorSim::TDetectorSim(QObject* Parent) : TSimulator(Parent) {
    FClock.start();
    // The command table: each command and the line that answers it.
    AddPrefixHandler("!B", [this](const QByteArray& c) {
        FGainMode = CommandValue(c);
        return Reply('B', FGainMode);
    });
    AddPrefixHandler("!J", [this](const QByteArray& c) {
        FPump1 = CommandValue(c);
        return Reply('J', FPump1);
    });
    AddPrefixHandler("!K", [this](const QByteArray& c) {
        FPump2 = CommandValue(c);
        return Reply('K', FPump2);
    });
    AddPrefixHandler("!G", [this](const QByteArray& c) {
        // "!G1H" opens valve 1, "!G1L" closes it.
        if (c.size() != 4 || c[2] < '0' || c[2] > '3' || (c[3] != 'H' && c[3] != 'L'))
            return QByteArray();
        // Valve digits 0 to 3 select bits 0 to 3: "!G2H" sets 0x4, and the reply's status is the
        // whole valve mask.
        const int bit = 1 << (c[2] - '0');
        FValves = c[3] == 'H' ? (FValves | bit) : (FValves & ~bit);
        return Reply('G', FValves);
    });
    AddPrefixHandler("!L", [this](const QByteArray& c) {
        FPrimary = CommandValue(c);
        return Reply('L', FPrimary);
    });
    AddPrefixHandler("!M", [this](const QByteArray& c) {
        FBoost = CommandValue(c);
        return Reply('M', FBoost);
    });
    AddPrefixHandler("*F", [this](const QByteArray& c) {
        FFilter = CommandValue(c);
        return Reply('F', FFilter);
    });
    AddPrefixHandler("?I", [this](const QByteArray&) { return Identify(); });
    AddPrefixHandler("?O", [this](const QByteArray&) { return Model(); });
    // The version travels as its two decimal digits: "V68".
    AddPrefixHandler("?V", [this](const QByteArray&) { return FVersion ? Reply('V', VersionByte()) : QByteArray(); });
    // The reset detector greets with its version line.
    AddPrefixHandler("!Z", [this](const QByteArray&) { return Reply('V', VersionByte()); });
    // The queries "?K" and "?J" read back the bytes stored by "!L" and "!M", not the pump speeds.
    AddPrefixHandler("?K", [this](const QByteArray&) { return Reply('K', FPrimary); });
    AddPrefixHandler("?J", [this](const QByteArray&) { return Reply('J', FBoost); });
    AddPrefixHandler("?A", [this](const QByteArray&) { return Reply('A', FPortAStatus); });
}

// Example: Raw 0x0100, Letter 'B' and Status 0x3F give "0100,B3F"; the hex digits are upper case
// and padded to four and two.
QByteArray TDetectorSim::DataLine(quint16 Raw, char Letter, quint8 Status) {
    return QByteArray::number(Raw, 16).toUpper().rightJustified(4, '0') + ',' + Letter +
           QByteArray::number(Status, 16).toUpper().rightJustified(2, '0');
}

// A negative status, from an unreadable command value, means no reply; otherwise only the low byte
// is sent, so 0x1FF shows as "FF".
QByteArray TDetectorSim::Reply(char Letter, int Status) const {
    if (Status < 0)
        return QByteArray();
    return DataLine(FSignal, Letter, static_cast<quint8>(Status & 0xFF));
}

int TDetectorSim::VersionByte() const {
    // Packs the decimal version so its hex digits read as the decimal ones: 68 gives 6 * 16 + 8 =
    // 0x68, which shows as "68".
    return FVersion / 10 * 16 + FVersion % 10;
}

QByteArray TDetectorSim::Identify() const {
    switch (FModel) {
    case dmAA:
        return Reply('I', 0x50);
    case dmVastrel:
        return Reply('I', 0x00);
    case dmFennick:
    case dmTobrin:
    case dmMarwend:
        // These models fall through to the 0xF0 reply below.
        break;
    }
    return Reply('I', 0xF0);
}

bool TDetectorSim::Answers(const QByteArray& Command) const {
    if (Command.startsWith("?O") && Model().isEmpty())
        return false;
    if (Command.startsWith("?V") && !FVersion)
        return false;
    // A setting whose value is no hexadecimal number, or a valve command of another form, gets no line.
    for (const char* setting : {"!B", "!J", "!K", "!L", "!M", "*F"})
        if (Command.startsWith(setting) && CommandValue(Command) < 0)
            return false;
    // Mirrors the "!G" handler's check, which returns an empty reply for the same forms.
    if (Command.startsWith("!G") &&
        (Command.size() != 4 || Command[2] < '0' || Command[2] > '3' || (Command[3] != 'H' && Command[3] != 'L')))
        return false;
    // Everything else, the query handlers included, falls back to the mode and table check.
    return TSimulator::Answers(Command);
}

QByteArray TDetectorSim::Model() const {
    // A Tobrin does not know the model query.
    if (FModel == dmFennick)
        return Reply('O', FModelCode ? FModelCode : 0xE5);
    if (FModel == dmMarwend)
        return Reply('O', FModelCode ? FModelCode : 0x63);
    return QByteArray();
}

void TDetectorSim::StreamValues(const QList<quint16>& Raw, int IntervalMs, bool Repeat) {
    QList<QByteArray> lines;
    for (const quint16 v : Raw)
        lines.append(DataLine(v, FDataLetter, 0));
    StartStream(lines, IntervalMs, Repeat);
}

void TDetectorSim::Received(const QByteArray& Command) {
    Q_UNUSED(Command);
    FTimes.append(FClock.elapsed());
}
