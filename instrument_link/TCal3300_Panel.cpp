// TCal3300: the front panel. A four-character display with a gauge under it and three buttons; SELECT walks
// through nine settings, UP and DOWN change the one selected (holding repeats, faster and faster), and the
// change is applied once the panel has been left alone for eleven blinks.

#include "TCal3300.h"
#include "TCal3300_Registers.h"
#include "TGuarded.h"
#include "TSegmentDisplay.h"
#include "TTiming.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

using namespace Cal3300;

namespace {

// The menu positions in SELECT order. They index MenuNames, so both lists must keep the same
// order; SelectTag holds one of them, or -1 with no menu open.
enum TMenuItem { miSP1, miSP2, miSPRR, miSPRN, miTIME, miCOM, miADDR, miBAUD, miDATA };
const char* const MenuNames[] = {"SP1", "SP2", "SPRR", "SPRN", "TIME", "COM", "ADDR", "BAUD", "DATA"};
constexpr int LastMenuItem = miDATA;

// The baud rates that UP and DOWN walk through.
constexpr TBaudRate BaudSteps[] = {br1200, br2400, br4800, br9600, br19200};

// Repeat from 500 ms, shortened 10 ms per tick: 48 ticks (500 down to 30 ms, 12,720 ms unscaled)
// pass before full speed begins at 20 ms.
constexpr int RepeatStartMs = 500;
constexpr int BlinkMs = 1000;
constexpr int FullSpeedMs = 20;
constexpr int RepeatShortenMs = 10;
constexpr int BlinksBeforeApply = 9; // editing ends on the tick after the counter passes this

// Set point step: single clicks and the start of a hold move by 0.1; at full speed by more, judged on the
// value before the step.
float SetPointStep(float Value, bool FullSpeed) {
    // The band is chosen on the value before the step: at full speed 249.5 + 1.1 gives 250.6, and
    // only the next step uses 2.1.
    if (!FullSpeed)
        return 0.1f;
    if (Value < 50.0f)
        return 0.5f;
    if (Value < 250.0f)
        return 1.1f;
    return 2.1f;
}

// Examples at full speed: 99 + 1 = 100, 100 + 5 = 105, 1000 + 10 = 1010. Going down, 100 − 5 gives
// 95.
int RampStep(int Value, bool FullSpeed) {
    if (!FullSpeed || Value <= 99)
        return 1;
    return Value <= 999 ? 5 : 10;
}

// Icon kinds for SELECT, UP and DOWN, in that order.
enum TGlyphKind { gkBurst, gkUp, gkDown };

// 16 x 16 glyphs: teal with a black edge on a transparent ground.
QIcon Glyph(TGlyphKind Kind) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0, 128, 128));
    QPainterPath path;
    // A star of 16 vertices around (8,8), alternating radius 7 and 3 every 22.5°, which gives
    // eight points.
    if (Kind == gkBurst) {
        const QPointF c(8, 8);
        for (int i = 0; i < 16; ++i) {
            const double r = (i % 2) ? 3.0 : 7.0;
            const double a = i * M_PI / 8;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            if (i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
    } else if (Kind == gkUp) {
        // Both triangles sit inside the 16-pixel square, pointing up and down.
        path.moveTo(8, 2);
        path.lineTo(14, 13);
        path.lineTo(2, 13);
    } else {
        path.moveTo(2, 3);
        path.lineTo(14, 3);
        path.lineTo(8, 14);
    }
    path.closeSubpath();
    p.drawPath(path);
    return QIcon(pixmap);
}

} // namespace

QSize TCal3300::sizeHint() const {
    return {PanelWidth, PanelHeight};
}

QSize TCal3300::minimumSizeHint() const {
    // The minimum equals the fixed size, so a layout never squeezes the panel below it.
    return sizeHint();
}

