/*
 * Turns a chart into a file of the format its extension names. ExportChart looks the extension up
 * in the format table and then takes one of three paths. For pictures, it renders an image (sized
 * by the options or by the widget) and encodes it with Qt's image writers or giflib. For PDF and
 * metafiles, it paints the chart vectorized onto a writer or metafile device. For text, it builds
 * tab-separated text of the graph points. Picture, GIF, PDF and text output are assembled in a
 * memory buffer and handed to WriteFileWhole, and every failure leaves through Fail as
 * EChartExportError. ChartExportFilter builds the save-dialog filter from the same table, so the
 * two never disagree.
 */
#include "TChartExport.h"

#include "TFileWrite.h"
#include "TMetafile.h"
#include "TUserLocale.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>
#include <QPdfWriter>
#include <gif_lib.h>
#include <qcustomplot.h>

namespace {

// One row of the format table: the lower-case extension without its dot, the format it selects and
// the text shown in the save dialog.
struct TFormatEntry {
    const char* Extension;
    TChartExportFormat Format;
    const char* Description;
};

// The filter lists the first extension of each format.
const TFormatEntry Formats[] = {
    {"png", cfPng, "PNG Image"},         {"bmp", cfBmp, "Bitmap"},           {"jpg", cfJpeg, "JPEG Image"},
    {"jpeg", cfJpeg, "JPEG Image"},      {"gif", cfGif, "GIF Image"},        {"pdf", cfPdf, "PDF Document"},
    {"emf", cfEmf, "Enhanced Metafile"}, {"wmf", cfWmf, "Windows Metafile"}, {"txt", cfText, "Text Data"},
};

// Every failure in this file leaves through here, so callers of ExportChart need to catch only
// EChartExportError; toStdString gives UTF-8, which Message() reads back with fromUtf8.
[[noreturn]] void Fail(const QString& Message) {
    throw EChartExportError(Message.toStdString());
}

// QSize::isEmpty is true when either side is zero or less, so an empty Options.Size falls back to
// the widget's current size; a widget that has no size yet fails here instead of producing a
// zero-sized image.
QSize PictureSize(QCustomPlot& Chart, const TChartExportOptions& Options) {
    const QSize size = Options.Size.isEmpty() ? Chart.size() : Options.Size;
    if (size.isEmpty())
        Fail(QStringLiteral("The chart has no size to save"));
    return size;
}

// Renders at exactly Size pixels whatever the widget's size; converting to RGB32 makes every pixel
// opaque before BMP, JPEG, PNG or GIF encoding.
QImage Picture(QCustomPlot& Chart, QSize Size) {
    QImage image = Chart.toPixmap(Size.width(), Size.height()).toImage();
    if (image.isNull())
        Fail(QStringLiteral("Cannot draw the chart"));
    return image.convertToFormat(QImage::Format_RGB32);
}

// Every format is made in memory and written whole, so that a file that cannot be written is never left cut.
void WriteWhole(const QString& FileName, const QByteArray& Data) {
    // An empty reason from WriteFileWhole means success; any text is the cause, shown to the user
    // after the file name.
    if (const QString reason = WriteFileWhole(FileName, Data); !reason.isEmpty())
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, reason));
}

// Encodes into a QByteArray through QBuffer rather than into the file, so a failing encoder never
// touches the target. Quality -1 leaves the encoder's default; only JPEG passes a chosen quality.
void WriteQtImage(const QImage& Image, const QString& FileName, const char* Format, int Quality) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, Format);
    writer.setQuality(Quality);
    if (!writer.write(Image))
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, writer.errorString()));
    WriteWhole(FileName, data);
}

// giflib's write callback: UserData is the QByteArray given to EGifOpen, and returning Length
// tells giflib that every byte was taken.
int GifOutput(GifFileType* Gif, const GifByteType* Bytes, int Length) {
    static_cast<QByteArray*>(Gif->UserData)->append(reinterpret_cast<const char*>(Bytes), Length);
    return Length;
}

