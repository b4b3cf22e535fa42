/*
 * Draws the printed reports in millimetres measured from the page's paint rectangle. TReportCanvas
 * wraps a QPainter: it turns millimetres into device dots, shrinks text that would pass its column
 * or the right margin, draws rules, frames and the chart, and can record where each text landed.
 * TReportForm::Generate is one paging pass used twice: Prepare runs it with no painter just to
 * count pages, and Print runs it again to draw, calling the form's header, title, detail, summary
 * and footer drawing on each page. BuildReport fills the captions and flattens the result table
 * into SomeList, so it and CopyChart come before Prepare and Print.
 */
#include "TReportForm.h"

#include "Evaluation.h"
#include "NumberText.h"
#include "ResultTables.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QImage>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <qcustomplot.h>
#include <tuple>

namespace {

// Every side of every report page gets this margin in millimetres, whatever the paper.
constexpr double MarginMm = 10.0;
// The space kept between a caption and the next one on its line, in millimetres.
constexpr double ColumnGap = 1.5;
// The chart is recorded at this many pixels a millimetre, which is the screen's size for a chart on screen.
constexpr double ChartPixelsPerMm = 96.0 / 25.4;

// Column headings and their designed left edges; the detail records print under the same edges.
constexpr TColumnHead StandardHeads[] = {
    {"Inc", 0.2},       {"Specie", 8.0},   {"Start", 24.1},        {"Finish", 44.9},     {"Retention", 65.6},
    {"Baseline", 86.8}, {"Signal", 108.0}, {"Peak Height", 129.1}, {"Peak Area", 150.3}, {"Concentration", 171.4},
};
// There is no Inc column here: a sample report's record is nine cells, one under each heading.
constexpr TColumnHead SampleHeads[] = {
    {"Species", 2.1},  {"Start", 23.3},        {"Finish", 44.5},     {"Retention", 65.6},      {"Baseline", 86.8},
    {"Signal", 108.0}, {"Peak Height", 129.1}, {"Peak Area", 150.3}, {"Concentration", 171.4},
};
// Six headings sit over five cells a record. The first column holds the standard's number, worked
// out from the record's position rather than read from the table.
constexpr TColumnHead CalibrationHeads[] = {
    {"Sample No.", 2.1}, {"Concentration", 31.8}, {"Peak Height", 61.4},
    {"Peak Area", 91.0}, {"Res %", 120.7},        {"Res Concentration", 150.3},
};

QFont RunHeadFont() {
    return ArialFont(10, true, true);
}
QFont CalibrationHeadFont() {
    return ArialFont(10, true);
}

} // namespace

