#pragma once
// The controller control with its protected state and handlers opened up for the tests, and the fixture
// that puts it on the line of a simulated controller.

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
    using TCal3300::btnDown;
    using TCal3300::btnSelect;
    using TCal3300::btnUp;
    using TCal3300::ButtonPressed;
    using TCal3300::CheckTimer;
    using TCal3300::ComList;
    using TCal3300::ComListFilled;
    using TCal3300::CoolDownTimer;
    using TCal3300::DownButtonMouseDown;
    using TCal3300::DownButtonMouseUp;
    using TCal3300::FDisplay;
    using TCal3300::FGauge;
    using TCal3300::IdleTimer;
    using TCal3300::NoHeatTimer;
    using TCal3300::SelectButtonClick;
    using TCal3300::SelectTag;
    using TCal3300::setPoint1;
    using TCal3300::StepValueDown;
    using TCal3300::StepValueUp;
    using TCal3300::temperature;
    using TCal3300::tempRampOn;
    using TCal3300::tempRampRate;
    using TCal3300::UpButtonMouseDown;
    using TCal3300::UpButtonMouseUp;
};

// Register writes as the simulator logs them.
inline TModbusRequest W(int Address, int Value) {
    return {6, Address, Value};
}

inline void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}

inline std::ostream& operator<<(std::ostream& Out, const TModbusRequest& R) {
    return Out << "fc" << R.Function << " " << R.Address << ":=" << R.Value;
}