void WriteGif(const QImage& Image, const QString& FileName) {
    // A chart has few colours: Qt keeps them exactly when there are at most 256.
    const QImage indexed = Image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    // The indexed image may have fewer than 256 entries; the padding entries are black and unused,
    // because no pixel index points past the real colours.
    QList<QRgb> table = indexed.colorTable();
    table.resize(256, qRgb(0, 0, 0)); // the map's size must be a power of two
    // giflib's own colour array, filled entry by entry from Qt's packed RGB values.
    GifColorType colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = {static_cast<GifByteType>(qRed(table[i])), static_cast<GifByteType>(qGreen(table[i])),
                     static_cast<GifByteType>(qBlue(table[i]))};

    QByteArray data;
    int error = 0;
    // On failure EGifOpen returns null and fills error, so there is no handle to close yet.
    GifFileType* gif = EGifOpen(&data, GifOutput, &error);
    if (!gif)
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, QString::fromUtf8(GifErrorString(error))));
    ColorMapObject* map = GifMakeMapObject(256, colors);
    // An 8-bit screen with background index 0, and a single non-interlaced image covering the
    // whole screen; the null local map makes it use the global map. The chain stops at the first
    // failing step.
    bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    // Each scan line of the Indexed8 image holds one byte per pixel, the form EGifPutLine takes;
    // the loop stops at the first failing line.
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    // The handle's error code is read now, before EGifCloseFile frees the handle.
    if (!ok)
        error = gif->Error;
    // Freed on every path; GifFreeMapObject accepts the null left by a failed GifMakeMapObject.
    GifFreeMapObject(map);
    int closeError = 0;
    // The handle is always closed to free it, but a close error replaces the error only when
    // nothing failed earlier, so the user sees the first cause.
    if (EGifCloseFile(gif, &closeError) != GIF_OK && ok) {
        ok = false;
        error = closeError;
    }
    if (!ok)
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, QString::fromUtf8(GifErrorString(error))));
    WriteWhole(FileName, data);
}

// The PDF is built in memory like the pictures and written only when complete.
void WritePdf(QCustomPlot& Chart, QSize Size, const QString& FileName) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Quelbo+"));
        // One page the size of the chart, a pixel to a point, so lines and text keep their proportions.
        writer.setPageSize(QPageSize(QSizeF(Size), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // At 72 dots per inch one device pixel is one point, matching the page size given in
        // points.
        writer.setResolution(72);
        QCPPainter painter(&writer);
        // A painter that could not begin on the writer would draw nothing, so failing here keeps
        // an empty PDF from being saved.
        if (!painter.isActive())
            Fail(QStringLiteral("Cannot write %1").arg(FileName));
        // Vectorized drawing with no caching keeps lines and text as PDF drawing operations
        // instead of cached pixmaps.
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        Chart.toPainter(&painter, Size.width(), Size.height());
        painter.end();
    }
    WriteWhole(FileName, data);
}

// The metafile device is given the file name itself and completed by Finish, so no bytes pass
// through WriteWhole; any EMetafileError is turned into EChartExportError with the device's
// message.
void WriteMetafile(QCustomPlot& Chart, QSize Size, const QString& FileName, TMetafileFormat Format) {
    try {
        TMetafileDevice device(FileName, Format, Size);
        QCPPainter painter(&device);
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        Chart.toPainter(&painter, Size.width(), Size.height());
        painter.end();
        device.Finish();
    } catch (const EMetafileError& e) {
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, QString::fromUtf8(e.what())));
    }
}

// The text export reuses ChartDataText and stores it as UTF-8.
void WriteText(QCustomPlot& Chart, const QString& FileName, const std::function<QString(double)>& KeyText) {
    WriteWhole(FileName, ChartDataText(Chart, KeyText).toUtf8());
}

} // namespace

// QFileInfo::suffix is the part after the last dot, lowered here to ignore case: "plot.old.PNG"
// gives "png", and a name without a dot matches no entry.
std::optional<TChartExportFormat> ChartExportFormatOf(const QString& FileName) {
    const QString ext = QFileInfo(FileName).suffix().toLower();
    for (const TFormatEntry& f : Formats)
        if (ext == QLatin1String(f.Extension))
            return f.Format;
    return std::nullopt;
}

