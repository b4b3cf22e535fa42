/*
 * Keeps the HTML fragments of panels 0-3, the three lights and the LED text, and emits a signal
 * for each change; SetLit and SetLed drop values equal to what they hold, while AddLog and
 * SetPumpCounts always emit. ShowRun derives panels 1-3 from a TRunStatus through RunPanels and
 * compares them with FRunShown, the run's part as last derived.
 */
#include "TStatusBoard.h"

#include "TStatusHtml.h"

TStatusBoard::TStatusBoard(QObject* Parent) : QObject(Parent) {
    FPanels[1] = ItalicStatusFragment(QStringLiteral("StatusBar"), QStringLiteral("clBlack"));
    FPanels[2] = BoldStatusFragment(QStringLiteral("Idle"), QStringLiteral("clRed"));
    FPanels[3] = BoldStatusFragment(QStringLiteral("00:00:00"), QStringLiteral("clMaroon"));
    // A run that has not started shows what start-up shows: the message panel keeps its first text.
    TRunStatus idle;
    idle.Word = QStringLiteral("Idle");
    idle.Countdown = QStringLiteral("00:00:00");
    // FRunShown starts as an idle run's derived panels, so the first ShowRun of an idle run sets
    // no panel and the italic start-up text in panel 1 stays.
    FRunShown = RunPanels(idle);
}

std::array<QString, TStatusBoard::PanelCount> TStatusBoard::RunPanels(const TRunStatus& Run) {
    std::array<QString, PanelCount> panels;
    const QString notice = Run.Notice.toHtmlEscaped();
    // The notice is escaped so that a file name holding < or & stays text; an alarm is bold red at
    // size 12, other notices carry no size.
    panels[1] = Run.Alarm ? BoldStatusFragment(notice, QStringLiteral("clRed"), 12)
                          : MessageStatusFragment(notice, QStringLiteral("clBlack"));
    const QString maroon = QStringLiteral("clMaroon");
    // LoadPanel decides where the load countdown goes: 2 takes the place of the state word, 3 of
    // the recording countdown, and 0 leaves both as usual.
    panels[2] = Run.LoadPanel == 2 ? BoldStatusFragment(Run.LoadCountdown, maroon)
                                   : BoldStatusFragment(Run.Word, QStringLiteral("clRed"));
    panels[3] = BoldStatusFragment(Run.LoadPanel == 3 ? Run.LoadCountdown : Run.Countdown, maroon);
    return panels;
}

void TStatusBoard::ShowRun(const TRunStatus& Run) {
    const std::array<QString, PanelCount> panels = RunPanels(Run);
    for (int i = 1; i < PanelCount; ++i) {
        const auto k = static_cast<size_t>(i);
        // Compared with the last derived text, not with FPanels, so text another writer set in
        // between stays until the run's own text changes.
        if (panels[k] == FRunShown[k])
            continue;
        FRunShown[k] = panels[k];
        SetPanel(i, panels[k]);
    }
}

QString TStatusBoard::Panel(int Index) const {
    return Index >= 0 && Index < PanelCount ? FPanels[static_cast<size_t>(Index)] : QString();
}

void TStatusBoard::SetPanel(int Index, const QString& Html) {
    if (Index < 0 || Index >= PanelCount)
        return;
    FPanels[static_cast<size_t>(Index)] = Html;
    emit PanelChanged(Index, Html);
}

void TStatusBoard::SetLit(TIndicator Light, bool Lit) {
    // A light out of range or already in that state stores and emits nothing.
    if (Light < 0 || Light >= inCount || FLights[Light] == Lit)
        return;
    FLights[Light] = Lit;
    emit LightChanged(Light, Lit);
}

void TStatusBoard::SetLed(const QString& Text) {
    if (Text == FLed)
        return;
    FLed = Text;
    emit LedChanged(Text);
}

void TStatusBoard::AddLog(const QString& Line) {
    emit LogAdded(Line);
}

void TStatusBoard::SetPumpCounts(int TX, int RX) {
    emit PumpCountsChanged(TX, RX);
}
