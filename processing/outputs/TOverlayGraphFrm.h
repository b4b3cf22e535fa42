#pragma once
// The overlay window: one chart of several runs or calibrations, which can be copied, saved as a picture,
// previewed and printed.

#include <QByteArray>
#include <QDialog>
#include <functional>

class QAction;
class QCustomPlot;
class QMenu;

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

    void GraphPopCopyClick();
    // Saves in the format the chosen name's extension gives: ".bmp" a bitmap, ".png" PNG, ".jpg" or ".jpeg"
    // JPEG; any other extension is refused with a message.
    void GraphPopSaveImageClick();
    void GraphPopPrintPrevClick();
    void GraphPopPrintClick();
    // Writes the chart to FileName as above; false, with the message shown, when it cannot.
    bool SaveImage(const QString& FileName);

    // Shows the window modally; tests replace it to look at the chart.
    static std::function<int(TOverlayGraphFrm& Frm)> Execute;
};

// The colour of the overlay's Index-th run series.
QColor OverlayColour(int Index);

// The chart as JPEG data: colour, progressive, quality 75. Empty when it cannot be encoded.
QByteArray ChartToJpeg(QCustomPlot& Chart);
