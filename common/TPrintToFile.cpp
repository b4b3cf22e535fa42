#include "TPrintToFile.h"

#include "TDialogs.h"
#include "TFileWrite.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrinter>

bool PrintsToFile(QPrinter& Printer) {
    // A preview paints on the printer through an engine of its own, which writes no file.
    const QPaintEngine* engine = Printer.paintEngine();
    return Printer.outputFormat() == QPrinter::PdfFormat && !Printer.outputFileName().isEmpty() && engine &&
           engine->type() == QPaintEngine::Pdf;
}

bool PrintChecked(QPrinter& Printer, const std::function<void(QPagedPaintDevice& Device)>& Paint) {
    if (!PrintsToFile(Printer)) {
        Paint(Printer);
        return true;
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Printer.resolution());
        writer.setPageLayout(Printer.pageLayout());
        writer.setCreator(Printer.creator());
        writer.setTitle(Printer.docName());
        Paint(writer);
    }
    // Nothing painted, nothing printed: the file is left alone.
    if (data.isEmpty())
        return true;
    const QString reason = WriteFileWhole(Printer.outputFileName(), data);
    if (reason.isEmpty())
        return true;
    ErrorBox(QStringLiteral("Cannot write \"%1\": %2").arg(Printer.outputFileName(), reason));
    return false;
}
