#include "TStatusBoard.h"

#include "TStatusHtml.h"

TStatusBoard::TStatusBoard(QObject* Parent) : QObject(Parent) {
    FPanels[1] = ItalicStatusFragment(QStringLiteral("StatusBar"), QStringLiteral("clBlack"));
    FPanels[2] = BoldStatusFragment(QStringLiteral("Idle"), QStringLiteral("clRed"));
    FPanels[3] = BoldStatusFragment(QStringLiteral("00:00:00"), QStringLiteral("clMaroon"));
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