void TCal3300::CreatePanel() {
    resize(PanelWidth, PanelHeight);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);

    // The four-column display; a click on it goes to DisplayClick.
    FDisplay = new TSegmentDisplay(this);
    FDisplay->setObjectName(QStringLiteral("FDisplay"));
    FDisplay->setGeometry(2, 2, 68, 30);
    FDisplay->SetColumns(4);
    FDisplay->SetUnlitColor(QColor(0x32, 0x34, 0x0E));
    FDisplay->SetLitColor(QColor(0, 255, 0));
    connect(FDisplay, &TSegmentDisplay::clicked, this, [this] { Guarded([this] { DisplayClick(); }); });

    FGauge = new QProgressBar(this);
    FGauge->setObjectName(QStringLiteral("FGauge"));
    FGauge->setGeometry(2, 30, 68, 5);
    // The gauge shows 0..100 without text; the write sequences use it for progress.
    FGauge->setRange(0, 100);
    FGauge->setValue(0);
    FGauge->setTextVisible(false);
    FGauge->setStyleSheet(QStringLiteral("QProgressBar { background: black; border: none; }"
                                         "QProgressBar::chunk { background: lime; }"));

    // The buttons are 20 px squares in one row at y 36, at x 2, 26 and 50, with 4 px gaps.
    auto makeButton = [this](const char* Name, int Left, TGlyphKind Kind) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(Name));
        b->setGeometry(Left, 36, 20, 20);
        b->setAutoRaise(true);
        b->setIcon(Glyph(Kind));
        b->setIconSize(QSize(16, 16));
        return b;
    };
    btnSelect = makeButton("btnSelect", 2, gkBurst);
    btnUp = makeButton("btnUp", 26, gkUp);
    btnDown = makeButton("btnDown", 50, gkDown);
    // clicked gives the single step, while pressed and released drive the hold. Qt sends released
    // before clicked, so the blink period is back before a click's step.
    connect(btnSelect, &QToolButton::clicked, this, [this] { Guarded([this] { SelectButtonClick(); }); });
    connect(btnUp, &QToolButton::clicked, this, [this] { Guarded([this] { UpButtonClick(); }); });
    connect(btnDown, &QToolButton::clicked, this, [this] { Guarded([this] { DownButtonClick(); }); });
    connect(btnUp, &QToolButton::pressed, this, [this] { Guarded([this] { UpButtonMouseDown(); }); });
    connect(btnUp, &QToolButton::released, this, [this] { Guarded([this] { UpButtonMouseUp(); }); });
    connect(btnDown, &QToolButton::pressed, this, [this] { Guarded([this] { DownButtonMouseDown(); }); });
    connect(btnDown, &QToolButton::released, this, [this] { Guarded([this] { DownButtonMouseUp(); }); });
}

void TCal3300::ShowText(const QString& Text) {
    // Menu captions, values and the LOCK, UNLO and PARK messages all reach the display through
    // here.
    FDisplay->SetText(Text);
}

void TCal3300::SetGauge(int Percent) {
    FGauge->setValue(Percent);
}

void TCal3300::SetLitColor(const QColor& Color) {
    FDisplay->SetLitColor(Color);
}

void TCal3300::StartAlternate(int PeriodMs) {
    AlternatePeriod = PeriodMs;
    // AlternatePeriod keeps the unscaled value that the hold shortening and the full-speed test
    // work on.
    AlternateTimer->start(static_cast<int>(Timing::ScaledMs(PeriodMs)));
}

void TCal3300::FillComList() {
    // ComList is filled only the first time COM is selected, probing ports 1 to 50.
    if (ComListFilled)
        return;
    ComListFilled = true;
    ComList.clear();
    for (int n = 1; n <= 50; ++n)
        if (ComPortExists(n))
            ComList.append(QString::number(n));
    ComList.sort(); // as text: "10" comes before "2"
}

QString TCal3300::MenuValueText(int Item) const {
    // Example: SP2 of 5 shows as "  5.0", and DATA gets a leading space before its text.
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
    if (Connected())
        CheckTimer->stop(); // the readings would overwrite the menu
    ButtonPressed = bpSelect;
    AlternateCounter = 0;
    // After miDATA, or from -1, SELECT comes back to miSP1.
    SelectTag = SelectTag > LastMenuItem - 1 ? 0 : SelectTag + 1;
    if (SelectTag == miSP2 && setPoint2 > setPoint1)
        setPoint2 = setPoint1;
    // Filling here ensures ComList exists before UP or DOWN on COM.
    if (SelectTag == miCOM)
        FillComList();
    SetCaption(QString::fromLatin1(MenuNames[SelectTag]));
    if (!AlternateTimer->isActive())
        StartAlternate(AlternatePeriod);
}

