#pragma once
// The Cal3300 controller's front panel: a four-character LED display with a thin progress gauge under it and the
// three keys SELECT, UP and DOWN. It is a view of the controller's link (TCal3300): it shows the link's display
// text, gauge, lit colour and whether SELECT may be pressed, and hands each key press to the link, which keeps the
// menu and applies its changes.

#include <QFrame>
#include <QPointer>

class QProgressBar;
class QToolButton;
class TCal3300;
class TSegmentDisplay;

class TCal3300Panel : public QFrame {
    Q_OBJECT
public:
    TCal3300Panel(TCal3300* Link, QWidget* Parent = nullptr);

    // The panel's own size; it places its display, gauge and keys itself, so a layout gives it this size.
    static constexpr int PanelWidth = 75;
    static constexpr int PanelHeight = 61;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    TSegmentDisplay* FDisplay = nullptr;
    QProgressBar* FGauge = nullptr;
    QToolButton* btnSelect = nullptr;
    QToolButton* btnUp = nullptr;
    QToolButton* btnDown = nullptr;

private:
    void CreatePanel();
    void ShowLink();
    // A press of one of the keys, handed to the link while it stands.
    void Press(void (TCal3300::*Key)());
    void DisplayClick() {}

    QPointer<TCal3300> FLink;
};
