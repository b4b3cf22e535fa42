/*
 * Builds the overlay chart window: a toolbar with a Zoom Out button above a QCustomPlot with a
 * legend, a TChartZoom on the plot for rectangle and wheel zoom, and a right-click menu whose
 * actions copy, save, preview or print the chart. Zoom state travels in a loop: TChartZoom's
 * ZoomedChanged enables or disables the button, and the button calls ZoomOut. Saving picks an
 * encoder from the file's extension and encodes the whole picture in memory before a single write.
 * OverlayColour hands out the series colours by index.
 */
#include "TOverlayGraphFrm.h"

#include "TChartZoom.h"
#include "TDialogs.h"
#include "TFileWrite.h"
#include "TProgramFolder.h"
#include "TReportDocument.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QMenu>
#include <QMouseEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <qcustomplot.h>

// The default runs the window modally through exec and returns its result.
std::function<int(TOverlayGraphFrm&)> TOverlayGraphFrm::Execute = [](TOverlayGraphFrm& Frm) { return Frm.exec(); };

TOverlayGraphFrm::TOverlayGraphFrm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("OverlayGraphFrm"));
    setWindowTitle(QStringLiteral("Overlay"));
    resize(1093, 605);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("ToolBar"));
    TBtnZoomOut = new QToolButton(bar);
    TBtnZoomOut->setObjectName(QStringLiteral("TBtnZoomOut"));
    TBtnZoomOut->setText(QStringLiteral("Zoom Out"));
    TBtnZoomOut->setToolTip(QStringLiteral("Zoom out from the overlay"));
    // Starts disabled because nothing is zoomed yet; the ZoomedChanged connection below turns it
    // on at the first zoom.
    TBtnZoomOut->setEnabled(false);
    bar->addWidget(TBtnZoomOut);
    lay->addWidget(bar);
    Graph = new QCustomPlot(this);
    Graph->setObjectName(QStringLiteral("Graph"));
    Graph->xAxis->setLabel(QStringLiteral("Time"));
    Graph->yAxis->setLabel(QStringLiteral("Signal"));
    // Dragging draws the grey dotted zoom rectangle (the plot does not pan); the wheel zooms about the mouse.
    Graph->setInteractions(QCP::iRangeZoom);
    // No view function is passed, so the zoom keeps and restores the axes' own ranges.
    FZoom = new TChartZoom(Graph, this);
    Graph->legend->setVisible(true);
    Graph->legend->setIconSize(50, 18);
    // A custom policy makes a right click emit customContextMenuRequested, which the end of the
    // constructor handles.
    Graph->setContextMenuPolicy(Qt::CustomContextMenu);
    lay->addWidget(Graph, 1);
    // The signal's flag goes straight to setEnabled, so the button follows the zoom state the
    // signal reports.
    connect(FZoom, &TChartZoom::ZoomedChanged, TBtnZoomOut, &QToolButton::setEnabled);
    connect(TBtnZoomOut, &QToolButton::clicked, this, &TOverlayGraphFrm::TBtnZoomOutClick);

    PopGraph = new QMenu(this);
    PopGraph->setObjectName(QStringLiteral("PopGraph"));
    const auto action = [this](const QString& Name, const QString& Caption) {
        QAction* a = PopGraph->addAction(Caption);
        a->setObjectName(Name);
        return a;
    };
    GraphPopCopy = action(QStringLiteral("GraphPopCopy"), QStringLiteral("Copy to Clipboard"));
    GraphPopSaveImage = action(QStringLiteral("GraphPopSaveImage"), QStringLiteral("Save as (*.jpg | *.bmp)"));
    PopGraph->addSeparator();
    GraphPopPrintPrev = action(QStringLiteral("GraphPopPrintPrev"), QStringLiteral("Print Preview"));
    GraphPopPrint = action(QStringLiteral("GraphPopPrint"), QStringLiteral("Print"));
    connect(GraphPopCopy, &QAction::triggered, this, &TOverlayGraphFrm::GraphPopCopyClick);
    connect(GraphPopSaveImage, &QAction::triggered, this, &TOverlayGraphFrm::GraphPopSaveImageClick);
    connect(GraphPopPrintPrev, &QAction::triggered, this, &TOverlayGraphFrm::GraphPopPrintPrevClick);
    connect(GraphPopPrint, &QAction::triggered, this, &TOverlayGraphFrm::GraphPopPrintClick);
    connect(Graph, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& Pos) { PopGraph->popup(Graph->mapToGlobal(Pos)); });
}