// Rows of one format sit next to each other in the table, so skipping a row whose format equals
// the one before keeps only the first extension: jpg is listed, jpeg is not. Each format adds two
// parts, for example "PNG Image (*.png)|*.png".
QString ChartExportFilter() {
    QStringList parts;
    std::optional<TChartExportFormat> last;
    for (const TFormatEntry& f : Formats) {
        if (last == f.Format)
            continue;
        last = f.Format;
        parts << QStringLiteral("%1 (*.%2)").arg(QLatin1String(f.Description), QLatin1String(f.Extension))
              << QStringLiteral("*.%1").arg(QLatin1String(f.Extension));
    }
    return parts.join(QLatin1Char('|'));
}

QString ChartDataText(QCustomPlot& Chart, const std::function<QString(double)>& KeyText) {
    const QLocale locale = UserLocale();
    // A caller's KeyText wins; otherwise keys are written like values, in the user's locale with
    // 15 significant digits.
    const auto key = KeyText ? KeyText : [&locale](double Key) { return locale.toString(Key, 'g', 15); };
    QString out = QStringLiteral("X");
    for (int g = 0; g < Chart.graphCount(); ++g)
        out += QLatin1Char('\t') + Chart.graph(g)->name();
    out += QLatin1Char('\n');
    // With no graphs only the header line "X" is returned.
    if (Chart.graphCount() == 0)
        return out;
    // The first graph decides the rows: points that other graphs have at keys the first lacks are
    // not written.
    const QSharedPointer<QCPGraphDataContainer> first = Chart.graph(0)->data();
    for (auto it = first->constBegin(); it != first->constEnd(); ++it) {
        out += key(it->key);
        for (int g = 0; g < Chart.graphCount(); ++g) {
            out += QLatin1Char('\t');
            const QSharedPointer<QCPGraphDataContainer> data = Chart.graph(g)->data();
            // Graphs keep their points sorted by key, so the point at a key is found by a binary search.
            auto at = data->findBegin(it->key, false);
            if (at != data->constEnd() && at->key == it->key)
                out += locale.toString(at->value, 'g', 15);
        }
        out += QLatin1Char('\n');
    }
    return out;
}

// Every format but text takes its size through PictureSize before drawing, so an empty chart fails
// the same way for each.
void ExportChart(QCustomPlot& Chart, const QString& FileName, const TChartExportOptions& Options) {
    const std::optional<TChartExportFormat> format = ChartExportFormatOf(FileName);
    // The message names the file without its folder and lists the extensions the table accepts.
    if (!format)
        Fail(
            QStringLiteral("Cannot save the chart as \"%1\": the file type is not known. Use one of %2.")
                .arg(QFileInfo(FileName).fileName(), QStringLiteral(".png, .bmp, .jpg, .gif, .pdf, .emf, .wmf, .txt")));
    // Picture formats share Picture; only JPEG passes a quality, the other Qt formats pass -1 for
    // the encoder's default.
    switch (*format) {
    case cfBmp:
        return WriteQtImage(Picture(Chart, PictureSize(Chart, Options)), FileName, "bmp", -1);
    case cfJpeg:
        return WriteQtImage(Picture(Chart, PictureSize(Chart, Options)), FileName, "jpeg", Options.JpegQuality);
    case cfPng:
        return WriteQtImage(Picture(Chart, PictureSize(Chart, Options)), FileName, "png", -1);
    case cfGif:
        return WriteGif(Picture(Chart, PictureSize(Chart, Options)), FileName);
    case cfPdf:
        return WritePdf(Chart, PictureSize(Chart, Options), FileName);
    case cfWmf:
        return WriteMetafile(Chart, PictureSize(Chart, Options), FileName, mfWmf);
    case cfEmf:
        return WriteMetafile(Chart, PictureSize(Chart, Options), FileName, mfEmf);
    case cfText:
        return WriteText(Chart, FileName, Options.KeyText);
    }
}