QFont ReportFont(const QString& Family, int Points, bool Bold, bool Italic, bool Underline) {
    // Substitutes are asked for only where the face itself is missing.
    [[maybe_unused]] static const bool substituted = [] {
        QFont::insertSubstitutions(QStringLiteral("Arial"),
                                   {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                    QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
        QFont::insertSubstitutions(QStringLiteral("Times New Roman"),
                                   {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                                    QStringLiteral("Nimbus Roman"), QStringLiteral("Times")});
        return true;
    }();
    QFont f(Family);
    // The style hint gives Qt a serif or sans-serif fallback when neither the face nor any
    // substitute is installed. Any family beginning with "Times" counts as serif.
    f.setStyleHint(Family.startsWith(QLatin1String("Times")) ? QFont::Serif : QFont::SansSerif);
    f.setPointSize(Points);
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    return f;
}

// With no width given, text may run to the right margin: X 150 with Right 195.9 leaves 45.9 mm. A
// width of -1, used when Right is unset, draws the text at its own size.
void TReportCanvas::Text(double X, double Y, const QString& Text, const QFont& Font, bool Underline) {
    QFont f = Font;
    if (Underline)
        f.setUnderline(true);
    this->Text(X, Y, Right > 0 ? Right - X : -1, Text, f);
}

void TReportCanvas::Text(double X, double Y, double Width, const QString& Text, const QFont& Font) {
    // A given width is also cut at the right margin: 30 mm at X 180 with Right 195.9 becomes 15.9
    // mm.
    if (Right > 0)
        Width = Width < 0 ? Right - X : std::min(Width, Right - X);
    const QFont f = Width < 0 ? Font : Fitted(Text, Font, Width);
    FPainter.setFont(f);
    // A smaller size stands on the line's own baseline.
    const double baseline = Dots(Y) + QFontMetricsF(Font, FPainter.device()).ascent();
    // The fitted font's ascent turns the shared baseline back into the top of the drawn text,
    // which is what Place records.
    const double ascent = QFontMetricsF(f, FPainter.device()).ascent();
    FPainter.drawText(QPointF(Dots(X), baseline), Text);
    Place(X, (baseline - ascent) / FDotsPerMm, Text, f);
}

// Each step scales the size by the ratio of room to measured width, 0.5 % under it. For example,
// 10 pt text 40 mm wide in 30 mm goes to 7.46 pt and is then measured again. A width of zero drops
// straight to the 0.5 pt floor, where the loop stops.
QFont TReportCanvas::Fitted(const QString& Text, const QFont& Font, double Width) const {
    double wide = this->Width(Text, Font);
    if (wide <= Width)
        return Font;
    QFont f = Font;
    double points = Font.pointSizeF();
    // Widths do not scale exactly with the size (hinting, rounding): a few steps settle it.
    for (int step = 0; step < 8 && wide > Width && points > 0.5; ++step) {
        points = std::max(0.5, points * std::max(Width, 0.0) / wide * 0.995);
        f.setPointSizeF(points);
        wide = this->Width(Text, f);
    }
    return f;
}

// Only LaidOut sets Placed, so ordinary printing records nothing. Boxes are in millimetres and
// tagged with their page.
void TReportCanvas::Place(double X, double Y, const QString& Text, const QFont& Font) {
    if (!Placed)
        return;
    const QFontMetricsF metrics(Font, FPainter.device());
    Placed->push_back({Page, Text, QRectF(X, Y, Width(Text, Font), metrics.height() / FDotsPerMm)});
}

// Text is measured on the painter's own device, so widths match what that device draws.
double TReportCanvas::Width(const QString& Text, const QFont& Font) const {
    return QFontMetricsF(Font, FPainter.device()).horizontalAdvance(Text) / FDotsPerMm;
}

// A column reaches the next heading's edge less ColumnGap, and the last one reaches the right
// margin. "Inc" at 0.2 ends at 8.0 - 1.5 = 6.5, giving 6.3 mm; "Concentration" at 171.4 on Letter
// (Right 195.9) is 24.5 mm wide. An end not past the left edge gives -1, which draws the text at
// its own size.
std::vector<TReportColumn> TReportCanvas::Columns(std::span<const TColumnHead> Heads) const {
    std::vector<TReportColumn> columns;
    for (size_t k = 0; k < Heads.size(); ++k) {
        const double left = Heads[k].second;
        const double end = k + 1 < Heads.size() ? Heads[k + 1].second - ColumnGap : Right;
        columns.push_back({left, end > left ? end - left : -1});
    }
    return columns;
}

void TReportCanvas::BlankLine(double X, double Y, int Blanks, const QFont& Font) {
    // An underlined run of blanks draws no underline with every font; the line itself is what matters.
    const QFontMetricsF metrics(Font, FPainter.device());
    double width = metrics.horizontalAdvance(QString(Blanks, QLatin1Char(' ')));
    // The line stops at the right margin; a start already past the margin draws a line of no
    // length.
    if (Right > 0)
        width = std::clamp(Dots(Right - X), 0.0, width);
    const double base = Dots(Y) + metrics.ascent() + metrics.underlinePos();
    FPainter.save();
    // The pen takes the font's underline thickness, and is at least one dot.
    FPainter.setPen(QPen(Qt::black, std::max(1.0, metrics.lineWidth())));
    FPainter.drawLine(QPointF(Dots(X), base), QPointF(Dots(X) + width, base));
    FPainter.restore();
    // The line is recorded as the blanks it stands for, with the box of that many spaces.
    Place(X, Y, QString(Blanks, QLatin1Char(' ')), Font);
}

// For example, "Printed:" at 2.1 and 11 mm wide reaches 14.6, so the next item keeps its designed
// 15.2; at 14 mm wide the caption pushes it to 17.6.
double TReportCanvas::After(double X, const QString& First, const QFont& Font, double Designed) const {
    return std::max(Designed, X + Width(First, Font) + ColumnGap);
}

void TReportCanvas::HLine(double X1, double X2, double Y) {
    FPainter.save();
    // The rule is 0.26 mm thick at any device resolution.
    FPainter.setPen(QPen(Qt::black, Dots(0.26)));
    FPainter.drawLine(QPointF(Dots(X1), Dots(Y)), QPointF(Dots(X2), Dots(Y)));
    FPainter.restore();
}

void TReportCanvas::Frame(double X, double Y, double Width, double Height, const QColor& Colour) {
    FPainter.save();
    FPainter.setPen(QPen(Colour, Dots(0.26)));
    FPainter.setBrush(Qt::NoBrush);
    FPainter.drawRect(QRectF(Dots(X), Dots(Y), Dots(Width), Dots(Height)));
    FPainter.restore();
}

void TReportCanvas::Picture(double X, double Y, double Width, double Height, const QPicture& Pic, QSizeF Size) {
    if (Size.isEmpty())
        return;
    // Played back at the resolution it was recorded in, so its fonts keep their size against its lines, then
    // drawn as a picture of 150 dots an inch.
    const double scale = 150.0 / 96.0;
    // The chart CopyChart records, 737 by 297 pixels, becomes an image of 1152 by 464.
    QImage image((Size * scale).toSize(), QImage::Format_RGB32);
    // An RGB32 image starts with undefined pixels, so white gives the chart its paper background.
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        p.drawPicture(0, 0, Pic);
    }
    // The image is stretched to fill the given millimetre box, whatever its own proportions.
    FPainter.drawImage(QRectF(Dots(X), Dots(Y), Dots(Width), Dots(Height)), image);
}

// Letter is used whenever there is no default printer or it reports no valid page size.
std::function<QPageSize()> TReportForm::DefaultPaper = [] {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull())
        return QPageSize(QPageSize::Letter);
    const QPageSize size = printer.defaultPageSize();
    return size.isValid() ? size : QPageSize(QPageSize::Letter);
};