void TCal3300::StepValueUp() {
    // With no caption, no menu is open and steps are ignored.
    if (FCaption.isEmpty())
        return;
    AlternateCounter = 0;
    // Holds below 20 ms periods use the large steps; everything else moves by the smallest step.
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
        // Entry 0 is used only when no port is set; a number absent from ComList leaves the choice
        // unchanged.
        if (FComNumber == 0 && !ComList.isEmpty())
            SetComNumber(ComList.first().toInt());
        else if (at >= 0 && at < ComList.size() - 1)
            SetComNumber(ComList[at + 1].toInt());
        break;
    }
    case miADDR:
        if (FAddress < 247)
            SetAddress(FAddress + 1);
        break;
    case miBAUD: {
        const auto next = std::find_if(std::begin(BaudSteps), std::end(BaudSteps),
                                       [this](TBaudRate r) { return BaudRateValue(r) > BaudRateValue(FBaudRate); });
        if (next != std::end(BaudSteps))
            SetBaudRate(*next);
        break;
    }
    case miDATA:
        // The value moves one enum value at a time, between N81 and O81 inclusive.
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
        // At or below the minimum the value is pinned to it; a step may pass below it by less than
        // one step.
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
        // In text order "10" sorts before "2", so DOWN from COM2 gives COM10 when both exist.
        const int at = static_cast<int>(std::lower_bound(ComList.cbegin(), ComList.cend(), current) - ComList.cbegin());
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
    StepValueUp();
}

void TCal3300::DownButtonClick() {
    StepValueDown();
}

void TCal3300::HoldButton(TButtonPressed Pressed, int PeriodMs) {
    // A press or release with no menu open leaves the timer and ButtonPressed unchanged.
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
    // Holding: each tick steps the value and, until 20 ms is reached, shortens the period by 10
    // ms.
    if (ButtonPressed != bpSelect) {
        if (ButtonPressed == bpUp)
            StepValueUp();
        else
            StepValueDown();
        if (AlternatePeriod > FullSpeedMs)
            StartAlternate(AlternatePeriod - RepeatShortenMs);
        return;
    }
    ShowText(AlternateTag == 0 ? FCaption : MenuValueText(SelectTag));
    AlternateTag = AlternateTag == 0 ? 1 : 0;
    // The count to apply runs 0 to 10, so the eleventh blink without a step applies the edit.
    if (AlternateCounter > BlinksBeforeApply)
        ApplyPanelEdit();
    else
        ++AlternateCounter;
}

// End of editing: the set point is taken over, and a changed ramp goes to the controller between a keypad lock
// and unlock. SELECT stays disabled meanwhile, so that no new edit starts inside the write.
void TCal3300::ApplyPanelEdit() {
    // The menu closes first, so the pauses below cannot let a click or hold edit anything.
    AlternateTimer->stop();
    SetCaption(QString());
    SelectTag = -1;
    if (FSetPoint != setPoint1)
        SetSetPoint(setPoint1);
    if (!Connected())
        return;
    // An unchanged ramp needs no lock cycle; polling simply starts again.
    if (FRampRate == tempRampRate && FRampOn == tempRampOn) {
        ArmTicks(CheckTimer, PollTicks);
        return;
    }
    btnSelect->setEnabled(false);
    bool ok = false;
    // A false return means the object went away during a pause; the method leaves at once.
    if (!LockBeforeWrites(ok))
        return;
    if (ok) {
        retryCounter = 0;
        // Only the ramp rate is written; the ramp switch value is just remembered in tempRampOn.
        if (FRampRate != tempRampRate) {
            tempRampRate = FRampRate;
            if (!WriteRegisterStep(rgRampRate, static_cast<quint16>(FRampRate), 45))
                return;
        }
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
    // Error5 covers a lock or unlock that failed all its attempts.
    if (!ok)
        RaiseError(Error5);
    btnSelect->setEnabled(true);
}
