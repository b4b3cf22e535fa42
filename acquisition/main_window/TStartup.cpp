/*
 * Start-up and close decisions that need no window: the arguments become a TCommandLine, three
 * flags become a close decision, and the last commands go to the detector and pump, each in its
 * own try so an exception from one device does not stop the other.
 */
#include "TStartup.h"

#include "TComPort.h"

#include <QDir>
#include <QPointer>

const char* const InstrumentInUseText = "Instrument in use. Please stop analysis";

// A later absolute path replaces an earlier one: "open", "OPEN", "C:\a.fdbs", "C:\b.fdbs" gives
// Beeps 2 and FileToOpen "C:\b.fdbs".
TCommandLine ParseCommandLine(const QStringList& Arguments) {
    TCommandLine result;
    for (const QString& argument : Arguments) {
        const QString lower = argument.toLower();
        if (lower == QLatin1String("open"))
            ++result.Beeps;
        else if (lower == QLatin1String("exit"))
            result.Exit = true;
        else if (QDir::isAbsolutePath(argument))
            result.FileToOpen = argument;
    }
    return result;
}

TCloseDecision DecideClose(bool Stopped, bool Closing, bool MustWait) {
    // Checked first: a second request while closing is ignored even if a recording runs.
    if (Closing)
        return cdAlreadyClosing;
    if (!Stopped)
        return cdRefuse;
    return MustWait ? cdWait : cdClose;
}

void QuietenInstruments(TComPort* Detector, TComPort* Pump, bool PumpInUse) {
    // Tracks the pump object, so if it is deleted while the detector is being reset, the pump step
    // sees null and skips.
    QPointer<TComPort> pump(Pump);
    // Any failure here (a port taken away meanwhile) must not keep the program from closing.
    try {
        if (Detector && Detector->Open())
            Detector->ResetInstrumentOnly();
    } catch (const std::exception&) {
    }
    try {
        if (PumpInUse && pump && pump->Open())
            pump->SetPumpCommand(pump->GradientPump() ? QStringLiteral("S") : QStringLiteral("ST"));
    } catch (const std::exception&) {
    }
}
