// Timer and modem-status triggers of the link, and the watchdogs that run on them.

#include "TComPort.h"
#include "TGuarded.h"
#include "TTiming.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <utility>

quint16 TComPort::AddTimerTrigger() {
    // Handles count up from 1 and are never reused, so a handle field still at 0 names no trigger.
    if (FLastHandle == 0xFFFF)
        throw EComPortError("No more triggers");
    const quint16 handle = ++FLastHandle;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, handle] { Guarded([&] { PortTriggerTimer(this, handle); }); });
    FTimerTriggers.insert(handle, TTimerTrigger{timer, {}});
    return handle;
}

void TComPort::SetTimerTrigger(quint16 Handle, int Ticks, bool Activate) {
    const auto it = FTimerTriggers.find(Handle);
    if (it == FTimerTriggers.end())
        return;
    if (Activate) {
        it->Timer->start(static_cast<int>(Timing::TicksToMs(std::max(Ticks, 0))));
        it->Armed.start();
    } else {
        it->Timer->stop();
    }
}

bool TComPort::TimerTriggerLate(quint16 Handle) const {
    const auto it = FTimerTriggers.constFind(Handle);
    if (it == FTimerTriggers.constEnd() || !it->Armed.isValid())
        return false;
    const qint64 due = it->Timer->interval();
    return it->Armed.elapsed() > due + due / 2;
}

bool TComPort::TimerTriggerArmed(quint16 Handle) const {
    const auto it = FTimerTriggers.constFind(Handle);
    return it != FTimerTriggers.constEnd() && it->Timer->isActive();
}

quint16 TComPort::AddStatusTrigger() {
    // One modem-status trigger serves the link.
    if (FStatusHandle != 0)
        return FStatusHandle;
    if (FLastHandle == 0xFFFF)
        throw EComPortError("No more triggers");
    FStatusHandle = ++FLastHandle;
    return FStatusHandle;
}

void TComPort::SetStatusTrigger(quint16 Handle, quint16 Mask, bool Activate) {
    if (Handle == 0 || Handle != FStatusHandle)
        return;
    if (!Activate || Mask == 0) {
        FStatusMask = 0;
        FModemPoll->stop();
        return;
    }
    FStatusMask = Mask;
    FLastLines = FLine->ModemLines();
    // The lines are polled while the trigger is armed: once a tick.
    FModemPoll->start(static_cast<int>(Timing::TicksToMs(1)));
}

bool TComPort::StatusTriggerArmed(quint16 Handle) const {
    return Handle != 0 && Handle == FStatusHandle && FModemPoll->isActive();
}

void TComPort::PollModemStatus() {
    const TModemLines now = FLine->ModemLines();
    // A line whose state is unknown (a pseudo-terminal has none) never counts as changed.
    const bool dsrChanged = now.DSR != mlUnknown && FLastLines.DSR != mlUnknown && now.DSR != FLastLines.DSR;
    const bool dcdChanged = now.DCD != mlUnknown && FLastLines.DCD != mlUnknown && now.DCD != FLastLines.DCD;
    FLastLines = now;
    FDeltaDSR = FDeltaDSR || dsrChanged;
    FDeltaDCD = FDeltaDCD || dcdChanged;
    if (((FStatusMask & msDSRDelta) && dsrChanged) || ((FStatusMask & msDCDDelta) && dcdChanged)) {
        FStatusMask = 0;
        FModemPoll->stop();
        Guarded([&] { PortTriggerModemStatus(this); });
    }
}

TModemLine TComPort::DSR() {
    return FLine->ModemLines().DSR;
}

TModemLine TComPort::DCD() {
    return FLine->ModemLines().DCD;
}

bool TComPort::TakeDeltaDSR() {
    const bool changed = FDeltaDSR;
    FDeltaDSR = false;
    return changed;
}

bool TComPort::TakeDeltaDCD() {
    const bool changed = FDeltaDCD;
    FDeltaDCD = false;
    return changed;
}

void TComPort::PortTriggerTimer(QObject* CP, quint16 TriggerHandle) {
    Q_UNUSED(CP);
    if (TriggerHandle == 0)
        return;
    const bool sendsCommand =
        TriggerHandle == TrigTimerLampCheck || TriggerHandle == TrigTimerBoost || TriggerHandle == TrigTimerPumpCheck;
    if (sendsCommand && AwaitingReply()) {
        PostponeTrigger(TriggerHandle);
        return;
    }
    if (TriggerHandle == TrigTimerDSR) {
        // Reported only when DSR stayed off the whole confirmation time; an unknown line is not off.
        if (DSR() == mlOff)
            DoInstrumentAction(iaDeltaDSR, false);
    } else if (TriggerHandle == TrigTimerLampCheck) {
        GetLampCurrent();
    } else if (TriggerHandle == TrigTimerBoost) {
        SetBoostCurrent(FBCurrent);
    } else if (TriggerHandle == TrigTimerPumpCheck) {
        PumpPollStep();
    } else if (TriggerHandle == TrigTimerComCheck) {
        // On a USB adapter the check clears the activity flag that the window reads; an RS-232 line keeps that
        // flag as it always has, and the check a latch of its own.
        bool& heard = FUsbModel ? FActive : FDataSinceCheck;
        // Characters that an event loop held up by other work has not yet handed over are no silence; and a check
        // that comes well after its time found a program that was held up (a busy or suspended computer), whose
        // line had no fair hearing: it starts again rather than report a detector that may be sending.
        if (heard || FLine->DataWaiting() || TimerTriggerLate(TrigTimerComCheck)) {
            SetTimerTrigger(TrigTimerComCheck, 54, true);
            heard = false;
        } else {
            DoInstrumentAction(iaLostCom, false);
        }
    }
}

void TComPort::LineLost() {
    if (!std::exchange(FLostPending, false))
        return;
    Guarded([&] {
        // A device that tells of a loss while its port stays open has lost nothing.
        if (FLine->IsOpen())
            return;
        // The watchdogs stop as on any close, and the loss is reported as a silent line's is, whatever kind of line
        // it was.
        SetOpen(false);
        DoInstrumentAction(iaLostCom, false);
    });
}

void TComPort::PortTriggerModemStatus(QObject* CP) {
    Q_UNUSED(CP);
    const bool dsrChanged = TakeDeltaDSR();
    const bool dcdChanged = TakeDeltaDCD();
    const TModemLines lines = FLine->ModemLines();
    if (dsrChanged && lines.DSR == mlOff && lines.DCD == mlOff)
        SetTimerTrigger(TrigTimerDSR, 180, true);
    if (dcdChanged && lines.DSR == mlOn)
        DoInstrumentAction(iaDeltaDCD, true);
    SetStatusTrigger(TrigMS, msDSRDelta | msDCDDelta, true);
}

void TComPort::PostponeTrigger(quint16 Handle) {
    if (!FPostponedTriggers.contains(Handle))
        FPostponedTriggers.append(Handle);
}

void TComPort::ResumePostponedTriggers() {
    if (FPostponedTriggers.isEmpty() || FResumeQueued)
        return;
    // From the event loop, not from inside the operation whose wait just ended.
    FResumeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            FResumeQueued = false;
            QPointer<TComPort> self(this);
            const QList<quint16> due = std::exchange(FPostponedTriggers, {});
            for (const quint16 handle : due) {
                Guarded([&] { PortTriggerTimer(this, handle); });
                if (!self)
                    return;
            }
        },
        Qt::QueuedConnection);
}
