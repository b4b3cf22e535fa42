#pragma once
// What the main window's status bar, indicator lights, LED display and log window show, held apart from the
// window: the station, the run controller, the pump control and the thermogram write here, the window shows it,
// and a test reads it. Also the status word of the last step taken (`statusFlag`), which every pump log line ends
// with: one word, whoever set it last.
//
// What the run shows in panels 1-3 is derived from the run's state each time it changes (ShowRun); the other
// writers (the pump's replies and download, a shown file, an export) set a panel's text until the run's part of
// it changes again.

#include <QObject>
#include <QString>
#include <array>

enum TIndicator {
    inActive,   // aslActive: a detector value is being handled
    inGradient, // aslGradient: the gradient programme runs
    inPower,    // aslOnOff: the power switch's light
    inCount
};

// A run's part of the status bar, as the run controller's state gives it.
struct TRunStatus {
    QString Notice;     // panel 1: the run's file, or what the run has to tell; empty: nothing
    bool Alarm = false; // the notice is a loss or a refusal (red), not a file name (black)
    QString Word;       // panel 2: the run's state word
    QString Countdown;  // panel 3: the recording's remaining time, hh:mm:ss
    int LoadPanel = 0;  // the panel that shows the load wait's countdown (3 or 2), 0 while none is counted
    QString LoadCountdown;
};

class TStatusBoard : public QObject {
    Q_OBJECT
public:
    explicit TStatusBoard(QObject* Parent = nullptr);

    static constexpr int PanelCount = 4;
    // Panel Index's HTML fragment, kept as written (colour names are mapped where it is shown).
    QString Panel(int Index) const;
    void SetPanel(int Index, const QString& Html);

    bool Lit(TIndicator Light) const { return FLights.at(Light); }
    void SetLit(TIndicator Light, bool Lit);

    // The LED display's text (empty: dark).
    QString Led() const { return FLed; }
    void SetLed(const QString& Text);

    // A line for the log window, the time and tab already before the text.
    void AddLog(const QString& Line);
    // The pump link's counts of commands sent and replies received, for the log window.
    void SetPumpCounts(int TX, int RX);

    // Panels 1-3 as the run's state shows them: each panel whose derived text changed is set.
    void ShowRun(const TRunStatus& Run);
    // The fragments of a run's part of the status bar, panels 1-3 (index 0 unused).
    static std::array<QString, PanelCount> RunPanels(const TRunStatus& Run);

    QString statusFlag = QStringLiteral("Idle");

signals:
    void PanelChanged(int Index, const QString& Html);
    void LightChanged(TIndicator Light, bool Lit);
    void LedChanged(const QString& Text);
    void LogAdded(const QString& Line);
    void PumpCountsChanged(int TX, int RX);

private:
    std::array<QString, PanelCount> FPanels;
    std::array<bool, inCount> FLights{};
    QString FLed;
    std::array<QString, PanelCount> FRunShown; // the run's part as last derived
};
