// What the device links report to the main window.

#include "TfrmMain.h"

#include "TComPort.h"
#include "TDialogs.h"
#include "TSegmentDisplay.h"
#include "TStatusLight.h"
#include "TSwitch.h"

#include <cmath>

namespace {

// Four significant digits, one decimal place, '.' whatever the locale: 1234.56 shows as 1235.0.
QString LedText(float Signal) {
    double v = Signal;
    if (v != 0 && std::isfinite(v)) {
        // The scale moves the first significant digit to the thousands place before rounding. For
        // 0.012345, log10 is about -1.91, its floor is -2 and the scale is 100000; 1234.5 rounds
        // to 1234 under the default ties-to-even mode, which scales back to 0.01234 and prints as
        // "0.0". Zero, infinities and NaN skip this step, as log10 would not give a finite
        // exponent.
        const double scale = std::pow(10.0, 3 - std::floor(std::log10(std::fabs(v))));
        v = std::nearbyint(v * scale) / scale;
    }
    return QString::number(v, 'f', 1);
}

} // namespace

void TfrmMain::DetectorDataHandler(QObject* CP, const QString& Packet, float Signal) {
    Q_UNUSED(CP);
    Q_UNUSED(Packet);
    // The activity light goes out and back on around each reading, so it ends lit.
    aslActive->SetLit(false);
    vpLED1->SetText(LedText(Signal));
    aslActive->SetLit(true);
}

void TfrmMain::LinkActionHandler(QObject* Sender, TIActions IAction, bool Success) {
    Q_UNUSED(Success);
    // Once closing, the links are being quietened: their reports change nothing and show no box.
    if (FClosing)
        return;
    // For the instrument port, only a DSR change, a DCD change or a lost link matter. Any of them
    // switches the instrument off, closes its port and shows an error box.
    if (Sender == ApdComPort_Inst) {
        const char* name = IAction == iaDeltaDSR   ? "iaDeltaDSR"
                           : IAction == iaDeltaDCD ? "iaDeltaDCD"
                           : IAction == iaLostCom  ? "iaLostCom"
                                                   : nullptr;
        if (!name)
            return;
        aslActive->SetLit(false);
        vpLED1->SetText(QString());
        SetSwitch(false);
        SetPowerLight();
        ApdComPort_Inst->SetOpen(false);
        ErrorBox(QStringLiteral("Instrument Communication Error: ") + QLatin1String(name));
    } else if (Sender == ApdComPort_Pump) {
        // For the pump port, a lost link is logged, and a failed pump action puts out the gradient
        // light.
        if (IAction == iaLostCom)
            AddLogLine(QStringLiteral("Pump Communication Error: iaLostCom"));
        else if (IAction == iaPumpAction && !Success)
            aslGradient->SetLit(false);
    } else if (Sender == ApdComPort_PcPump) {
        if (IAction == iaLostCom)
            AddLogLine(QStringLiteral("Pre-Conc Pump Communication Error: iaLostCom"));
    }
}
