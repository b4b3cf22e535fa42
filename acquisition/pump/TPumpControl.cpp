#include "TPumpControl.h"

#include "LogLine.h"
#include "MyUtils.h"
#include "TExceptions.h"
#include "TGradientTable.h"
#include "TPumpLink.h"
#include "TUserLocale.h"
#include "TXMLConfig.h"

#include <QLocale>
#include <QScopeGuard>

namespace {

const QString Run = QStringLiteral("Run");
const QString Stop = QStringLiteral("Stop");

// What the main window says to each kind of pump.
struct TPumpCommands {
    const char* Start;
    const char* Stop;
    const char* FaultStop;
    const char* PressureQuery;
    const char* FaultQuery;
};
constexpr TPumpCommands Isocratic{"RU", "ST", "SF", "PR", "RF"};
constexpr TPumpCommands Gradient{"s", "S", "S", "b", "f"};
// Clears an isocratic pump's buffers after an error reply.
constexpr const char* ClearBuffers = "#";
constexpr const char* EndOfTable = "c";

const TPumpCommands& Commands(const TPumpLink& Link) {
    return Link.GradientPump() ? Gradient : Isocratic;
}

// Both kinds' queries are looked for, as the link may have changed kind since the query went out.
bool Answers(const QString& Command, const char* TPumpCommands::*Query) {
    return Command.contains(QLatin1String(Isocratic.*Query)) || Command.contains(QLatin1String(Gradient.*Query));
}

constexpr int MaxLimit = 9999;

} // namespace

QString StatusHtml(const QString& Text, const QString& Colour, int Size) {
    const QString size = Size > 0 ? QStringLiteral("SIZE=\"%1\" ").arg(Size) : QString();
    return QStringLiteral("<p align=\"left\"><B><FONT %1COLOR=\"%2\">").arg(size, Colour) + Text +
           QStringLiteral("</FONT></b></p>");
}

TPumpControl::TPumpControl(TPumpLink* Pump, TPumpLink* PreConcPump, QString& StatusFlag)
    : statusFlag(StatusFlag), FPump(Pump), FPreConcPump(PreConcPump) {}

QString TPumpControl::FlowText(float Flowrate) {
    // Hundredths as the general text of three digits, read back: 0.01 gives 1, 9.99 gives 999. The C locale
    // keeps the text free of the user's separators.
    const QString text = FloatToStrGeneral(static_cast<double>(Flowrate) * 100.0, 3, 1, QLocale::c());
    bool ok = false;
    const int hundredths = text.toInt(&ok);
    if (!ok || hundredths < 1 || hundredths > 999)
        throw EConvertError(
            QStringLiteral("'%1' is not a valid flow rate (0.01 to 9.99 mL/min)").arg(QLocale::c().toString(Flowrate)));
    return QStringLiteral("%1").arg(hundredths, 3, 10, QLatin1Char('0'));
}

QString TPumpControl::LimitText(int Psi) {
    if (Psi < 0 || Psi > MaxLimit)
        throw EConvertError(QStringLiteral("'%1' is not a valid pressure limit").arg(Psi));
    return QStringLiteral("%1").arg(Psi, 4, 10, QLatin1Char('0'));
}

void TPumpControl::ShowPumpStopped() {
    SetPumpItem(Run);
}

void TPumpControl::SetPumpItem(const QString& Text) {
    FPumpItemText = Text;
    if (Hooks.ShowPumpItem)
        Hooks.ShowPumpItem(Text);
}

void TPumpControl::Status(int Panel, const QString& Html) {
    if (Hooks.Status)
        Hooks.Status(Panel, Html);
}

void TPumpControl::InspectorBar1ButtonClick(float Flowrate, int UPlimit, int LPlimit) {
    if (!FPump)
        return;
    const auto flag = qScopeGuard([this] { SetStatusFlag(QStringLiteral("Pump Start_Stop Action")); });
    QPointer<TPumpLink> pump = FPump;
    const TPumpCommands& c = Commands(*pump);
    if (FPumpItemText != Run) {
        pump->PumpCommand(QString::fromLatin1(c.Stop));
        SetPumpItem(Run);
        return;
    }

    // Every text is made before anything is sent, so that a value that cannot be sent sends nothing.
    const QString flow = FlowText(Flowrate);
    const QString upper = LimitText(UPlimit);
    const QString lower = LimitText(LPlimit);

    // A second press while the sequence waits between its commands would start it again inside itself.
    if (Hooks.EnablePumpItem)
        Hooks.EnablePumpItem(false);
    const auto enable = qScopeGuard([this] {
        if (Hooks.EnablePumpItem)
            Hooks.EnablePumpItem(true);
    });

    if (!pump->pumpInit) {
        const bool reset = pump->ResetPump();
        if (!pump)
            return;
        pump->pumpInit = reset;
        if (Hooks.GradientLight)
            Hooks.GradientLight(false);
    }
    if (!pump->pumpInit)
        return;

    bool started = false;
    if (pump->GradientPump()) {
        started = pump->PumpCommand(QString::fromLatin1(c.Start));
    } else {
        const QString steps[] = {QStringLiteral("FL") + flow, QStringLiteral("UP") + upper,
                                 QStringLiteral("LP") + lower};
        for (const QString& step : steps) {
            // A refused setting is reported by the link; the pump still runs with what it holds.
            pump->PumpCommand(step);
            if (!pump)
                return;
            Delay(1, 0);
            if (!pump)
                return;
        }
        started = pump->PumpCommand(QString::fromLatin1(c.Start));
    }
    if (!pump)
        return;
    // Only an acknowledged start runs the pump; otherwise the button offers the start again.
    if (started) {
        SetPumpItem(Stop);
        pumpErCount = 0;
    }
}

