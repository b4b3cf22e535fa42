#pragma once
// What the main window's status bar, indicator lights, LED display and log window show, held apart from the
// window: the station, the run controller, the pump control and the thermogram write here, the window shows it,
// and a test reads it. Also the status word of the last step taken (`statusFlag`), which every pump log line ends
// with: one word, whoever set it last.

#include <QObject>
#include <QString>
#include <array>

enum TIndicator {
    inActive,   // aslActive: a detector value is being handled
    inGradient, // aslGradient: the gradient programme runs
    inPower,    // aslOnOff: the power switch's light
    inCount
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
};
