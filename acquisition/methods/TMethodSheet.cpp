/*
 * Turns a method record into the texts of the inspector's method rows, and prints those texts as a
 * sheet. PrintMethodSheet draws a heading, one tab-aligned line per entry of SheetLines, and a
 * footer. TTextDevice moves down one line spacing per line. OpenPrintDialog keeps the printer
 * alive for as long as its dialog is open and while it prints, and calls the print step only when
 * the dialog is accepted.
 */
#include "TMethodSheet.h"

#include "TDialogs.h"
#include "TGuarded.h"
#include "TUserLocale.h"
#include "TXMLConfig.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>
#include <memory>

namespace {

// Pairs a printed label with the TMethodItems field it shows. SheetLines gives the printed order.
struct TSheetLine {
    const char* Label;
    QString TMethodItems::*Item;
};

const TSheetLine SheetLines[] = {
    {"Gain\t\t\t: ", &TMethodItems::Gain},
    {"Mode\t\t\t: ", &TMethodItems::Mode},
    {"Pump1 Speed (%)\t: ", &TMethodItems::Pump1Speed},
    {"Pump2 Speed (%)\t: ", &TMethodItems::Pump2Speed},
    {"Primary (mA)\t\t: ", &TMethodItems::Primary},
    {"Boost (mA)\t\t: ", &TMethodItems::Boost},
    {"Filter Factor\t\t: ", &TMethodItems::FilterFactor},
    {"Inject Port\t\t: ", &TMethodItems::InjectPort},
    {"Inject Twice\t\t: ", &TMethodItems::InjectTwice},
    {"Load Time (sec)\t: ", &TMethodItems::LoadTime},
    {"Run Time (min)\t\t: ", &TMethodItems::RunTime},
    {"File Name\t\t: ", &TMethodItems::FileName},
    {"Date Created\t\t: ", &TMethodItems::DateCreated},
    {"Date Modified\t\t: ", &TMethodItems::DateModified},
};

// Device units the sheet is moved right and down from the printable area's corner.
constexpr int SheetOrigin = 200;

// Writes lines one under the other like a text device: each line one line spacing of its font below the last.
class TTextDevice {
public:
    // FY starts at 0, the top of the translated sheet, and only grows.
    explicit TTextDevice(QPainter& Painter) : FPainter(Painter) {}
    void SetFont(const QFont& Font) { FPainter.setFont(Font); }
    // Tabs stop every eight average character widths, as on a line printer.
    void WriteLine(const QString& Text) {
        // The metrics are taken for the painter's device, so the tab stops and line spacing are in
        // printer units.
        const QFontMetrics metrics(FPainter.font(), FPainter.device());
        const int tabStop = 8 * metrics.averageCharWidth();
        int x = 0;
        const QStringList parts = Text.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                x = (x / tabStop + 1) * tabStop;
            if (!parts[i].isEmpty()) {
                // FY is the top of the line, so the baseline is drawn one ascent below it.
                FPainter.drawText(QPoint(x, FY + metrics.ascent()), parts[i]);
                x += metrics.horizontalAdvance(parts[i]);
            }
        }
        // Empty lines advance too, which is how the heading gets its blank lines.
        FY += metrics.lineSpacing();
    }

private:
    QPainter& FPainter;
    int FY = 0;
};

} // namespace

QString LampCurrentText(float Value) {
    return FloatToStrGeneral(Value, 3, 1, UserLocale());
}

TMethodItems MethodItemsOf(const TMethodProperties& Method, const QString& ModeText) {
    TMethodItems items;
    items.Gain = QString::number(Method.mpGain);
    items.Mode = ModeText;
    items.Pump1Speed = QString::number(Method.mpPump1Speed);
    items.Pump2Speed = QString::number(Method.mpPump2Speed);
    items.Primary = LampCurrentText(Method.mpPrimary);
    items.Boost = LampCurrentText(Method.mpBoost);
    items.FilterFactor = QString::number(Method.mpFilterFactor);
    items.InjectPort = QString(Method.mpInjectPort);
    items.InjectTwice = Method.mpInjectTwice ? QStringLiteral("Yes") : QStringLiteral("No");
    items.LoadTime = QString::number(Method.mpLoadTime);
    items.RunTime = QString::number(Method.mpRunTime);
    // Only the name part of the path is shown, and an empty path stays empty.
    items.FileName = Method.mpFileName.isEmpty() ? QString() : QFileInfo(Method.mpFileName).fileName();
    items.DateCreated = Method.mpDateCreated;
    items.DateModified = Method.mpDateModified;
    return items;
}

void PrintMethodSheet(QPagedPaintDevice& Printer, const TMethodItems& Items, const QString& FooterFileName) {
    QPainter painter;
    if (!painter.begin(&Printer))
        throw std::runtime_error("Printer selected is not valid.");
    // The translation also moves the footer 200 units down and right.
    painter.translate(SheetOrigin, SheetOrigin);
    TTextDevice text(painter);

    QFont heading(QStringLiteral("Arial"), 12);
    heading.setBold(true);
    heading.setUnderline(true);
    text.SetFont(heading);
    text.WriteLine(QStringLiteral("Method Properties"));
    text.WriteLine(QString());
    text.WriteLine(QString());

    text.SetFont(QFont(QStringLiteral("Arial"), 11));
    for (const TSheetLine& line : SheetLines)
        text.WriteLine(QString::fromLatin1(line.Label) + Items.*line.Item);

    painter.setFont(QFont(QStringLiteral("Arial"), 8));
    // The footer's top is at 86% of the page height, measured from the translated origin.
    const int footerY = static_cast<int>(std::nearbyint(Printer.height() * 0.86));
    const QFontMetrics metrics(painter.font(), painter.device());
    painter.drawText(QRect(0, footerY, Printer.width(), metrics.lineSpacing()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("FileName: ") + FooterFileName);
    painter.end();
}

void OpenPrintDialog(QWidget* Parent, std::function<void(QPrinter& Printer)> Print) {
    // The printer lives as long as the dialog that sets it up, and the printing after it.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // With no Parent the dialog opens over the active window, which may also be none.
    auto* dialog = new QPrintDialog(printer.get(), Parent ? Parent : QApplication::activeWindow());
    // Capturing the shared printer keeps it alive until the callback has run, and the print step
    // runs inside Guarded.
    OpenDialog(dialog, [printer, Print = std::move(Print)](int Result) {
        if (Result == QDialog::Accepted && Print)
            Guarded([&] { Print(*printer); });
    });
}