bool TOverlayGraphFrm::Zoomed() const {
    return FZoom->Zoomed();
}

void TOverlayGraphFrm::ZoomToRect(const QRect& Rect) {
    FZoom->ZoomToRect(Rect);
}

void TOverlayGraphFrm::TBtnZoomOutClick() {
    // The returned flag, false when nothing was zoomed, is not needed here.
    FZoom->ZoomOut();
}

// The twelve colours repeat in turn: Index 12 is red again and Index 13 is dark green.
QColor OverlayColour(int Index) {
    static const QColor palette[] = {Qt::red,        Qt::darkGreen, Qt::blue,        QColor(255, 128, 0),
                                     Qt::magenta,    Qt::darkCyan,  Qt::darkRed,     Qt::darkBlue,
                                     Qt::darkYellow, Qt::gray,      Qt::darkMagenta, Qt::black};
    return palette[static_cast<std::size_t>(Index) % std::size(palette)];
}

void TOverlayGraphFrm::GraphPopCopyClick() {
    CopyChartToClipboard(*Graph);
}

void TOverlayGraphFrm::GraphPopSaveImageClick() {
    TFileDialogRequest req;
    req.Save = true;
    req.DefaultExt = QStringLiteral("bmp");
    req.Filter = QStringLiteral("Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg");
    req.InitialDir = AppFolder;
    req.Title = QStringLiteral("Save as Image");
    req.OverwritePrompt = true;
    // An empty name writes nothing.
    const QString file = PromptForFile(req);
    if (!file.isEmpty())
        SaveImage(file);
}

bool TOverlayGraphFrm::SaveImage(const QString& FileName) {
    // The suffix is lowercased, so "Run.JPG" counts as jpg. A name with no extension gives an
    // empty suffix, which the last branch refuses.
    const QString ext = QFileInfo(FileName).suffix().toLower();
    QByteArray data;
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
        // JPEG goes through ChartToJpeg for its quality and scan settings.
        data = ChartToJpeg(*Graph);
    } else if (ext == QLatin1String("bmp") || ext == QLatin1String("png")) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        // The lowercase extension itself names the QImageWriter format, "bmp" or "png"; the
        // picture is the chart at its size on screen.
        QImageWriter writer(&buffer, ext.toLatin1());
        // A failed encode leaves no data, so the empty-data check below reports it.
        if (!writer.write(Graph->toPixmap().toImage()))
            data.clear();
    } else {
        ErrorBox(QStringLiteral("\"%1\" is not a picture name the program can write (bmp, jpg or png).")
                     .arg(QFileInfo(FileName).fileName()));
        return false;
    }
    // Empty data is the only failure sign from either encoder.
    if (data.isEmpty()) {
        ErrorBox(QStringLiteral("Cannot write \"%1\": the chart could not be drawn as a picture").arg(FileName));
        return false;
    }
    // WriteFileWhole returns an empty text on success and the reason otherwise. It is called only
    // once the picture is fully encoded.
    if (const QString reason = WriteFileWhole(FileName, data); !reason.isEmpty()) {
        ErrorBox(QStringLiteral("Cannot write \"%1\": %2").arg(FileName, reason));
        return false;
    }
    return true;
}

void TOverlayGraphFrm::GraphPopPrintPrevClick() {
    // Preview and print use the window as the parent of their dialogs.
    PreviewChart(*Graph, this);
}

void TOverlayGraphFrm::GraphPopPrintClick() {
    PrintChartDirect(*Graph, this);
}

QByteArray ChartToJpeg(QCustomPlot& Chart) {
    // The chart is drawn at the widget's size and converted to 24-bit RGB, which has no alpha
    // channel for the JPEG writer to handle.
    const QImage image = Chart.toPixmap(Chart.width(), Chart.height()).toImage().convertToFormat(QImage::Format_RGB888);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(75);
    writer.setProgressiveScanWrite(true);
    writer.setOptimizedWrite(true);
    // On failure the partly filled buffer is dropped and an empty array returned, which SaveImage
    // reports.
    if (!writer.write(image))
        return QByteArray();
    return data;
}
