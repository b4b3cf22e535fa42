#pragma once
// The axis and zoom controls above and below a chromatogram chart: an "X Axis" and a "Y Axis" group, each with
// "Auto Min" and "Auto Max" boxes, a minimum and a maximum edit and an "Apply" button, and the zoom buttons.
// One object serves one tab; its controls carry the tab's prefix ("s_" or "a_") in their object names.

#include "TChartZoom.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <optional>

class QCheckBox;
class QCPGraph;
class QCustomPlot;
class QLineEdit;
class QPushButton;
class QRect;
class QToolButton;
class QWidget;

// What one axis shows and which of its ends follow the data.
struct TAxisLimits {
    double Minimum = 0.0;
    double Maximum = 1.0;
    bool AutomaticMinimum = true;
    bool AutomaticMaximum = true;
};

// The controls of one tab, as the window lays them out.
struct TChartViewWidgets {
    std::array<QCheckBox*, 4> Auto{}; // in the order of TChartViewControls::TAxisEnd
    std::array<QLineEdit*, 4> Edit{};
    QPushButton* XApply = nullptr;
    QPushButton* YApply = nullptr;
    QToolButton* ZoomIn = nullptr;
    QToolButton* ZoomOut = nullptr;
    QWidget* Panel = nullptr; // the "Y Axis" and "X Axis" groups
};

class TChartViewControls : public QObject {
    Q_OBJECT
public:
    enum TAxisEnd { aeXMin, aeXMax, aeYMin, aeYMax };
    static constexpr int VK_RETURN = 13;

    // Drives controls the window has laid out, on Graph's bottom (time) and left (signal) axes.
    TChartViewControls(QCustomPlot* Graph, const TChartViewWidgets& Widgets, QObject* Parent);

    // Lays out a tab's controls as children of Parent, named with the tab's prefix ("s_" or "a_"), in their
    // start-up state: the two axis groups on Panel, the zoom buttons for the caller to place on the chart's tool
    // bar. AutoBoxHints: the standards tab also gives the Auto boxes their hints.
    static TChartViewWidgets CreateWidgets(const QString& Prefix, QWidget* Parent, bool AutoBoxHints);

    // The smoothed series whose extremes the edits show.
    void SetReading(QCPGraph* Reading);

    QWidget* AxisPanel() const { return FPanel; }
    QToolButton* ZoomInButton() const { return FZoomIn; }
    QToolButton* ZoomOutButton() const { return FZoomOut; }
    QCheckBox* AutoBox(TAxisEnd End) const { return FAuto[End]; }
    QLineEdit* Edit(TAxisEnd End) const { return FEdit[End]; }
    QPushButton* XApply() const { return FXApply; }
    QPushButton* YApply() const { return FYApply; }

    const TAxisLimits& BottomAxis() const { return FAxis[0]; }
    const TAxisLimits& LeftAxis() const { return FAxis[1]; }
    bool Zoomed() const { return FZoom->Zoomed(); }

    void ChkXMinClick() { AutoBoxClick(aeXMin); }
    void ChkXMaxClick() { AutoBoxClick(aeXMax); }
    void ChkYMinClick() { AutoBoxClick(aeYMin); }
    void ChkYMaxClick() { AutoBoxClick(aeYMax); }
    void EdXMinKeyDown(int Key) { EditKeyDown(aeXMin, Key); }
    void EdXMaxKeyDown(int Key) { EditKeyDown(aeXMax, Key); }
    void EdYMinKeyDown(int Key) { EditKeyDown(aeYMin, Key); }
    void EdYMaxKeyDown(int Key) { EditKeyDown(aeYMax, Key); }
    void XApplyClick() { ApplyClick(0); }
    void YApplyClick() { ApplyClick(1); }
    void TBtnZoomInClick();
    void TBtnZoomOutClick();

    bool AllAutomatic() const;
    // Each ticked box's edit shows its extreme of the smoothed series (after a run was loaded).
    void ShowExtremesOfTickedBoxes();
    // The automatic ends follow the smoothed series again (the extremes the Auto edits show); the chart is redrawn.
    void Rescale();
    void SetApplyEnabled(bool Value);

    // The extreme of the smoothed series that an end's edit shows: 0 for an empty series.
    double SeriesExtreme(TAxisEnd End) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void AutoBoxClick(TAxisEnd End);
    void EditKeyDown(TAxisEnd End, int Key);
    void ApplyClick(int Axis);
    void BeginZoom();
    void ShowExtreme(TAxisEnd End);
    void PushToChart();

    QPointer<QCustomPlot> FGraph;
    QPointer<QCPGraph> FReading;
    QWidget* FPanel = nullptr;
    std::array<QCheckBox*, 4> FAuto{};
    std::array<QLineEdit*, 4> FEdit{};
    QPushButton* FXApply = nullptr;
    QPushButton* FYApply = nullptr;
    QToolButton* FZoomIn = nullptr;
    QToolButton* FZoomOut = nullptr;
    std::array<TAxisLimits, 2> FAxis{}; // 0 bottom (time), 1 left (signal)
    TChartZoom* FZoom;
    bool FPushing = false; // the axes are being set from FAxis, not moved by the user
};

// The edit text of an axis end: rounded to hundredths, halves to even, in the locale's general format.
QString AxisEditText(double Value);
