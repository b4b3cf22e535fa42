/*
 * Subclasses the link so tests can call its protected waits and read its protected fields. Its
 * constructor installs three handlers, each appending the arguments of a reported event to one of
 * the public lists. A test sends through the link, waits, then compares those lists. Each handler
 * also expects the sender to be this link. On a mismatch the test fails, but the event is still
 * recorded.
 */
#pragma once
// Test access to a link: its waits and internal state, and a record of everything it reports.

#include "TComPort.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>

// One data event: the packet text and the signal value the handler received.
struct TComDataRecord {
    QString Packet;
    float Signal;
    bool OverRange; // the link's flag when the event was raised
};

// One instrument action report; TLinkRecords.h gives it == and a printer, so a whole list of these
// can be checked in one expectation.
struct TActionRecord {
    TIActions Action;
    bool Success;
};

struct TPumpDataRecord {
    QString Packet;
    QString Command;
};

class TTestLink : public TComPort {
public:
    explicit TTestLink(QObject* Owner = nullptr) : TComPort(Owner) {
        SetOnTriggerComData([this](QObject* CP, const QString& Packet, float Signal) {
            EXPECT_EQ(CP, this);
            // FOverRange is read at the moment the event fires, not when the test inspects the
            // list.
            ComData.append({Packet, Signal, FOverRange});
        });
        SetOnInstrumentAction([this](QObject* Sender, TIActions Action, bool Success) {
            EXPECT_EQ(Sender, this);
            Actions.append({Action, Success});
        });
        SetOnTriggerPumpData([this](QObject* Sender, const QString& Packet, const QString& Command) {
            EXPECT_EQ(Sender, this);
            PumpData.append({Packet, Command});
        });
    }

    // Each list is filled in the order its events arrive; nothing in this class clears them.
    QList<TComDataRecord> ComData;
    QList<TActionRecord> Actions;
    QList<TPumpDataRecord> PumpData;

    using TComPort::AwaitingReply;
    using TComPort::Line;
    using TComPort::WaitForDataLine;
    using TComPort::WaitReply;
    using TComPort::WaitString;

    using TComPort::b_Current;
    using TComPort::checkPortA;
    using TComPort::FActive;
    using TComPort::flame;
    using TComPort::FOverRange;
    using TComPort::FPortString;
    using TComPort::FPumpCommand;
    using TComPort::FReadPort;
    using TComPort::FSignal;
    using TComPort::FUsbModel;
    using TComPort::FVersion;
    using TComPort::gas1;
    using TComPort::gas2;
    using TComPort::p_Current;
    using TComPort::pumpError;
    using TComPort::pumpNoComCount;
    using TComPort::readBoost;
    using TComPort::readPrimary;
    using TComPort::readPump;
    using TComPort::TrigMS;
    using TComPort::TrigTimerComCheck;
    using TComPort::TrigTimerDSR;
};