void TPumpControl::LogPumpExchange(const QString& Command, const QString& Reply) {
    if (Hooks.Log)
        Hooks.Log(PumpExchangeLine(Command, Reply, statusFlag));
}

void TPumpControl::PumpReplyHandler(const QString& Packet, const QString& Command) {
    HandleReply(FPump, false, Packet, Command);
}

void TPumpControl::PreConcPumpReplyHandler(const QString& Packet, const QString& Command) {
    HandleReply(FPreConcPump, true, Packet, Command);
}

void TPumpControl::HandleReply(TPumpLink* Link, bool PreConc, const QString& Packet, const QString& Command) {
    // The handler runs inside the link's receive processing: a port that fails under a command sent from here is
    // logged, never thrown back into the link.
    try {
        HandleReplyUnguarded(Link, PreConc, Packet, Command);
    } catch (const std::exception& e) {
        if (Hooks.Log)
            Hooks.Log(LogLine(QString::fromUtf8(e.what())));
    }
}

void TPumpControl::HandleReplyUnguarded(TPumpLink* Link, bool PreConc, const QString& Packet, const QString& Command) {
    if (!Link)
        return;
    QPointer<TPumpLink> link = Link;
    const TPumpCommands& c = Commands(*link);
    const bool pressure = Answers(Command, &TPumpCommands::PressureQuery);

    if (Packet.contains(QLatin1String("Er"))) {
        ++pumpErCount;
        if (pressure && Hooks.ShowPressure)
            Hooks.ShowPressure(Packet);
        if (!link->GradientPump()) {
            link->DiscardInput();
            link->SendRaw(QString::fromLatin1(ClearBuffers));
        }
        Status(2, StatusHtml((PreConc ? QStringLiteral("Pre-Conc Pump Er: ") : QStringLiteral("Pump Er: ")) +
                                 QString::number(pumpErCount),
                             QStringLiteral("clRed"), 12));
        SetStatusFlag(PreConc ? QStringLiteral("Pre-Conc Pump Er Reply") : QStringLiteral("Pump Er Reply"));
        LogPumpExchange(Command, Packet);
        return;
    }

    if (pressure) {
        // "OK,1234/" holds the pressure from its fourth character up to the closing "/".
        const QString text = Packet.mid(3).chopped(Packet.size() > 3 ? 1 : 0);
        bool ok = false;
        const int psi = text.toInt(&ok);
        if (!ok || Packet.size() <= 3) {
            LogPumpExchange(Command, Packet);
            return;
        }
        if (PreConc)
            return;
        if (Hooks.ShowPressure)
            Hooks.ShowPressure(text);
        if (!IsStopped() && Hooks.AddPressurePoint) {
            // A failed point must not end the handler's caller, the link's receive loop.
            try {
                Hooks.AddPressurePoint(psi);
            } catch (const std::exception&) {
            }
        }
        return;
    }

    if (Answers(Command, &TPumpCommands::FaultQuery)) {
        const bool fault = Packet.count(QLatin1Char(',')) == 3 && Packet.contains(QLatin1Char('1'));
        if (!fault) {
            link->SetPumpStopped(false);
            return;
        }
        if (!link->PumpStopped()) {
            link->SetPumpStopped(true);
            link->PumpCommand(QString::fromLatin1(c.FaultStop));
            if (!link)
                return;
        }
        SetStatusFlag(QStringLiteral("Pump Fault Error"));
        LogPumpExchange(Command, Packet);
        // The pump was told to stop whether or not a run goes, so the button offers the start again.
        SetPumpItem(Run);
        // Each fault reply that follows finds nothing under way: it stops nothing and tells nothing more.
        if (Hooks.PumpFault)
            Hooks.PumpFault(PreConc);
    }
}

void TPumpControl::PumpReplyUnread(const QString& Received, const QString& Command) {
    // The run's pressure trace has a gap: the log says so under the run's step, once, however many polls it lasts.
    if (!Answers(Command, &TPumpCommands::PressureQuery) || IsStopped() || FPressureUnreadTold)
        return;
    FPressureUnreadTold = true;
    if (Hooks.Log)
        Hooks.Log(PumpExchangeLine(Command, Received, statusFlag, QStringLiteral("Pump pressure could not be read")));
}

bool TPumpControl::DownloadGradient(const TGradientTable& Table) {
    if (!FPump)
        return false;
    QPointer<TPumpLink> pump = FPump;
    if (Hooks.EnablePumpItem)
        Hooks.EnablePumpItem(false);
    if (Hooks.Downloading)
        Hooks.Downloading(true);
    const auto done = qScopeGuard([this] {
        if (Hooks.EnablePumpItem)
            Hooks.EnablePumpItem(true);
        if (Hooks.Downloading)
            Hooks.Downloading(false);
        SetStatusFlag(QStringLiteral("Method pump download"));
    });
    Status(1, StatusHtml(QStringLiteral("Method pump download in progress ..."), QStringLiteral("clBlack"), 0));

    bool all = true;
    for (const QString& command : Table.DownloadCommands()) {
        all = pump->PumpCommand(command) && all;
        if (!pump)
            return false;
        Delay(1, 0);
        if (!pump)
            return false;
    }
    all = pump->PumpCommand(QString::fromLatin1(EndOfTable)) && all;
    if (!pump)
        return false;
    Status(1, StatusHtml(all ? QStringLiteral("Method pump download completed")
                             : QStringLiteral("Method pump download failed: the pump did not acknowledge every row"),
                         QStringLiteral("clBlack"), 0));
    return all;
}
