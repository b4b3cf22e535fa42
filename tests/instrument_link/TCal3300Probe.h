/*
 * Makes TCal3300's protected timers, menu state, set points and step handlers public through
 * using-declarations, so tests can give ticks and steps directly. It also adds the helpers the
 * tests compare with. W builds a function-6 register write as the simulator logs it. The QString
 * and TModbusRequest printers make failure messages readable.
 */
#pragma once
// The controller link with its protected state and handlers opened up for the tests.

#include "TCal3300.h"
#include "TCal3300Sim.h"
#include "TTiming.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

class TCal3300Probe : public TCal3300 {
public:
    using TCal3300::AlternateCounter;
    using TCal3300::AlternatePeriod;
    using TCal3300::AlternateTimer;
    using TCal3300::AlternateTimerTick;
    using TCal3300::ButtonPressed;
    using TCal3300::CheckTimer;
    using TCal3300::ComList;
    using TCal3300::ComListFilled;
    using TCal3300::CoolDownTimer;
    using TCal3300::IdleTimer;
    using TCal3300::NoHeatTimer;
    using TCal3300::SelectTag;
    using TCal3300::setPoint1;
    using TCal3300::StepValueDown;
    using TCal3300::StepValueUp;
    using TCal3300::temperature;
    using TCal3300::tempRampOn;
    using TCal3300::tempRampRate;
};

// Register writes as the simulator logs them.
inline TModbusRequest W(int Address, int Value) {
    return {6, Address, Value};
}

// Quotes the text so gtest failures show the string itself.
inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}

inline std::ostream& operator<<(std::ostream& Out, const TModbusRequest& R) {
    // Prints a request as, for example, "fc6 768:=5".
    return Out << "fc" << R.Function << " " << R.Address << ":=" << R.Value;
}
