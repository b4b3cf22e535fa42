#pragma once
// The detector on the far end of a pseudo-terminal. It answers every command of the detector's command table
// with a data line of its own ("hhhh,Lbb": the signal, a comma, the command's letter, a status byte), as the
// instrument answers inside its stream, reports the identity and firmware version it is set to, keeps what it
// was told (gain and mode, pump speeds, valves, lamp currents, filter factor) and streams data lines.
// The modes of TSimulator make it silent, late, talk garbage or drop the line.

#include "TSimulator.h"

#include <QElapsedTimer>

class TDetectorSim : public TSimulator {
    Q_OBJECT
public:
    // The detector models, each with the reply it gives to the identity queries.
    enum TModel { dmAA, dmVastrel, dmFennick, dmTobrin, dmMarwend };

    // A data line at the detector's 2400 Bd, 7 data bits and 2 stop bits: 9 characters of 10 bits each.
    static constexpr double RealLineIntervalMs = 9 * 10 * 1000.0 / 2400;

    explicit TDetectorSim(QObject* Parent = nullptr);

    void SetModel(TModel Value) { FModel = Value; }
    // The code a Fennick (0xE0 to 0xFF) or Marwend (0x60 to 0x69) detector answers to "?O"; 0: 0xE5 or 0x63.
    void SetModelCode(quint8 Value) { FModelCode = Value; }
    // 68 or 70; 0 leaves "?V" unanswered.
    void SetVersion(int Value) { FVersion = Value; }
    // Raw signal digits of the lines that answer commands.
    void SetSignal(quint16 Value) { FSignal = Value; }
    // Status byte of the port A line: bit 4 flame, bits 2 and 3 the gas flags.
    void SetPortAStatus(quint8 Value) { FPortAStatus = Value; }
    // Letter of the streamed data lines.
    void SetDataLetter(char Value) { FDataLetter = Value; }

    // What the detector was told.
    int GainModeByte() const { return FGainMode; }
    int PumpSpeedByte(int Pump) const { return Pump == 1 ? FPump1 : FPump2; }
    // Bit n set: valve n ("!Gn") is open.
    int ValveBits() const { return FValves; }
    int PrimaryByte() const { return FPrimary; }
    int BoostByte() const { return FBoost; }
    int FilterFactor() const { return FFilter; }

    // The data line "hhhh,Lbb" for a raw value, a letter and a status byte.
    static QByteArray DataLine(quint16 Raw, char Letter, quint8 Status);
    // Streams data lines of the raw values with the data letter and a zero status, IntervalMs apart (use
    // RealLineIntervalMs for the real pace; 0 writes as fast as the line takes them).
    void StreamValues(const QList<quint16>& Raw, int IntervalMs, bool Repeat = true);

    // When each command arrived, in milliseconds since the simulator was made (program time is not applied).
    QList<qint64> CommandTimes() const { return FTimes; }

    // A detector that does not know the model query, or is set to leave "?V" unanswered, answers nothing to it;
    // nor to a setting it cannot read.
    bool Answers(const QByteArray& Command) const override;

protected:
    void Received(const QByteArray& Command) override;

private:
    QByteArray Reply(char Letter, int Status) const;
    QByteArray Identify() const;
    int VersionByte() const;
    QByteArray Model() const;

    TModel FModel = dmTobrin;
    quint8 FModelCode = 0;
    int FVersion = 68;
    quint16 FSignal = 0x0100;
    quint8 FPortAStatus = 0;
    char FDataLetter = 'D';
    int FGainMode = 0;
    int FPump1 = 0;
    int FPump2 = 0;
    int FValves = 0;
    int FPrimary = 0;
    int FBoost = 0;
    int FFilter = 0;
    QElapsedTimer FClock;
    QList<qint64> FTimes;
};
