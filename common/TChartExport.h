#pragma once
// Saving a chart as a picture or as its data, the one way both programs do it. The format follows the file's
// extension: BMP, JPEG, PNG and GIF pictures, a PDF page, an EMF or WMF metafile (lines and text kept as
// drawing records), or the series' points as tab-separated text. The file is written under a temporary name
// beside the target and put in its place only when whole, so a failure never leaves a half file, nor touches a
// file that was there before.

#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

class QCustomPlot;

class EChartExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString Message() const { return QString::fromUtf8(what()); }
};

enum TChartExportFormat { cfBmp, cfJpeg, cfPng, cfGif, cfPdf, cfWmf, cfEmf, cfText };

// The format a file name asks for by its extension, case ignored; nothing for any other extension.
std::optional<TChartExportFormat> ChartExportFormatOf(const QString& FileName);
// The save dialog's filter, "Description|*.ext|..." for every format, PNG first.
QString ChartExportFilter();

struct TChartExportOptions {
    // The picture's size in pixels; empty: the chart's size on screen.
    QSize Size;
    int JpegQuality = 90;
    // How a key (x value) is written in the text export; unset: a number in the user's locale.
    std::function<QString(double)> KeyText;
};

// Writes the chart to FileName in the format of its extension. An unknown extension, a folder that cannot be
// written or a failing writer throw EChartExportError with a message for the user, and leave no file behind.
void ExportChart(QCustomPlot& Chart, const QString& FileName, const TChartExportOptions& Options = {});

// The text export alone: a header row ("X" and each graph's name), then a row per point of the first graph with
// its key and, for every graph, its value at that key (empty where it has none). Values use the user's locale.
QString ChartDataText(QCustomPlot& Chart, const std::function<QString(double)>& KeyText = {});
