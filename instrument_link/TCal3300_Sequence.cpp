// TCal3300: the temperature programme of one sample (initialise, heat, soak, cool), the poll and its timers,
// and the auto-tune.

#include "TCal3300.h"
#include "TCal3300_Registers.h"

#include <QPointer>
#include <QTimer>
#include <cmath>

using namespace Cal3300;

namespace {

// Set points travel in tenths, rounded to the nearest integer with halves to even.
quint16 Tenths(float Degrees) {
    return static_cast<quint16>(std::nearbyint(static_cast<double>(Degrees) * 10.0));
}

} // namespace

// The handlers of the events below may wait themselves (a message box, the next programme step), so the
// link is looked for again after each of them.
void TCal3300::TemperatureRead(quint16 Value, quint64 Step) {
    QPointer<TCal3300> self(this);
    temperature = Value / 10.0f;
    ShowText(QString::asprintf("%5.1f", static_cast<double>(temperature)));

    if (temperature >= FSetPoint && !SoakTimerActive && SequenceStarted && Step == FStepSerial) {
        SoakTimerActive = true;
        ArmTicks(CoolDownTimer, FSoakTime * 18);
        NoHeatTimer->stop();
        DoStartSoakTime();
        if (!self)
            return;
    }
    if (tunning && !tuneStarted && temperature >= TuneTarget()) {
        tuneStarted = true;
        if (!TuneSet)
            WriteRegisterLocked(rgAutoTune, AutoTuneStart);
        if (!self)
            return;
        SetSelectEnabled(false);
        NoHeatTimer->stop();
    }
    if (sp2Set) {
        if (IgnoreEndTemp || temperature <= setPoint2) {
            sp2Set = false;
            Alerted = false;
            SoakTimerActive = false;
            SequenceStarted = false;
            SetSelectEnabled(true);
            tuneEnd = false;
            DoEndAnalysis();
        } else if (temperature <= setPoint2 + 10.0f && !Alerted) {
            Alerted = true;
            DoTemperatureDown();
        }
        if (!self)
            return;
    }
    if (Initialising && temperature >= setPoint2) {
        Initialising = false;
        DoReady();
    }
}

void TCal3300::CheckTimerTick() {
    if (StillActive) {
        StillActive = false;
        SendRead(rgProcessValue);
        if (tuneStarted) {
            if (tuneCounter >= TuneReadTicks) {
                tuneCounter = 0;
                // The tune state is read but not judged: only the acknowledged stop ends a tune.
                if (!Pause(100))
                    return;
                SendRead(rgAutoTune);
            } else {
                ++tuneCounter;
            }
        }
        return;
    }
    CheckTimer->stop();
    SetCaption(QStringLiteral("ErrC"));
    DoError(ErrorC);
}

void TCal3300::CoolDownTimerTick() {
    CoolDownTimer->stop();
    QPointer<TCal3300> self(this);
    DoEndSoakTime();
    if (!self)
        return;
    if (EndOfSequence) {
        sp2Set = true;
        WriteRegisterLocked(rgSetPoint, Tenths(setPoint2));
        if (!self)
            return;
        SetSelectEnabled(false);
    } else if (!sp2Set) {
        // The handler has started the next step. One that it aborted as it started (a stop during its write) keeps
        // the abort's guard: a soak of that step would end by starting the step after it.
        SoakTimerActive = false;
    }
}

void TCal3300::IdleTimerTick() {
    IdleTimer->stop();
    DoIdle();
}

void TCal3300::NoHeatTimerTick() {
    NoHeatTimer->stop();
    DoError(ErrorH);
}

void TCal3300::Initialse() {
    QPointer<TCal3300> self(this);
    tuneType = 0;
    preInit = true;
    WriteRegisterLocked(rgSetPoint, Tenths(setPoint2));
    if (!self)
        return;
    Initialising = true;
    Active = true;
}

void TCal3300::WriteSetPoint(quint16 SetVal) {
    SetSetPoint(SetVal / 10.0f);
    WriteRegisterLocked(rgSetPoint, SetVal);
}

void TCal3300::StartSequence() {
    QPointer<TCal3300> self(this);
    tuneType = 0;
    ++FStepSerial;
    SequenceStarted = true;
    myByteCheck(Tenths(FSetPoint), QStringLiteral("StartSequence: "));
    if (!self)
        return;
    WriteSetPoint(Tenths(FSetPoint));
    if (!self)
        return;
    SetSelectEnabled(false);
    IdleTimer->stop();
    ArmTicks(NoHeatTimer, NoHeatTicks);
}

void TCal3300::Abort() {
    QPointer<TCal3300> self(this);
    if (SoakTimerActive)
        CoolDownTimer->stop();
    else
        SoakTimerActive = true; // arriving at set point 1 later starts no soak
    // The sequence is over: a heater that has not reached set point 1 is no longer an error.
    NoHeatTimer->stop();
    DoEndSoakTime();
    if (!self)
        return;
    sp2Set = true;
    WriteRegisterLocked(rgSetPoint, Tenths(setPoint2));
}

void TCal3300::Tune(int Value) {
    QPointer<TCal3300> self(this);
    tunning = true;
    tuneType = Value;
    if (Value == 1)
        WriteRegisterLocked(rgSetPoint, Tenths(FSetPoint));
    else if (Value == 2)
        WriteRegisterLocked(rgSetPoint, Tenths(setPoint2));
    if (!self)
        return;
    SetSelectEnabled(false);
    IdleTimer->stop();
    ArmTicks(NoHeatTimer, NoHeatTicks);
}

void TCal3300::AbortTune() {
    tunning = false;
    tuneStarted = false;
    tuneCounter = 0;
    tuneEnd = true;
    ArmTicks(CoolDownTimer, PollTicks);
}
