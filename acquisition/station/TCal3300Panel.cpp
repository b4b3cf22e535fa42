/*
 * Builds the temperature controller's front panel and keeps it in step with its link. CreatePanel
 * places the display, gauge and three keys at fixed pixel positions, and it must run first because
 * everything after it uses those widgets. ShowLink then copies the link's current text, gauge,
 * colour and SELECT state once. The constructor's connections keep the widgets following the
 * link's change signals from then on. Every key signal goes through Press, which calls one of the
 * link's own members.
 */
#include "TCal3300Panel.h"

#include "TCal3300.h"
#include "TGuarded.h"
#include "TSegmentDisplay.h"

#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QToolButton>
#include <cmath>

namespace {

const QColor LitLime(0, 255, 0);
const QColor LitOlive(128, 128, 0);

// Olive gives the olive colour, and every other value gives lime.
QColor LitColor(TLitColour Colour) {
    return Colour == lcOlive ? LitOlive : LitLime;
}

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
    if (Kind == gkBurst) {
        const QPointF c(8, 8);
        // The burst is 16 points whose radius alternates between 7 (even i) and 3 (odd i) at steps
        // of pi/8. That makes 8 tips: i=0 sits at (15, 8), and i=1 sits near (10.8, 9.1).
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
        // The up triangle has its apex at (8, 2) and its base on y=13.
        path.moveTo(8, 2);
        path.lineTo(14, 13);
        path.lineTo(2, 13);
    } else {
        // The down triangle has its base on y=3 and its point at (8, 14).
        path.moveTo(2, 3);
        path.lineTo(14, 3);
        path.lineTo(8, 14);
    }
    // This joins the last point back to the first, so the brush fills a closed outline.
    path.closeSubpath();
    p.drawPath(path);
    return QIcon(pixmap);
}

} // namespace

TCal3300Panel::TCal3300Panel(TCal3300* Link, QWidget* Parent) : QFrame(Parent), FLink(Link) {
    CreatePanel();
    ShowLink();
    // Without a link the widgets keep their built defaults, and no link signal is connected.
    if (!FLink)
        return;
    // These are connected after ShowLink has read the current values, so later changes arrive
    // through the signals.
    connect(FLink, &TCal3300::DisplayChanged, FDisplay, &TSegmentDisplay::SetText);
    connect(FLink, &TCal3300::GaugeChanged, FGauge, &QProgressBar::setValue);
    connect(FLink, &TCal3300::LitColourChanged, this,
            [this](TLitColour Colour) { FDisplay->SetLitColor(LitColor(Colour)); });
    connect(FLink, &TCal3300::SelectEnabledChanged, btnSelect, &QWidget::setEnabled);
    // A key press emits pressed, then released, then clicked. One press of UP therefore calls
    // UpButtonMouseDown, UpButtonMouseUp and UpButtonClick in that order.
    connect(btnSelect, &QToolButton::clicked, this, [this] { Press(&TCal3300::SelectButtonClick); });
    connect(btnUp, &QToolButton::clicked, this, [this] { Press(&TCal3300::UpButtonClick); });
    connect(btnDown, &QToolButton::clicked, this, [this] { Press(&TCal3300::DownButtonClick); });
    connect(btnUp, &QToolButton::pressed, this, [this] { Press(&TCal3300::UpButtonMouseDown); });
    connect(btnUp, &QToolButton::released, this, [this] { Press(&TCal3300::UpButtonMouseUp); });
    connect(btnDown, &QToolButton::pressed, this, [this] { Press(&TCal3300::DownButtonMouseDown); });
    connect(btnDown, &QToolButton::released, this, [this] { Press(&TCal3300::DownButtonMouseUp); });
}

QSize TCal3300Panel::sizeHint() const {
    return {PanelWidth, PanelHeight};
}

// This returns the full size, so a layout never shrinks the fixed-position contents.
QSize TCal3300Panel::minimumSizeHint() const {
    return sizeHint();
}

void TCal3300Panel::CreatePanel() {
    resize(PanelWidth, PanelHeight);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);

    FDisplay = new TSegmentDisplay(this);
    FDisplay->setObjectName(QStringLiteral("FDisplay"));
    FDisplay->setGeometry(2, 2, 68, 30);
    FDisplay->SetColumns(4);
    FDisplay->SetUnlitColor(QColor(0x32, 0x34, 0x0E));
    FDisplay->SetLitColor(LitLime);
    connect(FDisplay, &TSegmentDisplay::clicked, this, [this] { Guarded([this] { DisplayClick(); }); });

    FGauge = new QProgressBar(this);
    FGauge->setObjectName(QStringLiteral("FGauge"));
    FGauge->setGeometry(2, 30, 68, 5);
    FGauge->setRange(0, 100);
    FGauge->setValue(0);
    FGauge->setTextVisible(false);
    FGauge->setStyleSheet(QStringLiteral("QProgressBar { background: black; border: none; }"
                                         "QProgressBar::chunk { background: lime; }"));

    // Each key is 20 by 20 at y 36, placed at left 2, 26 or 50, so all three keys fit inside the
    // 75 by 61 panel.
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
}

void TCal3300Panel::ShowLink() {
    if (!FLink)
        return;
    FDisplay->SetText(FLink->DisplayText());
    FGauge->setValue(FLink->Gauge());
    FDisplay->SetLitColor(LitColor(FLink->LitColour()));
    btnSelect->setEnabled(FLink->SelectEnabled());
}

// The call runs through a local copy of the pointer rather than FLink, so the check and the call
// do not read the panel's member. The call runs inside Guarded.
void TCal3300Panel::Press(void (TCal3300::*Key)()) {
    // A key's handler may run a locked write, whose waits run anything, the window's close included.
    QPointer<TCal3300> link = FLink;
    if (link)
        Guarded([&] { (link.data()->*Key)(); });
}