QPageLayout ReportPageLayout(const QPageSize& Paper, QPageLayout::Orientation Orientation) {
    return QPageLayout(Paper, Orientation, QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

// FCells is how many SomeList entries make one detail record.
TReportForm::TReportForm(int CellsPerRecord) : FCells(CellsPerRecord) {
    FormCreate();
}

void TReportForm::FormCreate() {
    // Emptying SomeList lets BuildReport start afresh on a reused form.
    SomeList.clear();
    // The page takes the default printer's paper; the margins stay as designed (the left one is 10 mm on
    // Letter paper as on any other).
    Page = ReportPageLayout(DefaultPaper());
}

void TReportForm::SetPaper(const QPageSize& Paper, QPageLayout::Orientation Orientation) {
    const QPageLayout page = ReportPageLayout(Paper, Orientation);
    // Paper that gives the same layout changes nothing and keeps the page count.
    if (page.isEquivalentTo(Page))
        return;
    Page = page;
    // PageNumber, the total in "Page n of N", is counted again only after a first count; while it
    // is zero or below the footer shows "Page n".
    if (PageNumber > 0)
        PageNumber = Prepare();
}

// Rows are read in order, and cells FirstColumn to FirstColumn + Columns - 1 of each are appended,
// so SomeList holds Columns cells a record. The first row whose key cell shows empty ends the
// table, and every row after it is skipped.
void TReportForm::FlattenTable(const TResultTable& Table, int FirstColumn, int Columns, int KeyColumn) {
    for (const TResultRow& row : Table.Rows) {
        if (row.Cells.at(KeyColumn).Shown().isEmpty())
            break;
        for (int c = FirstColumn; c < FirstColumn + Columns; ++c)
            SomeList.append(row.Cells.at(c).Shown());
    }
}

void TReportForm::CopyChart(QCustomPlot& Graph) {
    // The chart is recorded at 195 by 78.6 mm in screen pixels, which is 737 by 297.
    const QSize size(qRound(195.0 * ChartPixelsPerMm), qRound(78.6 * ChartPixelsPerMm));
    FChart = QPicture();
    QCPPainter painter(&FChart);
    // The chart is recorded as drawing commands rather than pixels, so Picture can play them back
    // at its own scale.
    Graph.toPainter(&painter, size.width(), size.height());
    painter.end();
    // The recorded size travels with the picture, and Picture draws nothing while it is empty.
    FChartSize = QSizeF(size);
}

// The chart keeps its designed height; on paper narrower than the design (A4) it ends at the right margin.
void TReportForm::DrawChart(TReportCanvas& C, double X, double Y, double Width, double Height) {
    if (C.Right > 0)
        Width = std::min(Width, C.Right - X);
    C.Picture(X, Y, Width, Height, FChart, FChartSize);
}

// A dry run with no painter or device: the same paging, nothing drawn, only the page count
// returned.
int TReportForm::Prepare() {
    return Generate(nullptr, nullptr);
}

int TReportForm::Print(QPainter& Painter, QPagedPaintDevice& Device) {
    return Generate(&Painter, &Device);
}

// Prints once into a throwaway 600 dpi PDF in memory just to collect where every text landed.
// FPlaced points at the result only for that run.
std::vector<TPlacedText> TReportForm::LaidOut() {
    std::vector<TPlacedText> placed;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setPageLayout(Page);
    QPainter painter(&writer);
    FPlaced = &placed;
    Print(painter, writer);
    FPlaced = nullptr;
    return placed;
}

int TReportForm::Generate(QPainter* Painter, QPagedPaintDevice* Device) {
    // CurrentIndex is the first cell of the record being placed; each pass starts it at the
    // beginning of the list.
    CurrentIndex = 0;
    // All coordinates are millimetres from the paint rectangle's corner: Letter portrait, 215.9 by
    // 279.4 mm, leaves 195.9 by 259.4.
    const QRectF area = Page.paintRect(QPageLayout::Millimeter);
    const double width = area.width();
    const double bottom = area.height() - FooterHeight();
    // The time is taken once, so every page of one pass shows the same time.
    const QString printed = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    std::optional<TReportCanvas> canvas;
    if (Painter && Device) {
        // Dots per millimetre come from the device: 600 dpi gives 23.6.
        canvas.emplace(*Painter, Device->logicalDpiY() / 25.4);
        canvas->Placed = FPlaced;
        // Right is the paint width, so text is held inside the right margin.
        canvas->Right = width;
    }

    int page = 1;
    double y = 0;
    // The header and its rule go on every page; the title goes only on page 1, below the header.
    const auto beginPage = [&] {
        if (canvas) {
            canvas->Page = page;
            DrawPageHeader(*canvas, 0);
            canvas->HLine(0, width, PageHeaderHeight());
        }
        y = PageHeaderHeight();
        if (page == 1) {
            if (canvas) {
                DrawTitle(*canvas, y);
                canvas->HLine(0, width, y + TitleHeight());
            }
            y += TitleHeight();
        }
    };
    // The last page neither starts a new device page nor counts up, so page ends equal to the page
    // count.
    const auto endPage = [&](bool Last) {
        if (canvas) {
            canvas->HLine(0, width, bottom);
            DrawFooter(*canvas, bottom, page, printed);
            if (!Last)
                Device->newPage();
        }
        if (!Last)
            ++page;
    };

    beginPage();
    const int count = static_cast<int>(SomeList.size());
    // Only whole records are printed: 25 cells at 10 a record give two records, and the last five
    // cells are left out.
    for (; CurrentIndex + FCells <= count; CurrentIndex += FCells) {
        // A record that would cross into the footer moves to a new page. The y test keeps a fresh
        // page, with nothing under its header yet, from being ended empty.
        if (y + DetailHeight() > bottom && y > PageHeaderHeight()) {
            endPage(false);
            beginPage();
        }
        if (canvas)
            DrawDetail(*canvas, y, CurrentIndex);
        y += DetailHeight();
    }
    // The summary stands against the bottom of the last page, on a page of its own when it does not fit below
    // the records.
    if (y + SummaryHeight() > bottom) {
        endPage(false);
        beginPage();
    }
    if (canvas)
        DrawSummary(*canvas, bottom - SummaryHeight());
    endPage(true);
    // The last page's number, which is the page count.
    return page;
}

void TReportForm::DrawFooter(TReportCanvas& C, double Top, int Page, const QString& Printed) {
    const QFont f = ArialFont();
    const double y = Top + 3.4;
    const QString blanks(30, QLatin1Char(' '));
    // Each item keeps its place unless the one before it, in the font at hand, reaches it: a long date or a
    // wide substitute font moves the rest of the line to the right rather than over it.
    C.Text(2.1, y, QStringLiteral("Printed:"), f);
    const double printedLeft = C.After(2.1, QStringLiteral("Printed:"), f, 15.2);
    C.Text(printedLeft, y, Printed, f);
    const double generatedLeft = C.After(printedLeft, Printed, f, 56.3);
    C.Text(generatedLeft, y, QStringLiteral("Generated by:"), f);
    const double userLeft = C.After(generatedLeft, QStringLiteral("Generated by:"), f, 79.2);
    C.BlankLine(userLeft, y, 30, f);
    const double signatureLeft = C.After(userLeft, blanks, f, 114.1);
    C.Text(signatureLeft, y, QStringLiteral("Signature:"), f);
    const double lineLeft = C.After(signatureLeft, QStringLiteral("Signature:"), f, 131.0);
    C.BlankLine(lineLeft, y, 30, f);
    // While PageNumber is zero or below, no count exists yet, and only the page's own number is
    // shown.
    const QString label =
        PageNumber <= 0 ? QString::asprintf("Page %d", Page) : QString::asprintf("Page %d of %d", Page, PageNumber);
    // The label stands at the right: where it would pass the margin from its place, it moves left, as far as the
    // line before it allows.
    const double lineEnd = C.After(lineLeft, blanks, f, 0);
    // Example with lineEnd 170, PageNumLeft 175 and Right 195.9: a 25 mm label starts at min(175,
    // 170.9) = 170.9. A 30 mm label would want 165.9 but stops at 170, and Text then shrinks it
    // into 25.9 mm.
    const double labelLeft = std::max(std::min(std::max(lineEnd, PageNumLeft()), C.Right - C.Width(label, f)), lineEnd);
    C.Text(labelLeft, y, label, f);
}

void TReportForm::DrawSampleLine(TReportCanvas& C, double Y) {
    const QFont f = ArialFont();
    static const std::tuple<const char*, double, const char*, double> items[] = {
        {"Sample Name:", 2.1, "qrlSName", 27.3},
        {"Sample ID:", 83.4, "qrlSId", 103.1},
        {"Dilution Factor:", 149.0, "qrlDilution", 175.5},
    };
    // Each value goes to its designed place unless its caption reaches past it.
    for (const auto& [caption, x, name, valueX] : items) {
        C.Text(x, Y, QLatin1String(caption), f);
        C.Text(C.After(x, QLatin1String(caption), f, valueX), Y, Caption(QLatin1String(name)), f);
    }
}

void TReportForm::DrawMethodBlock(TReportCanvas& C, double Top, double ValueLeft) {
    const QFont f = ArialFont();
    static const char* const rows[4][6] = {
        {"Gain:", "qrlGain", "Primary:", "qrlPrimary", "Load Time:", "qrlLoadTime"},
        {"Mode:", "qrlMode", "Boost:", "qrlBoost", "Inject Twice:", "qrlInjectTwice"},
        {"Pump 1:", "qrlPump1", "Filter:", "qrlFilter", "Run Time:", "qrlRunTime"},
        {"Pump 2:", "qrlPump2", "Inject Port:", "qrlInjectPort", "Name:", "qrlName"},
    };
    static const double tops[4] = {16.5, 22.9, 29.2, 35.6};
    // The edges come in pairs: entries 0, 2 and 4 are caption lefts and 1, 3 and 5 are value
    // lefts. The first value's edge comes from the report.
    const double lefts[6] = {2.1, ValueLeft, 55.2, 75.1, 109.9, 130.0};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; c += 2) {
            const QString caption = QString::fromLatin1(rows[r][c]);
            C.Text(lefts[c], Top + tops[r], caption, f);
            C.Text(C.After(lefts[c], caption, f, lefts[c + 1]), Top + tops[r], Caption(QLatin1String(rows[r][c + 1])),
                   f);
        }
}

// Calibration standard report.

void TRptStandard::SetRunCaptions(const TRunReportTexts& T) {
    // Caption names are paired with the texts that fill them and applied in one loop below.
    const std::pair<const char*, const QString*> captions[] = {
        {"qrlProjectName", &T.Project}, {"qrlFile", &T.Filename},
        {"qrlGain", &T.Gain},           {"qrlMode", &T.Mode},
        {"qrlPump1", &T.Pump1},         {"qrlPump2", &T.Pump2},
        {"qrlPrimary", &T.Primary},     {"qrlBoost", &T.Boost},
        {"qrlFilter", &T.Filter},       {"qrlInjectPort", &T.InjectPort},
        {"qrlLoadTime", &T.LoadTime},   {"qrlInjectTwice", &T.InjectTwice},
        {"qrlRunTime", &T.RunTime},     {"qrlName", &T.MthName},
        {"qrlSName", &T.SName},         {"qrlSId", &T.SId},
        {"qrlDilution", &T.Dilution},
    };
    for (const auto& [name, text] : captions)
        SetCaption(QLatin1String(name), *text);
}

void TRptStandard::BuildReport(const TRunReportTexts& Texts, const TResultTable& Table) {
    SetRunCaptions(Texts);
    SetCaption(QStringLiteral("qrlTitle"), QStringLiteral("Calibration Standard Report -"));
    // Column 11 (the baseline type) is not printed.
    FlattenTable(Table, 1, 10, 1);
}

void TRptStandard::DrawRunPageHeader(TReportCanvas& C, double Top, double TitleWidth) {
    const QFont big = TimesFont(16, true, true);
    C.Text(2.1, Top, QStringLiteral("Project:"), big);
    C.Text(C.After(2.1, QStringLiteral("Project:"), big, 29.6), Top, Caption(QStringLiteral("qrlProjectName")), big);
    const double below = Top + 9.0;
    C.Text(2.1, below, Caption(QStringLiteral("qrlTitle")), big);
    // The file name follows the title at TitleWidth, or after the title text when that is longer,
    // 2 mm lower in the smaller face.
    C.Text(C.After(2.1, Caption(QStringLiteral("qrlTitle")), big, TitleWidth), below + 2.0,
           Caption(QStringLiteral("qrlFile")), TimesFont(10));
}

void TRptStandard::DrawRunTitle(TReportCanvas& C, double Top, double MethodValueLeft, const QString& Heading,
                                std::span<const TColumnHead> Heads) {
    DrawSampleLine(C, Top + 3.2);
    C.Text(2.1, Top + 10.2, QStringLiteral("Method Settings"), ArialFont(10, true, false, true));
    DrawMethodBlock(C, Top, MethodValueLeft);
    C.Text(2.1, Top + 42.8, Heading, ArialFont(10, true, false, true));
    const std::vector<TReportColumn> columns = C.Columns(Heads);
    // Each heading is shrunk to its column's width where it would not fit.
    for (size_t k = 0; k < columns.size(); ++k)
        C.Text(columns[k].Left, Top + 49.1, columns[k].Width, QLatin1String(Heads[k].first), RunHeadFont());
}

void TRptStandard::DrawRunDetail(TReportCanvas& C, double Top, int Index, std::span<const TColumnHead> Heads) {
    const std::vector<TReportColumn> columns = C.Columns(Heads);
    // The record at Index puts cell Index + k in column k, one line a record.
    for (size_t k = 0; k < columns.size(); ++k)
        C.Text(columns[k].Left, Top + 1.0, columns[k].Width, SomeList[Index + static_cast<int>(k)], ArialFont());
}

// The two run reports differ only in the width the title's label box had on each form.
void TRptStandard::DrawPageHeader(TReportCanvas& C, double Top) {
    DrawRunPageHeader(C, Top, 80.6);
}

void TRptStandard::DrawTitle(TReportCanvas& C, double Top) {
    DrawRunTitle(C, Top, 20.1, QStringLiteral("Definition of Standards"), StandardHeads);
}

void TRptStandard::DrawDetail(TReportCanvas& C, double Top, int Index) {
    DrawRunDetail(C, Top, Index, StandardHeads);
}

void TRptStandard::DrawSummary(TReportCanvas& C, double Top) {
    // The chart is drawn at its recorded size of 195 by 78.6 mm, starting 4.2 mm below the
    // summary's top.
    DrawChart(C, 0, Top + 4.2, 195.0, 78.6);
}

// Analysis sample report.

TRptSample::TRptSample() : TRptStandard(9) {}

void TRptSample::BuildReport(const TRunReportTexts& Texts, const TResultTable& Table) {
    SetRunCaptions(Texts);
    SetCaption(QStringLiteral("qrlTitle"), QStringLiteral("Analysis Sample Report -"));
    // Columns 1 to 9 make nine cells a record, with column 1 as the key.
    FlattenTable(Table, 1, 9, 1);
}

void TRptSample::DrawPageHeader(TReportCanvas& C, double Top) {
    DrawRunPageHeader(C, Top, 79.6);
}

void TRptSample::DrawTitle(TReportCanvas& C, double Top) {
    DrawRunTitle(C, Top, 21.2, QStringLiteral("Results"), SampleHeads);
}

void TRptSample::DrawDetail(TReportCanvas& C, double Top, int Index) {
    DrawRunDetail(C, Top, Index, SampleHeads);
}

// Calibration report.

void TRptCalibration::BuildReport(const QString& Project, const QString& Name, int numsamps, int measuredby,
                                  double slope, double yint, double cc, const TResultTable& Table) {
    const QLocale locale;
    SetCaption(QStringLiteral("qrlProjectName"), Project);
    SetCaption(QStringLiteral("qrlTitle"), QStringLiteral("Calibration Report"));
    SetCaption(QStringLiteral("qrlSpName"), Name);
    SetCaption(QStringLiteral("qrlSpNoSamples"), QString::number(numsamps));
    // 0 means peak area; any other value means peak height.
    SetCaption(QStringLiteral("qrlSpMeasuredBy"),
               measuredby == 0 ? QStringLiteral("Peak Area") : QStringLiteral("Peak Height"));
    SetCaption(QStringLiteral("qrlSpSlope"), FixedText(slope, 3));
    SetCaption(QStringLiteral("qrlSpIntercept"), FixedText(yint, 3));
    SetCaption(QStringLiteral("qrlSpCC"), FloatToText(cc));
    // A row ends the table where its peak height (column 2) is empty.
    FlattenTable(Table, 1, 5, 2);
}

void TRptCalibration::DrawPageHeader(TReportCanvas& C, double Top) {
    // These faces are larger than in the run reports' header: a 22 pt project line and a 20 pt
    // title.
    const QFont big = TimesFont(22, true, true);
    C.Text(2.1, Top, QStringLiteral("Project:"), big);
    C.Text(C.After(2.1, QStringLiteral("Project:"), big, 29.6), Top, Caption(QStringLiteral("qrlProjectName")), big);
    C.Text(2.1, Top + 10.6, Caption(QStringLiteral("qrlTitle")), TimesFont(20, true, true));
}

void TRptCalibration::DrawTitle(TReportCanvas& C, double Top) {
    const QFont f = ArialFont();
    C.Text(2.1, Top, Caption(QStringLiteral("qrlSpName")), TimesFont(20, true, true));
    static const std::pair<const char*, const char*> rows[] = {
        {"No. of Samples:", "qrlSpNoSamples"}, {"Measured By:", "qrlSpMeasuredBy"},     {"Slope:", "qrlSpSlope"},
        {"Y Intercept:", "qrlSpIntercept"},    {"Correlation Coeffitient:", "qrlSpCC"},
    };
    // The vertical offsets, in millimetres, of the five rows below the species name.
    static const double tops[5] = {14.4, 20.7, 27.1, 33.4, 39.8};
    for (int r = 0; r < 5; ++r) {
        C.Text(2.1, Top + tops[r], QLatin1String(rows[r].first), f);
        C.Text(C.After(2.1, QLatin1String(rows[r].first), f, 40.2), Top + tops[r],
               Caption(QLatin1String(rows[r].second)), f);
    }
    C.Text(2.1, Top + 48.7, QStringLiteral("Definition of Standards"), ArialFont(10, true, false, true));
    const std::vector<TReportColumn> columns = C.Columns(CalibrationHeads);
    for (size_t k = 0; k < columns.size(); ++k)
        C.Text(columns[k].Left, Top + 55.2, columns[k].Width, QLatin1String(CalibrationHeads[k].first),
               CalibrationHeadFont());
}

void TRptCalibration::DrawDetail(TReportCanvas& C, double Top, int Index) {
    const std::vector<TReportColumn> columns = C.Columns(CalibrationHeads);
    // The standards are numbered from 0.
    C.Text(columns[0].Left, Top + 1.0, columns[0].Width, QString::number(Index / 5), ArialFont());
    // The five cells from Index fill the columns after the number; records at Index 0, 5 and 10
    // are numbered 0, 1 and 2.
    for (int k = 0; k < 5; ++k)
        C.Text(columns[k + 1].Left, Top + 1.0, columns[k + 1].Width, SomeList[Index + k], ArialFont());
}

void TRptCalibration::DrawSummary(TReportCanvas& C, double Top) {
    // A grey frame spans the whole paint width and is as tall as the summary, with the chart inset
    // 2.1 mm inside it.
    C.Frame(0, Top, Page.paintRect(QPageLayout::Millimeter).width(), SummaryHeight(), QColor(192, 192, 192));
    DrawChart(C, 2.1, Top + 7.7, 188.6, 55.3);
}
