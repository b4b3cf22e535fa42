#include "TReportDocument.h"

#include "TFileWrite.h"
#include "TPrintToFile.h"
#include "TReportForm.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

namespace {

constexpr int ScreenDpi = 96;

} // namespace

QPageLayout TReportDocument::Page() const {
    if (Reports.empty())
        return ReportPageLayout(QPageSize(QPageSize::Letter));
    return Reports.front()->Page;
}

void TReportDocument::SetUpPrinter(QPrinter& Printer) const {
    Printer.setPageLayout(Page());
}

int TReportDocument::Print(QPagedPaintDevice& Device) const {
    // The paper is the device's: the document's own as set up, or the one the user chose in the print dialog
    // since. Every report is laid out on it with its own margins.
    const QPageLayout device = Device.pageLayout();
    for (TReportForm* report : Reports)
        report->SetPaper(device.pageSize(), device.orientation());
    Device.setPageLayout(Reports.empty() ? ReportPageLayout(device.pageSize(), device.orientation()) : Page());
    QPainter painter;
    if (!painter.begin(&Device))
        return 0;
    int pages = 0;
    for (std::size_t i = 0; i < Reports.size(); ++i) {
        if (i > 0)
            Device.newPage();
        pages += Reports[i]->Print(painter, Device);
    }
    painter.end();
    return pages;
}

bool TReportDocument::PrintToPdf(const QString& FileName) const {
    // Made whole in memory, then put in the target's place: a file that cannot be written keeps the old one.
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("QuelboCalc+"));
        writer.setPageLayout(Page());
        if (Print(writer) == 0)
            return false;
    }
    return WriteFileWhole(FileName, data).isEmpty();
}

std::function<void(const TReportDocument&, QWidget*)> TReportDocument::Previewer = [](const TReportDocument& Doc,
                                                                                      QWidget* Parent) {
    QPrinter printer(QPrinter::HighResolution);
    Doc.SetUpPrinter(printer);
    QPrintPreviewDialog preview(&printer, Parent);
    preview.resize(500, 500);
    // Opens showing the whole page.
    if (auto* widget = preview.findChild<QPrintPreviewWidget*>())
        widget->fitInView();
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&Doc](QPrinter* Printer) {
        PrintChecked(*Printer, [&Doc](QPagedPaintDevice& Device) { Doc.Print(Device); });
    });
    preview.exec();
};

void DrawChartOnPage(QCustomPlot& Chart, QCPPainter& Painter, const QRectF& Area, bool Proportional) {
    QRectF target = Area;
    const QSize size = Chart.size().isEmpty() ? QSize(800, 500) : Chart.size();
    if (Proportional) {
        QSizeF fitted = QSizeF(size).scaled(Area.size(), Qt::KeepAspectRatio);
        target = QRectF(Area.topLeft(), fitted);
    }
    // The chart is laid out at its size on screen and scaled onto the page. Its fonts are sized for the device
    // they are drawn on: on a device of the screen's resolution the scaling keeps them in proportion and the
    // chart stays lines and text; on any other it is drawn as a picture of the page's resolution.
    if (std::abs(Painter.device()->logicalDpiY() - ScreenDpi) <= 1) {
        Painter.save();
        Painter.translate(target.topLeft());
        Painter.scale(target.width() / size.width(), target.height() / size.height());
        Chart.toPainter(&Painter, size.width(), size.height());
        Painter.restore();
        return;
    }
    const double scale = std::clamp(target.width() / size.width(), 1.0, 4.0);
    Painter.drawPixmap(target, Chart.toPixmap(size.width(), size.height(), scale), QRectF());
}

void PrintChart(QCustomPlot& Chart, QPagedPaintDevice& Device, bool Proportional) {
    const double w = Device.width();
    const double h = Device.height();
    const QRectF area(w * 0.15, h * 0.22, w * 0.70, h * 0.56);
    QCPPainter painter(&Device);
    DrawChartOnPage(Chart, painter, area, Proportional);
}

std::function<void(QPrinter&, const std::function<void(QPrinter*)>&, QWidget*)> ChartPreviewer =
    [](QPrinter& Printer, const std::function<void(QPrinter*)>& Paint, QWidget* Parent) {
        QPrintPreviewDialog preview(&Printer, Parent);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, Paint);
        preview.exec();
    };

std::function<bool(QPrinter&, QWidget*)> ChartPrinterChooser = [](QPrinter& Printer, QWidget* Parent) {
    if (!QPrinterInfo::defaultPrinter().isNull())
        return true;
    QPrintDialog dialog(&Printer, Parent);
    return dialog.exec() == QDialog::Accepted;
};

void PreviewChart(QCustomPlot& Chart, QWidget* Parent) {
    // At the screen's resolution the chart goes to paper as lines and text.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    ChartPreviewer(
        printer,
        [&Chart](QPrinter* Printer) {
            PrintChecked(*Printer, [&Chart](QPagedPaintDevice& Device) { PrintChart(Chart, Device, true); });
        },
        Parent);
    Chart.replot();
}

void PrintChartDirect(QCustomPlot& Chart, QWidget* Parent) {
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    if (!ChartPrinterChooser(printer, Parent))
        return;
    PrintChecked(printer, [&Chart](QPagedPaintDevice& Device) { PrintChart(Chart, Device, true); });
}

void CopyChartToClipboard(QCustomPlot& Chart) {
    QApplication::clipboard()->setPixmap(Chart.toPixmap());
}
