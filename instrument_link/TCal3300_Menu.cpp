// TCal3300: the front panel's menu. SELECT walks through nine settings, UP and DOWN change the one selected
// (holding repeats, faster and faster), the display blinks between the item's name and value, and the change is
// applied once the keys have been left alone for eleven blinks.

#include "TCal3300.h"
#include "TCal3300_Registers.h"
#include "TTiming.h"
#include "TWait.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>

using namespace Cal3300;

namespace {

enum TMenuItem { miSP1, miSP2, miSPRR, miSPRN, miTIME, miCOM, miADDR, miBAUD, miDATA };
const char* const MenuNames[] = {"SP1", "SP2", "SPRR", "SPRN", "TIME", "COM", "ADDR", "BAUD", "DATA"};
constexpr int LastMenuItem = miDATA;

// The baud rates that UP and DOWN walk through.
constexpr TBaudRate BaudSteps[] = {br1200, br2400, br4800, br9600, br19200};

// A hold starts repeating every 500 ms and each tick takes RepeatShortenMs off, down to
// FullSpeedMs. The 48 ticks at 500, 490, … 30 ms add up to 12,720 ms of unscaled time, and only
// after them do the larger steps apply.
constexpr int RepeatStartMs = 500;
constexpr int BlinkMs = 1000;
constexpr int FullSpeedMs = 20;
constexpr int RepeatShortenMs = 10;
constexpr int BlinksBeforeApply = 9; // editing ends on the tick after the counter passes this

// Set point step: single clicks and the start of a hold move by 0.1; at full speed by more, judged on the
// value before the step.
float SetPointStep(float Value, bool FullSpeed) {
    // Example at full speed: 49.9 grows by 0.5 to 50.4, and the next step is 1.1, because the
    // check uses the value from before the step.
    if (!FullSpeed)
        return 0.1f;
    if (Value < 50.0f)
        return 0.5f;
    if (Value < 250.0f)
        return 1.1f;
    return 2.1f;
}

// At full speed 999 goes up by 5 to 1004 and 1000 by 10 to 1010. Below full speed, or up to 99,
// the step is 1.
int RampStep(int Value, bool FullSpeed) {
    if (!FullSpeed || Value <= 99)
        return 1;
    return Value <= 999 ? 5 : 10;
}

} // namespace

void TCal3300::StartAlternate(int PeriodMs) {
    // The unscaled period is stored here. AlternateTimerTick shortens it and the step methods
    // compare it with FullSpeedMs; only the timer itself gets the scaled value.
    AlternatePeriod = PeriodMs;
    AlternateTimer->start(static_cast<int>(Timing::ScaledMs(PeriodMs)));
}

void TCal3300::FillComList() {
    // The list is built once per object, so a port that appears after the first COM selection is
    // not offered.
    if (ComListFilled)
        return;
    ComListFilled = true;
    ComList.clear();
    // Ports 1 to 50 are probed. StepValueDown's lower_bound depends on the text order that the
    // sort below gives.
    for (int n = 1; n <= 50; ++n)
        if (ComPortExists(n))
            ComList.append(QString::number(n));
    ComList.sort(); // as text: "10" comes before "2"
}

QString TCal3300::MenuValueText(int Item) const {
    // Returns the value half of the blink, padded on the left: SP1 23.5 gives " 23.5" and a ramp
    // rate of 7 gives "   7". An item outside the menu gives an empty string.
    switch (Item) {
    case miSP1:
        return QString::asprintf("%5.1f", static_cast<double>(setPoint1));
    case miSP2:
        return QString::asprintf("%5.1f", static_cast<double>(setPoint2));
    case miSPRR:
        return QString::asprintf("%4d", FRampRate);
    case miSPRN:
        return FRampAsString;
    case miTIME:
        return QString::asprintf("%4d", FSoakTime);
    case miCOM:
        return QString::asprintf("%4d", FComNumber);
    case miADDR:
        return QString::asprintf("%4d", FAddress);
    case miBAUD:
        return BaudRateName(FBaudRate);
    case miDATA:
        return QLatin1Char(' ') + FDataBitsAsString;
    default:
        return QString();
    }
}

void TCal3300::SelectButtonClick() {
    // Polling is only stopped here; ApplyPanelEdit rearms it when the edit ends.
    if (Connected())
        CheckTimer->stop(); // the readings would overwrite the menu
    ButtonPressed = bpSelect;
    AlternateCounter = 0;
    // From -1 (no menu) or from miDATA (8) this goes to miSP1 (0); otherwise it goes to the next
    // item, e.g. miBAUD (7) to miDATA (8).
    SelectTag = SelectTag > LastMenuItem - 1 ? 0 : SelectTag + 1;
    // SP2 is pulled down to SP1 as it is entered, so its edit starts at or below SP1.
    if (SelectTag == miSP2 && setPoint2 > setPoint1)
        setPoint2 = setPoint1;
    // Both COM steps search ComList, so it has to be filled before the first UP or DOWN on COM.
    if (SelectTag == miCOM)
        FillComList();
    SetCaption(QString::fromLatin1(MenuNames[SelectTag]));
    // A SELECT during blinking leaves the timer running, and the counter reset above restarts the
    // count to apply.
    if (!AlternateTimer->isActive())
        StartAlternate(AlternatePeriod);
}

