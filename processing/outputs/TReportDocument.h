#pragma once
// Reports on paper: one or more report forms printed one after another as one document (the composite report of
// Print All is a document of several forms), the print preview, and a chart on a page of its own.

#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

class QCPPainter;
class QCustomPlot;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;
class TReportForm;

class TReportDocument {
public:
    // Not owned: the forms live while their command runs.
    std::vector<TReportForm*> Reports;

    // Draws every report on Device, each beginning on a new page, on the device's paper with the reports' margins.
    // Returns the pages drawn.
    int Print(QPagedPaintDevice& Device) const;
    // Writes the document as a PDF file; false when the file cannot be written.
    bool PrintToPdf(const QString& FileName) const;
    // The document's page: the first report's.
    QPageLayout Page() const;
    // Readies the printer of the preview with the document's page; the user may choose other paper in the print
    // dialog afterwards.
    void SetUpPrinter(QPrinter& Printer) const;

    // Shows the print preview (from which the user prints, to a printer or a PDF file) and returns when it is
    // closed. Tests replace it.
    static std::function<void(const TReportDocument& Document, QWidget* Parent)> Previewer;
};

// Draws the chart into Area of the painter's device, keeping its proportions when Proportional is set.
void DrawChartOnPage(QCustomPlot& Chart, QCPPainter& Painter, const QRectF& Area, bool Proportional);
// Prints the chart on one page of the device, within margins of 15 % of the width left and right and 22 % of
// the height at the top and bottom.
void PrintChart(QCustomPlot& Chart, QPagedPaintDevice& Device, bool Proportional);
// The print preview of what Paint draws on Printer, returning when it is closed; tests replace it.
extern std::function<void(QPrinter& Printer, const std::function<void(QPrinter*)>& Paint, QWidget* Parent)>
    ChartPreviewer;
// Readies Printer for printing at once: the default printer, or when there is none the one the user chooses in
// the print dialog; false when the user cancels. Tests replace it.
extern std::function<bool(QPrinter& Printer, QWidget* Parent)> ChartPrinterChooser;
// The chart print preview (modal; the chart is repainted afterwards); printing goes to a printer or a PDF file.
void PreviewChart(QCustomPlot& Chart, QWidget* Parent);
// Prints the chart on the default printer; without a printer the print dialog lets the user choose a PDF file.
void PrintChartDirect(QCustomPlot& Chart, QWidget* Parent);
// The chart on the clipboard as a picture.
void CopyChartToClipboard(QCustomPlot& Chart);
