#pragma once
// The overlay window: one chart of several runs or calibrations, which can be copied, saved as a picture,
// previewed and printed. A rectangle dragged on the chart zooms into it; "Zoom Out" brings back the view from
// before the first zoom.

#include <QByteArray>
#include <QDialog>
#include <functional>

class QAction;
class QCustomPlot;
class QMenu;
class QToolButton;
class TChartZoom;

class TOverlayGraphFrm : public QDialog {
    Q_OBJECT
public:
    explicit TOverlayGraphFrm(QWidget* Parent = nullptr);

    QCustomPlot* Graph;
    QMenu* PopGraph;
    QAction* GraphPopCopy;
    QAction* GraphPopSaveImage;
    QAction* GraphPopPrintPrev;
    QAction* GraphPopPrint;
    QToolButton* TBtnZoomOut;

    void GraphPopCopyClick();
    // Saves in the format the chosen name's extension gives: ".bmp" a bitmap, ".png" PNG, ".jpg" or ".jpeg"
    // JPEG; any other extension is refused with a message.
    void GraphPopSaveImageClick();
    void GraphPopPrintPrevClick();
    void GraphPopPrintClick();
    // Writes the chart to FileName as above; false, with the message shown, when it cannot.
    bool SaveImage(const QString& FileName);
    // The chart shows the part of the axes inside Rect (pixels of the chart).
    void ZoomToRect(const QRect& Rect);
    // The view from before the first zoom again.
    void TBtnZoomOutClick();
    bool Zoomed() const;

    // Shows the window modally; tests replace it to look at the chart.
    static std::function<int(TOverlayGraphFrm& Frm)> Execute;

private:
    TChartZoom* FZoom;
};

// The colour of the overlay's Index-th run series.
QColor OverlayColour(int Index);

// The chart as JPEG data: colour, progressive, quality 75. Empty when it cannot be encoded.
QByteArray ChartToJpeg(QCustomPlot& Chart);
