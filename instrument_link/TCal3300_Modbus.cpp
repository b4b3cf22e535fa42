// TCal3300: the Modbus requests and their outcomes, the keypad lock, the locked write and the set-up.

#include "TCal3300.h"
#include "TCal3300_Registers.h"
#include "TGuarded.h"
#include "TWait.h"

#include <QModbusDataUnit>
#include <QModbusReply>
#include <QModbusRtuSerialClient>
#include <QPointer>
#include <QTimer>

using namespace Cal3300;

namespace {

// Modbus RTU check sum: CRC-16, polynomial 0xA001 reflected, start 0xFFFF, sent low byte first.
quint16 Crc16(const QByteArray& Bytes) {
    quint16 crc = 0xFFFF;
    for (const char c : Bytes) {
        // Each byte is taken as unsigned, so bytes above 0x7F do not spread sign bits into the
        // CRC.
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

} // namespace

// The RTU frame as it travels on the line: address, function code, data, check sum.
QByteArray TCal3300::Frame(quint8 FunctionCode, const QByteArray& Data) const {
    // The frame is built only for the TX and RX lines passed to DoUpdate. For a single register
    // write it is 8 bytes: the address, code 6, four data bytes, then the check sum.
    QByteArray frame;
    // FAddress goes in as one byte; the menu steps keep it within 1..247.
    frame.append(static_cast<char>(FAddress));
    frame.append(static_cast<char>(FunctionCode));
    frame.append(Data);
    const quint16 crc = Crc16(frame);
    frame.append(static_cast<char>(crc & 0xFF));
    frame.append(static_cast<char>(crc >> 8));
    return frame;
}

quint64 TCal3300::SendWrite(quint16 Register, quint16 Value) {
    // The serial rises even when nothing is sent. In that case 0 is returned, and SecurityWrite
    // never sees 0 acknowledged.
    const quint64 serial = ++FWriteSerial;
    const QModbusRequest request(QModbusRequest::WriteSingleRegister, Register, Value);
    QModbusReply* reply = Connected() ? FClient->sendRawRequest(request, FAddress) : nullptr;
    if (!reply)
        return 0;
    DoUpdate(Frame(QModbusRequest::WriteSingleRegister, request.data()), QStringLiteral("TX: "));
    // A reply that has already finished is handled here at once. Otherwise it is handled on its
    // finished signal, and the this context drops that connection if the instrument is destroyed
    // first.
    if (reply->isFinished()) {
        ClientSingleRegisterWrite(reply, serial, Register, Value);
        reply->deleteLater();
    } else {
        connect(reply, &QModbusReply::finished, this, [this, reply, serial, Register, Value] {
            // Deletion is only queued, so the reply stays valid through the handler that follows.
            reply->deleteLater();
            Guarded([&] { ClientSingleRegisterWrite(reply, serial, Register, Value); });
        });
    }
    return serial;
}

void TCal3300::SendCoil(quint16 Coil, bool On) {
    // Modbus single-coil writes use 0xFF00 for on and 0x0000 for off. The reply is deleted without
    // being checked, and nothing is logged.
    const QModbusRequest request(QModbusRequest::WriteSingleCoil, Coil, quint16(On ? 0xFF00 : 0x0000));
    if (QModbusReply* reply = Connected() ? FClient->sendRawRequest(request, FAddress) : nullptr) {
        if (reply->isFinished())
            reply->deleteLater();
        else
            connect(reply, &QModbusReply::finished, reply, &QObject::deleteLater);
    }
}

void TCal3300::SendRead(quint16 Register) {
    QModbusReply* reply =
        Connected()
            ? FClient->sendReadRequest(QModbusDataUnit(QModbusDataUnit::HoldingRegisters, Register, 1), FAddress)
            : nullptr;
    if (!reply)
        return;
    // The step serial is taken at send time, so the handler sees the step the request belongs to
    // even if the answer arrives after the step moved on.
    const quint64 step = FStepSerial;
    if (reply->isFinished()) {
        ClientHoldingRegistersRead(reply, Register, step);
        reply->deleteLater();
    } else {
        connect(reply, &QModbusReply::finished, this, [this, reply, Register, step] {
            reply->deleteLater();
            Guarded([&] { ClientHoldingRegistersRead(reply, Register, step); });
        });
    }
}

void TCal3300::ClientSingleRegisterWrite(QModbusReply* Reply, quint64 Serial, quint16 Register, quint16 Value) {
    // A failed write, or a reply with another function code, is dropped without a log line.
    if (Reply->error() != QModbusDevice::NoError)
        return;
    const QModbusResponse response = Reply->rawResult();
    if (response.functionCode() != QModbusResponse::WriteSingleRegister)
        return;
    DoUpdate(Frame(response.functionCode(), response.data()), QStringLiteral("RX: "));
    // reg and value start as the sent register and value; decodeData fills them from the
    // controller's echo.
    quint16 reg = Register, value = Value;
    response.decodeData(&reg, &value);
    if (reg == rgSecurity || reg == rgLockConfirm || reg == rgUnlockConfirm) {
        // Only the write that a lock step is waiting for counts; a late answer to an attempt that was already
        // given up must not pass the next one.
        if (FAwaitedAcks.contains(Serial)) {
            // SecurityWrite removes the serial from FAcknowledged after its pause; SecurityAck
            // only mirrors the latest echo.
            FAcknowledged.insert(Serial);
            SecurityAck = true;
        }
    } else if (reg == rgAutoTune && value == AutoTuneStop && tuneStarted) {
        tuneStarted = false;
        tunning = false;
        TuneSet = false;
        tuneCounter = 0;
        tuneEnd = true;
        CheckTimer->stop();
        SendRead(rgBand);
    }
}

void TCal3300::ClientHoldingRegistersRead(QModbusReply* Reply, quint16 StartReg, quint64 Step) {
    // Any answer, even an error, marks the link as active.
    StillActive = true;
    if (Reply->error() == QModbusDevice::TimeoutError) {
        // Consecutive timeouts count up and error 2 comes on the (MaxUnansweredReads + 2)th. With
        // a maximum of 3, the counter reaches 4 after four timeouts, the fifth raises the error,
        // and counting restarts.
        if (relpyErrCounter > MaxUnansweredReads) {
            relpyErrCounter = 0;
            RaiseError(Error2);
        } else {
            ++relpyErrCounter;
        }
        return;
    }
    // Other errors are ignored and leave the timeout count as it is.
    if (Reply->error() != QModbusDevice::NoError)
        return;
    const QModbusDataUnit unit = Reply->result();
    if (unit.valueCount() < 1)
        return;
    relpyErrCounter = 0;
    const quint16 v = unit.value(0);
    switch (StartReg) {
    case rgProcessValue:
        TemperatureRead(v, Step);
        break;
    case rgSetPoint:
        // The set point register holds tenths: 235 shows as " 23.5".
        ShowText(QString::asprintf("%5.1f", v / 10.0));
        break;
    case rgBand:
    case rgIntt:
    case rgDert:
    case rgCyct: {
        // Tune results are taken only for tune type 1 (into the SP1 record) or 2 (into the SP2
        // record); any other type ends the chain here.
        if (tuneType != 1 && tuneType != 2)
            break;
        TTuneRec& rec = tuneType == 1 ? Sp1TuneVals : Sp2TuneVals;
        // The fields must be in TuneRegisters order. Each answer stores its field and requests the
        // next register; the last one (Cyct) arms the cool-down timer instead.
        qint32* fields[4] = {&rec.Band, &rec.Intt, &rec.Dert, &rec.Cyct};
        for (int i = 0; i < 4; ++i) {
            if (TuneRegisters[i] != StartReg)
                continue;
            *fields[i] = v;
            if (i < 3)
                SendRead(TuneRegisters[i + 1]);
            else
                ArmTicks(CoolDownTimer, PollTicks);
        }
        break;
    }
    case rgFlags:
        // FFlags keeps the whole register for ReleaseLock's high byte, tempByte is the low byte it
        // sets a bit in, and InitSetpoint tells it the read arrived.
        FFlags = v;
        tempByte = static_cast<quint8>(v & 0xFF);
        InitSetpoint = true;
        break;
    default:
        break;
    }
}

// Keypad lock

bool TCal3300::SecurityWrite(quint16 Register, quint16 Value) {
    QPointer<TCal3300> self(this);
    // SecurityAck is cleared before and after, so it reflects only this attempt.
    SecurityAck = false;
    const quint64 serial = SendWrite(Register, Value);
    if (serial)
        FAwaitedAcks.insert(serial);
    const bool alive = Pause(WritePauseMs);
    // The object may be gone when Pause returns false, so members are not touched then.
    if (!alive)
        return false;
    // After the pause the serial is no longer awaited, and remove reports whether its echo arrived
    // within the pause.
    FAwaitedAcks.remove(serial);
    const bool acknowledged = FAcknowledged.remove(serial);
    SecurityAck = false;
    return acknowledged;
}

bool TCal3300::LockKeypad() {
    QPointer<TCal3300> self(this);
    // The confirm register is written only after the security code was acknowledged.
    if (!SecurityWrite(rgSecurity, SecurityLock) || !self)
        return false;
    return SecurityWrite(rgLockConfirm, 0);
}

bool TCal3300::UnlockKeypad() {
    QPointer<TCal3300> self(this);
    if (!SecurityWrite(rgSecurity, SecurityUnlock) || !self)
        return false;
    return SecurityWrite(rgUnlockConfirm, 0);
}

// Up to 16 attempts; retryCounter counts the failed ones. False when all failed or the link went away.
bool TCal3300::LockWithRetries() {
    return KeypadWithRetries(&TCal3300::LockKeypad, QString());
}

bool TCal3300::UnlockWithRetries() {
    return KeypadWithRetries(&TCal3300::UnlockKeypad, QStringLiteral("UNLO"));
}

// RetryText, when not empty, is shown again before each further attempt.
bool TCal3300::KeypadWithRetries(bool (TCal3300::*Attempt)(), const QString& RetryText) {
    QPointer<TCal3300> self(this);
    for (;;) {
        const bool ok = (this->*Attempt)();
        if (!self)
            return false;
        if (ok)
            return true;
        // retryCounter is not reset here. Callers set it to 0 first, which gives exactly
        // MaxLockAttempts attempts.
        if (++retryCounter >= MaxLockAttempts)
            return false;
        // With an empty text the display keeps what it shows between attempts.
        if (!RetryText.isEmpty())
            ShowText(RetryText);
    }
}

// Returns false only when the object was destroyed; the lock outcome comes back in Locked. Callers
// return at once on false.
bool TCal3300::LockBeforeWrites(bool& Locked) {
    ShowText(QStringLiteral("LOCK"));
    SetGauge(10);
    retryCounter = 0;
    QPointer<TCal3300> self(this);
    Locked = LockWithRetries();
    return !self.isNull();
}

bool TCal3300::UnlockAfterWrites(bool& Unlocked) {
    // A write pause runs before the unlock, with the same meaning of false.
    if (!Pause(WritePauseMs))
        return false;
    SetGauge(80);
    QPointer<TCal3300> self(this);
    Unlocked = UnlockWithRetries();
    if (!self)
        return false;
    // The gauge 85 and "UNLO" are shown only on success; on failure the caller raises its error.
    if (Unlocked) {
        retryCounter = 0;
        ShowText(QStringLiteral("UNLO"));
        SetGauge(85);
    }
    return true;
}

bool TCal3300::WriteRegisterStep(quint16 Register, quint16 Value, int Progress) {
    // Whether the write was sent or echoed is not checked; only the pause decides the result.
    SendWrite(Register, Value);
    if (!Pause(WritePauseMs))
        return false;
    SetGauge(Progress);
    return true;
}

bool TCal3300::WriteTuneValues(const TTuneRec& Values, int Progress) {
    const qint32 values[4] = {Values.Band, Values.Intt, Values.Dert, Values.Cyct};
    // Each value is truncated to 16 bits, and all four writes show the same gauge value.
    for (int i = 0; i < 4; ++i)
        if (!WriteRegisterStep(TuneRegisters[i], static_cast<quint16>(values[i]), Progress))
            return false;
    return true;
}

float TCal3300::TuneTarget() const {
    // Type 1 aims at the applied set point and type 2 at setPoint2; any other type gives 0.
    return tuneType == 1 ? FSetPoint : tuneType == 2 ? setPoint2 : 0.0f;
}

// The only way the link changes the controller's set point: the keypad is locked around the writes, and the
// controller gets the tune values and ramp that belong to the step with it.
bool TCal3300::WriteRegisterLocked(quint16 Reg, quint16 Value) {
    QPointer<TCal3300> self(this);
    const TWaitState underway = WriteUnderway();
    retryCounter = 0;
    SetSelectEnabled(false);
    // Polling stops so that readings do not interleave with the writes. It is rearmed only when
    // everything succeeds.
    CheckTimer->stop();
    ShowText(QStringLiteral("LOCK"));
    SetGauge(10);

    bool ok = LockWithRetries();
    if (!self)
        return false;
    if (ok) {
        SetGauge(35);
        retryCounter = 0;
        // Each step returns false only when the link went away during its pause.
        auto steps = [&]() -> bool {
            // Before the requested register, these run in order: the sequence step's tune values
            // and ramp, a one-time SP2 initialisation, tune preparation, and a tune end.
            if (SequenceStarted) {
                // An SP2 step gets the SP2 tune values with the ramp switch off. An SP1 step gets
                // the SP1 values and the ramp rate, and the switch on only when FRampOn.
                if (sp2Set) {
                    if (!WriteTuneValues(Sp2TuneVals, 45) || !WriteRegisterStep(rgRampSwitch, 0, 45))
                        return false;
                } else {
                    if (!WriteTuneValues(Sp1TuneVals, 45) ||
                        !WriteRegisterStep(rgRampRate, static_cast<quint16>(FRampRate), 45))
                        return false;
                    if (FRampOn && !WriteRegisterStep(rgRampSwitch, 1, 55))
                        return false;
                }
            }
            if (preInit) {
                preInit = false;
                if (!WriteTuneValues(Sp2TuneVals, 45) || !WriteRegisterStep(rgRampSwitch, 0, 45))
                    return false;
            }
            // Before a tune starts, band 1 and cycle 20 are written while tuneType reads 0; it
            // gets its value back afterwards.
            if (tunning && !tuneStarted) {
                const int type = tuneType;
                tuneType = 0;
                const bool alive = WriteRegisterStep(rgBand, 1, 45) && WriteRegisterStep(rgCyct, 20, 45);
                if (!alive)
                    return false;
                tuneType = type;
            }
            // tuneEnd is consumed here with an auto-tune stop and the SP2 tune values; tuneType is
            // left at 0.
            if (tuneEnd) {
                tuneEnd = false;
                tuneType = 0;
                if (!WriteRegisterStep(rgAutoTune, AutoTuneStop, 45) || !WriteTuneValues(Sp2TuneVals, 45))
                    return false;
            }
            if (!WriteRegisterStep(Reg, Value, 65))
                return false;
            // Auto-tune starts only once the measured temperature reaches the tune type's target.
            // Until then, each later locked write checks again while tunning is set and
            // tuneStarted is not.
            if (tunning && !tuneStarted && temperature >= TuneTarget()) {
                if (!WriteRegisterStep(rgAutoTune, AutoTuneStart, 75))
                    return false;
                TuneSet = true;
            }
            return true;
        };
        if (!steps())
            return false;

        ShowText(QStringLiteral("UNLO"));
        ok = UnlockWithRetries();
        if (!self)
            return false;
        if (ok) {
            SetGauge(75);
            retryCounter = 0;
            if (!Pause(WritePauseMs))
                return false;
            // The set point is read back after the unlock, and the read handler shows it.
            SendRead(rgSetPoint);
            SetGauge(95);
            if (!Pause(WritePauseMs))
                return false;
            SetGauge(100);
            ArmTicks(CheckTimer, PollTicks);
            SendRead(rgProcessValue);
            SetGauge(0);
            SetSelectEnabled(true);
            return true;
        }
    }
    // Error1 follows a lock or unlock that failed all its attempts.
    RaiseError(Error1);
    SetGauge(0);
    SetSelectEnabled(true);
    return false;
}

bool TCal3300::WriteSetupLevel(int Level) {
    // Level counts from 1; SetParameters passes 1 to 3.
    const TSetupLevel& level = SetupLevels[Level - 1];
    ShowText(QString::fromLatin1(level.Name));
    for (int i = 0; i < level.Count; ++i) {
        const TSetupWrite& w = level.Writes[i];
        // The SetupMaxSP1Tenths marker becomes MaxSP1 in tenths: a MaxSP1 of 300 sends 3000.
        const int value = w.Value == SetupMaxSP1Tenths ? MaxSP1 * 10 : w.Value;
        if (!WriteRegisterStep(w.Register, static_cast<quint16>(value), w.Progress))
            return false;
    }
    if (Level == 3) {
        SendCoil(SetupCoil, true);
        if (!Pause(WritePauseMs))
            return false;
    }
    // An EndProgress of 0 leaves the gauge where the last write put it.
    if (level.EndProgress)
        SetGauge(level.EndProgress);
    return true;
}

void TCal3300::SetParameters() {
    QPointer<TCal3300> self(this);
    const TWaitState underway = WriteUnderway();
    // With tuneType 0, the read handler ignores answers from tune registers during the set-up.
    tuneType = 0;
    SetSelectEnabled(false);
    CheckTimer->stop();
    bool ok = false;
    if (!LockBeforeWrites(ok))
        return;
    if (ok) {
        // A false from any level means the link went away during a pause, so nothing more is done.
        for (int level = 1; level <= 3; ++level)
            if (!WriteSetupLevel(level))
                return;
        if (!UnlockAfterWrites(ok))
            return;
        if (ok) {
            SendRead(rgSetPoint);
            if (!Pause(200))
                return;
            SendRead(rgProcessValue);
            ArmTicks(CheckTimer, PollTicks);
            SetGauge(90);
            SetGauge(95);
            if (!Pause(2000))
                return;
            const bool released = ReleaseLock();
            if (!self)
                return;
            // Error4 comes when ReleaseLock returns false, e.g. when the flags read did not set
            // InitSetpoint within its second.
            if (released) {
                SetGauge(100);
            } else {
                RaiseError(Error4);
            }
            SetGauge(0);
        }
    }
    // Error3 follows a lock or unlock that failed every attempt.
    if (!ok)
        RaiseError(Error3);
    SetSelectEnabled(true);
}

bool TCal3300::ReleaseLock() {
    ShowText(QStringLiteral("PARK"));
    // The flags read gets 1 s; InitSetpoint, set by the read handler, shows that it arrived.
    SendRead(rgFlags);
    if (!Pause(1000) || !InitSetpoint)
        return false;
    // Example: FFlags 0x12AB gives tempByte 0xAB, which gets the release bit, and 0x12 goes back
    // as the high byte.
    tempByte |= FlagsReleaseBit;
    // The register's high byte holds other settings: it goes back as it was read.
    const quint16 flags = static_cast<quint16>((FFlags & 0xFF00) | tempByte);
    QPointer<TCal3300> self(this);
    // This runs the whole locked write, including any sequence steps it adds; the return value
    // below depends only on the object surviving the pause.
    WriteRegisterLocked(rgFlags, flags);
    if (!self || !Pause(WritePauseMs))
        return false;
    SendRead(rgProcessValue);
    return true;
}
