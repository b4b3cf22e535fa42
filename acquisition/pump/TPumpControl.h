#pragma once
// The main window's side of the SSI pump: the Run/Stop button of the inspector's Pump item with the start and
// stop sequences of both pump kinds, the handlers of the replies of the pump and of the pre-concentration pump,
// and the download of a gradient table. The window answers the hooks; a test drives the class without it.

#include <QPointer>
#include <QString>
#include <functional>

class TGradientTable;
class TPumpLink;

struct TPumpHooks {
    std::function<void(const QString& Line)> Log;               // a line for the log window
    std::function<void(int Panel, const QString& Html)> Status; // a status bar panel's rich text
    std::function<void(const QString& Text)> ShowPumpItem;      // the Pump item's button text
    std::function<void(bool Enabled)> EnablePumpItem;           // the Pump item can be pressed
    std::function<void(const QString& Text)> ShowPressure;      // the Pump Pressure item
    std::function<void(int Psi)> AddPressurePoint;              // records a pressure in the run
    std::function<void(bool On)> GradientLight;                 // the Gradient Pump light
    std::function<void(bool Busy)> Downloading;                 // run starts are refused while true
    std::function<bool()> Stopped;                              // no run is going
    // Ends the run or sequence under way, which then shows the pump's fault; true when there was one.
    std::function<bool(bool PreConc)> PumpFault;
};

class TPumpControl {
public:
    TPumpControl(TPumpLink* Pump, TPumpLink* PreConcPump, QString& StatusFlag);

    TPumpHooks Hooks;

    // The Pump item's button. Starts the pump with the flow (mL/min) and the pressure limits (psi) when it
    // shows "Run"; stops it otherwise. Throws EConvertError for a flow or limit that cannot be sent.
    void InspectorBar1ButtonClick(float Flowrate, int UPlimit, int LPlimit);
    void PumpReplyHandler(const QString& Packet, const QString& Command);
    // The pump answered Command with characters that made no reply (the link's OnPumpReplyUnread). During a
    // recording a pressure query's is told once a recording, not at every poll (a reply that ends but holds no
    // number is logged as its exchange).
    void PumpReplyUnread(const QString& Received, const QString& Command);
    // A recording starts: a pressure it cannot read is told again, once.
    void RecordingStarted() { FPressureUnreadTold = false; }
    void PreConcPumpReplyHandler(const QString& Packet, const QString& Command);
    void LogPumpExchange(const QString& Command, const QString& Reply);
    // Sends the filled rows of Table and the command that ends a table; true when the pump acknowledged all.
    bool DownloadGradient(const TGradientTable& Table);

    QString PumpItemText() const { return FPumpItemText; }
    // The pump was stopped by others (the idle routine): the button offers the start again, and the next run or
    // sequence starts the pump.
    void ShowPumpStopped();
    int pumpErCount = 0;
    // The status word of the last step, shared with the rest of the program (the pump's log lines end with it).
    QString& statusFlag;

    // The command texts of an isocratic start: "FL001", "UP2500", "LP0000". Throws EConvertError when the flow is
    // outside 0.01..9.99 or finer than hundredths, or a limit outside 0..9999.
    static QString FlowText(float Flowrate);
    static QString LimitText(int Psi);

private:
    void HandleReply(TPumpLink* Link, bool PreConc, const QString& Packet, const QString& Command);
    void HandleReplyUnguarded(TPumpLink* Link, bool PreConc, const QString& Packet, const QString& Command);
    void SetPumpItem(const QString& Text);
    void SetStatusFlag(const QString& Value) { statusFlag = Value; }
    void Status(int Panel, const QString& Html);
    bool IsStopped() const { return !Hooks.Stopped || Hooks.Stopped(); }

    QPointer<TPumpLink> FPump;
    QPointer<TPumpLink> FPreConcPump;
    QString FPumpItemText = QStringLiteral("Run");
    bool FPressureUnreadTold = false;
};

// A status bar panel's rich text: bold, left-aligned, in the colour and (when above 0) the size given.
QString StatusHtml(const QString& Text, const QString& Colour, int Size);