void TCal3300::StepValueUp() {
    // ApplyPanelEdit clears the caption, so with no menu open a click changes nothing.
    if (FCaption.isEmpty())
        return;
    AlternateCounter = 0;
    // Full speed comes only after a hold has brought the period down to 20 ms. Clicks and the
    // first hold ticks use the small steps.
    const bool fullSpeed = AlternatePeriod <= FullSpeedMs;
    switch (SelectTag) {
    case miSP1:
    case miSP2: {
        float& value = SelectTag == miSP1 ? setPoint1 : setPoint2;
        const float limit = static_cast<float>(SelectTag == miSP1 ? MaxSP1 : MaxSP2);
        if (value >= limit)
            value = limit;
        else
            value += SetPointStep(value, fullSpeed); // may pass the limit by less than a step
        break;
    }
    case miSPRR:
        // Increments stop once the rate reaches or passes 9995.
        if (FRampRate < 9995)
            SetRampRate(static_cast<quint16>(FRampRate + RampStep(FRampRate, fullSpeed)));
        break;
    case miSPRN:
        SetRampOn(true);
        break;
    case miTIME:
        if (FSoakTime < 3600)
            SetSoakTime(static_cast<quint16>(FSoakTime + 1));
        break;
    case miCOM: {
        const QString current = QString::number(FComNumber);
        const int at = static_cast<int>(ComList.indexOf(current));
        // With no port chosen (0) the first entry is taken. A number not in the list (at = -1) or
        // the last entry stays put. With the list "1", "10", "2", UP from COM10 gives COM2.
        if (FComNumber == 0 && !ComList.isEmpty())
            SetComNumber(ComList.first().toInt());
        else if (at >= 0 && at < ComList.size() - 1)
            SetComNumber(ComList[at + 1].toInt());
        break;
    }
    case miADDR:
        // Together with the DOWN step, this keeps the address within 1..247.
        if (FAddress < 247)
            SetAddress(FAddress + 1);
        break;
    case miBAUD: {
        // This takes the first listed rate faster than the current one, so a rate that is not in
        // BaudSteps still moves to the nearest listed rate above it.
        const auto next = std::find_if(std::begin(BaudSteps), std::end(BaudSteps),
                                       [this](TBaudRate r) { return BaudRateValue(r) > BaudRateValue(FBaudRate); });
        if (next != std::end(BaudSteps))
            SetBaudRate(*next);
        break;
    }
    case miDATA:
        // The value steps through the enum by one, which requires the TDataBits values from N81 to
        // O81 to be contiguous.
        if (FDataBits != O81)
            SetDataBits(static_cast<TDataBits>(FDataBits + 1));
        break;
    default:
        return;
    }
    ShowText(MenuValueText(SelectTag));
}

void TCal3300::StepValueDown() {
    if (FCaption.isEmpty())
        return;
    AlternateCounter = 0;
    const bool fullSpeed = AlternatePeriod <= FullSpeedMs;
    switch (SelectTag) {
    case miSP1:
    case miSP2: {
        float& value = SelectTag == miSP1 ? setPoint1 : setPoint2;
        const float limit = static_cast<float>(SelectTag == miSP1 ? MinSP1 : MinSP2);
        if (value <= limit)
            value = limit;
        else
            value -= SetPointStep(value, fullSpeed);
        break;
    }
    case miSPRR:
        if (FRampRate > 0)
            SetRampRate(static_cast<quint16>(FRampRate - RampStep(FRampRate, fullSpeed)));
        break;
    case miSPRN:
        SetRampOn(false);
        break;
    case miTIME:
        if (FSoakTime > 0)
            SetSoakTime(static_cast<quint16>(FSoakTime - 1));
        break;
    case miCOM: {
        // The entry before the current number, or before the place where it would stand.
        const QString current = QString::number(FComNumber);
        const int at = static_cast<int>(std::lower_bound(ComList.cbegin(), ComList.cend(), current) - ComList.cbegin());
        // With the list "1", "10", "2", "3" and COM5, lower_bound gives 4 and COM3 is taken. With
        // COM1 it gives 0 and nothing changes.
        if (at > 0)
            SetComNumber(ComList[at - 1].toInt());
        break;
    }
    case miADDR:
        if (FAddress > 1)
            SetAddress(FAddress - 1);
        break;
    case miBAUD: {
        const auto previous = std::find_if(std::rbegin(BaudSteps), std::rend(BaudSteps),
                                           [this](TBaudRate r) { return BaudRateValue(r) < BaudRateValue(FBaudRate); });
        if (previous != std::rend(BaudSteps))
            SetBaudRate(*previous);
        break;
    }
    case miDATA:
        if (FDataBits != N81)
            SetDataBits(static_cast<TDataBits>(FDataBits - 1));
        break;
    default:
        return;
    }
    ShowText(MenuValueText(SelectTag));
}

