#include "TChartExport.h"

#include "TMetafile.h"
#include "TUserLocale.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>
#include <gif_lib.h>
#include <qcustomplot.h>

namespace {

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

[[noreturn]] void Fail(const QString& Message) {
    throw EChartExportError(Message.toStdString());
}

QSize PictureSize(QCustomPlot& Chart, const TChartExportOptions& Options) {
    const QSize size = Options.Size.isEmpty() ? Chart.size() : Options.Size;
    if (size.isEmpty())
        Fail(QStringLiteral("The chart has no size to save"));
    return size;
}

QImage Picture(QCustomPlot& Chart, QSize Size) {
    QImage image = Chart.toPixmap(Size.width(), Size.height()).toImage();
    if (image.isNull())
        Fail(QStringLiteral("Cannot draw the chart"));
    return image.convertToFormat(QImage::Format_RGB32);
}

void Commit(QSaveFile& File, const QString& FileName) {
    if (!File.commit())
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, File.errorString()));
}

void OpenSaveFile(QSaveFile& File, const QString& FileName) {
    if (!File.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, File.errorString()));
}

void WriteQtImage(const QImage& Image, const QString& FileName, const char* Format, int Quality) {
    QSaveFile file(FileName);
    OpenSaveFile(file, FileName);
    QImageWriter writer(&file, Format);
    writer.setQuality(Quality);
    if (!writer.write(Image)) {
        file.cancelWriting();
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, writer.errorString()));
    }
    Commit(file, FileName);
}

int GifOutput(GifFileType* Gif, const GifByteType* Bytes, int Length) {
    auto* file = static_cast<QSaveFile*>(Gif->UserData);
    return static_cast<int>(file->write(reinterpret_cast<const char*>(Bytes), Length));
}

void WriteGif(const QImage& Image, const QString& FileName) {
    // A chart has few colours: Qt keeps them exactly when there are at most 256.
    const QImage indexed = Image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    QList<QRgb> table = indexed.colorTable();
    table.resize(256, qRgb(0, 0, 0)); // the map's size must be a power of two
    GifColorType colors[256];
    for (int i = 0; i < 256; ++i)
        colors[i] = {static_cast<GifByteType>(qRed(table[i])), static_cast<GifByteType>(qGreen(table[i])),
                     static_cast<GifByteType>(qBlue(table[i]))};

    QSaveFile file(FileName);
    OpenSaveFile(file, FileName);
    int error = 0;
    GifFileType* gif = EGifOpen(&file, GifOutput, &error);
    if (!gif)
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, QString::fromUtf8(GifErrorString(error))));
    ColorMapObject* map = GifMakeMapObject(256, colors);
    bool ok = map && EGifPutScreenDesc(gif, indexed.width(), indexed.height(), 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, indexed.width(), indexed.height(), false, nullptr) == GIF_OK;
    for (int y = 0; ok && y < indexed.height(); ++y)
        ok = EGifPutLine(gif, const_cast<GifPixelType*>(indexed.constScanLine(y)), indexed.width()) == GIF_OK;
    if (!ok)
        error = gif->Error;
    GifFreeMapObject(map);
    int closeError = 0;
    if (EGifCloseFile(gif, &closeError) != GIF_OK && ok) {
        ok = false;
        error = closeError;
    }
    if (!ok) {
        file.cancelWriting();
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, QString::fromUtf8(GifErrorString(error))));
    }
    Commit(file, FileName);
}

void WritePdf(QCustomPlot& Chart, QSize Size, const QString& FileName) {
    QSaveFile file(FileName);
    OpenSaveFile(file, FileName);
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Quelbo+"));
        // One page the size of the chart, a pixel to a point, so lines and text keep their proportions.
        writer.setPageSize(QPageSize(QSizeF(Size), QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        QCPPainter painter(&writer);
        if (!painter.isActive()) {
            file.cancelWriting();
            Fail(QStringLiteral("Cannot write %1").arg(FileName));
        }
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        Chart.toPainter(&painter, Size.width(), Size.height());
        painter.end();
    }
    Commit(file, FileName);
}

void WriteMetafile(QCustomPlot& Chart, QSize Size, const QString& FileName, TMetafileFormat Format) {
    // libuemf writes to a named file of its own: write it beside the target, then rename it into place.
    const QFileInfo target(FileName);
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, temp.errorString()));
    temp.close();
    // A temporary file is private to its owner; the chart is an ordinary file.
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    try {
        TMetafileDevice device(temp.fileName(), Format, Size);
        QCPPainter painter(&device);
        painter.setMode(QCPPainter::pmVectorized);
        painter.setMode(QCPPainter::pmNoCaching);
        Chart.toPainter(&painter, Size.width(), Size.height());
        painter.end();
        device.Finish();
    } catch (const EMetafileError& e) {
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, QString::fromUtf8(e.what())));
    }
    // POSIX rename replaces the target in one step.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(FileName).constData()) != 0)
        Fail(QStringLiteral("Cannot write %1").arg(FileName));
    temp.setAutoRemove(false);
}

void WriteText(QCustomPlot& Chart, const QString& FileName, const std::function<QString(double)>& KeyText) {
    const QByteArray text = ChartDataText(Chart, KeyText).toUtf8();
    QSaveFile file(FileName);
    OpenSaveFile(file, FileName);
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        Fail(QStringLiteral("Cannot write %1: %2").arg(FileName, file.errorString()));
    }
    Commit(file, FileName);
}

} // namespace

std::optional<TChartExportFormat> ChartExportFormatOf(const QString& FileName) {
    const QString ext = QFileInfo(FileName).suffix().toLower();
    for (const TFormatEntry& f : Formats)
        if (ext == QLatin1String(f.Extension))
            return f.Format;
    return std::nullopt;
}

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
    const auto key = KeyText ? KeyText : [&locale](double Key) { return locale.toString(Key, 'g', 15); };
    QString out = QStringLiteral("X");
    for (int g = 0; g < Chart.graphCount(); ++g)
        out += QLatin1Char('\t') + Chart.graph(g)->name();
    out += QLatin1Char('\n');
    if (Chart.graphCount() == 0)
        return out;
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

void ExportChart(QCustomPlot& Chart, const QString& FileName, const TChartExportOptions& Options) {
    const std::optional<TChartExportFormat> format = ChartExportFormatOf(FileName);
    if (!format)
        Fail(
            QStringLiteral("Cannot save the chart as \"%1\": the file type is not known. Use one of %2.")
                .arg(QFileInfo(FileName).fileName(), QStringLiteral(".png, .bmp, .jpg, .gif, .pdf, .emf, .wmf, .txt")));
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