void TCal3300::UpButtonClick() {
    // Qt emits clicked after released, so a single click steps once here, after the release has
    // already put the timer back to blinking.
    StepValueUp();
}

void TCal3300::DownButtonClick() {
    StepValueDown();
}

void TCal3300::HoldButton(TButtonPressed Pressed, int PeriodMs) {
    // With no menu open, holding does nothing. A press repeats at 500 ms; a release returns to
    // blinking at 1000 ms.
    if (SelectTag < 0)
        return;
    ButtonPressed = Pressed;
    StartAlternate(PeriodMs);
}

void TCal3300::UpButtonMouseDown() {
    HoldButton(bpUp, RepeatStartMs);
}

void TCal3300::UpButtonMouseUp() {
    HoldButton(bpSelect, BlinkMs);
}

void TCal3300::DownButtonMouseDown() {
    HoldButton(bpDown, RepeatStartMs);
}

void TCal3300::DownButtonMouseUp() {
    HoldButton(bpSelect, BlinkMs);
}

void TCal3300::AlternateTimerTick() {
    // While a button is held, each tick steps the value and shortens the period by 10 ms until it
    // reaches FullSpeedMs.
    if (ButtonPressed != bpSelect) {
        if (ButtonPressed == bpUp)
            StepValueUp();
        else
            StepValueDown();
        if (AlternatePeriod > FullSpeedMs)
            StartAlternate(AlternatePeriod - RepeatShortenMs);
        return;
    }
    // When nothing is held, the display alternates between caption and value, and AlternateTag
    // picks the half shown.
    ShowText(AlternateTag == 0 ? FCaption : MenuValueText(SelectTag));
    AlternateTag = AlternateTag == 0 ? 1 : 0;
    // The counter counts 0 to 9 up to 10. The eleventh tick without a step sees 10 > 9 and
    // applies.
    if (AlternateCounter > BlinksBeforeApply)
        ApplyPanelEdit();
    else
        ++AlternateCounter;
}

// End of editing: the set point is taken over, and a changed ramp goes to the controller between a keypad lock
// and unlock. SELECT stays disabled meanwhile, so that no new edit starts inside the write.
void TCal3300::ApplyPanelEdit() {
    // These three steps close the menu: later clicks and holds do nothing, and the next SELECT
    // opens SP1.
    AlternateTimer->stop();
    SetCaption(QString());
    SelectTag = -1;
    // Only SP1 goes to SetSetPoint; SP2 stays in setPoint2.
    if (FSetPoint != setPoint1)
        SetSetPoint(setPoint1);
    // Without a link nothing is written and polling is not rearmed.
    if (!Connected())
        return;
    // tempRampRate and tempRampOn hold the ramp last handed over. If neither has changed, there is
    // no lock cycle, only polling again.
    if (FRampRate == tempRampRate && FRampOn == tempRampOn) {
        ArmTicks(CheckTimer, PollTicks);
        return;
    }
    SetSelectEnabled(false);
    // This object lives until the method returns, through every pause below.
    const TWaitState underway = WriteUnderway();
    bool ok = false;
    // This returns false only when the object went away during a pause; then no member may be
    // touched.
    if (!LockBeforeWrites(ok))
        return;
    if (ok) {
        retryCounter = 0;
        // The gauge reads 10 at the lock, 45 after the ramp write, 80 and 85 around the unlock,
        // then 100 and back to 0.
        if (FRampRate != tempRampRate) {
            tempRampRate = FRampRate;
            if (!WriteRegisterStep(rgRampRate, static_cast<quint16>(FRampRate), 45))
                return;
        }
        // The ramp switch is only remembered here, so the next apply compares against it.
        if (FRampOn != tempRampOn)
            tempRampOn = FRampOn;
        if (!UnlockAfterWrites(ok))
            return;
        if (ok) {
            if (!Pause(200))
                return;
            SendRead(rgProcessValue);
            ArmTicks(CheckTimer, PollTicks);
            SetGauge(100);
            SetGauge(0);
        }
    }
    // Error5 follows a lock or unlock that failed all its attempts.
    if (!ok)
        RaiseError(Error5);
    SetSelectEnabled(true);
}
