#pragma once
// The banded report the three reports share: a page header on every page, a title band on the first, one detail
// band per record, a summary band with the chart set against the bottom of the last page, and a page footer on
// every page. Everything is measured in millimetres from the page's margins and drawn with QPainter on any paged
// device (a printer, a PDF writer), so the same code serves the preview, the printer and the tests.
//
// A form is generated in passes: Prepare counts the pages without drawing, Print draws them. Each pass starts
// again from the first record, so a form can be generated any number of times.

#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QPicture>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <span>
#include <utility>
#include <vector>

class QCustomPlot;
class QPagedPaintDevice;
class QPainter;
struct TResultTable;

// A caption as laid out: its text and the rectangle it takes, in millimetres from the page's margins.
struct TPlacedText {
    int Page = 0;
    QString Text;
    QRectF Rect;
};

// A column heading and the left edge the layout gives it, in millimetres.
using TColumnHead = std::pair<const char*, double>;

// A column as laid out: its left edge and the room its texts have, up to the next column or the band's right edge.
struct TReportColumn {
    double Left = 0;
    double Width = 0;
};

// Draws in millimetres on one page of a paged device. Nothing it draws passes the band's right edge (Right): a
// text that would is drawn in a smaller size of its font, so that it ends there.
class TReportCanvas {
public:
    TReportCanvas(QPainter& Painter, double DotsPerMm) : FPainter(Painter), FDotsPerMm(DotsPerMm) {}
    QPainter& Painter() { return FPainter; }
    double Dots(double Mm) const { return Mm * FDotsPerMm; }
    // A caption whose top-left corner is at (X, Y).
    void Text(double X, double Y, const QString& Text, const QFont& Font, bool Underline = false);
    // A caption at (X, Y) that keeps within Width millimetres, in a smaller size where it needs to.
    void Text(double X, double Y, double Width, const QString& Text, const QFont& Font);
    // A blank caption of Blanks spaces, underlined: a line to write on.
    void BlankLine(double X, double Y, int Blanks, const QFont& Font);
    void HLine(double X1, double X2, double Y);
    // Where a caption following one at X in Font goes: at Designed, or further right where the first is wider
    // in the font at hand than the layout allowed.
    double After(double X, const QString& First, const QFont& Font, double Designed) const;
    void Frame(double X, double Y, double Width, double Height, const QColor& Colour);
    void Picture(double X, double Y, double Width, double Height, const QPicture& Picture, QSizeF PictureSize);
    // Width of Text in Font on this device, in millimetres.
    double Width(const QString& Text, const QFont& Font) const;
    // The columns under Heads, each at its designed left edge, with room up to the next one (less a gap) and the
    // last one up to the band's right edge.
    std::vector<TReportColumn> Columns(std::span<const TColumnHead> Heads) const;
    // Font, or a smaller size of it in which Text is at most Width millimetres wide.
    QFont Fitted(const QString& Text, const QFont& Font, double Width) const;

    // The band's width from the left margin: the right margin's edge. No limit while 0.
    double Right = 0;
    // When set, every caption and blank line drawn is noted here with the page number below.
    std::vector<TPlacedText>* Placed = nullptr;
    int Page = 0;

private:
    void Place(double X, double Y, const QString& Text, const QFont& Font);

    QPainter& FPainter;
    double FDotsPerMm;
};

// The report's fonts by the names the layout gives. Where Arial or Times New Roman is not installed, a face of the
// same widths is taken when there is one (Liberation, Arimo and Tinos, Nimbus), so that the layout holds.
QFont ReportFont(const QString& Family, int Points, bool Bold = false, bool Italic = false, bool Underline = false);
inline QFont ArialFont(int Points = 10, bool Bold = false, bool Italic = false, bool Underline = false) {
    return ReportFont(QStringLiteral("Arial"), Points, Bold, Italic, Underline);
}
inline QFont TimesFont(int Points, bool Bold = false, bool Italic = false) {
    return ReportFont(QStringLiteral("Times New Roman"), Points, Bold, Italic);
}

class TReportForm {
public:
    explicit TReportForm(int CellsPerRecord);
    virtual ~TReportForm() = default;
    TReportForm(const TReportForm&) = delete;
    TReportForm& operator=(const TReportForm&) = delete;

    QStringList SomeList;
    int CurrentIndex = 0;
    // Pages found by a first pass; 0 when no first pass was made, and the footers then give no total.
    int PageNumber = 0;

    // The page: the default printer's paper (Letter when there is none), portrait, 10 mm margins.
    QPageLayout Page;
    // Paper of the default printer; tests set it to check the layout on other paper.
    static std::function<QPageSize()> DefaultPaper;
    // Takes the paper the report is printed on (the one chosen in the print dialog), keeping the designed
    // margins; a page total found on other paper is counted again on this one.
    void SetPaper(const QPageSize& Paper, QPageLayout::Orientation Orientation);
    // Ran by the constructor of each form.
    void FormCreate();

    // The texts of the captions by their names (qrlProjectName, qrlGain, ...).
    QString Caption(const QString& Name) const { return FCaptions.value(Name); }

    // Takes a copy of a chart on screen, to be drawn at the chart band's size.
    void CopyChart(QCustomPlot& Graph);

    // Generates the report without drawing and returns its page count.
    int Prepare();
    // Draws the report on Device from its current page on; every further page is begun with newPage(). The
    // caller begins the first page. Returns the pages drawn.
    int Print(QPainter& Painter, QPagedPaintDevice& Device);
    int CellsPerRecord() const { return FCells; }
    // Every caption of the report as the printer lays it out, page by page.
    std::vector<TPlacedText> LaidOut();

protected:
    void SetCaption(const QString& Name, const QString& Text) { FCaptions.insert(Name, Text); }
    // Flattens the table's rows into SomeList, Columns cells a row from FirstColumn, up to the first row whose
    // KeyColumn is empty.
    void FlattenTable(const TResultTable& Table, int FirstColumn, int Columns, int KeyColumn);

    virtual double PageHeaderHeight() const = 0;
    virtual double TitleHeight() const = 0;
    virtual double DetailHeight() const { return 6.3; }
    virtual double SummaryHeight() const = 0;
    virtual double FooterHeight() const { return 10.6; }
    virtual double PageNumLeft() const = 0;
    virtual void DrawPageHeader(TReportCanvas& C, double Top) = 0;
    virtual void DrawTitle(TReportCanvas& C, double Top) = 0;
    // Draws the record whose first cell is SomeList[Index].
    virtual void DrawDetail(TReportCanvas& C, double Top, int Index) = 0;
    virtual void DrawSummary(TReportCanvas& C, double Top) = 0;

    // Draws the chart copy into the rectangle, or nothing when no chart was copied.
    void DrawChart(TReportCanvas& C, double X, double Y, double Width, double Height);
    void DrawMethodBlock(TReportCanvas& C, double Top, double ValueLeft);
    // "Sample Name:", "Sample ID:" and "Dilution Factor:" with their values.
    void DrawSampleLine(TReportCanvas& C, double Y);

private:
    int Generate(QPainter* Painter, QPagedPaintDevice* Device);
    void DrawFooter(TReportCanvas& C, double Top, int Page, const QString& Printed);

    int FCells;
    std::vector<TPlacedText>* FPlaced = nullptr;
    QHash<QString, QString> FCaptions;
    QPicture FChart;
    QSizeF FChartSize;
};

// A report's page on that paper: the designed 10 mm margins on every side.
QPageLayout ReportPageLayout(const QPageSize& Paper, QPageLayout::Orientation Orientation = QPageLayout::Portrait);

// The captions of a run report (standard or sample), copied as they stand.
struct TRunReportTexts {
    QString Project, Filename, Gain, Mode, Pump1, Pump2, Primary, Boost, Filter, InjectPort, LoadTime, InjectTwice,
        RunTime, MthName, SName, SId, Dilution;
};

// Calibration standard report: ten cells a record, from the standards table's columns 1 to 10.
class TRptStandard : public TReportForm {
public:
    TRptStandard() : TReportForm(10) {}
    void BuildReport(const TRunReportTexts& Texts, const TResultTable& Table);

protected:
    explicit TRptStandard(int Cells) : TReportForm(Cells) {}
    void SetRunCaptions(const TRunReportTexts& Texts);
    void DrawRunPageHeader(TReportCanvas& C, double Top, double TitleWidth);
    void DrawRunTitle(TReportCanvas& C, double Top, double MethodValueLeft, const QString& Heading,
                      std::span<const TColumnHead> Heads);
    void DrawRunDetail(TReportCanvas& C, double Top, int Index, std::span<const TColumnHead> Heads);
    double PageHeaderHeight() const override { return 18.2; }
    double TitleHeight() const override { return 55.0; }
    double SummaryHeight() const override { return 88.9; }
    double PageNumLeft() const override { return 173.4; }
    void DrawPageHeader(TReportCanvas& C, double Top) override;
    void DrawTitle(TReportCanvas& C, double Top) override;
    void DrawDetail(TReportCanvas& C, double Top, int Index) override;
    void DrawSummary(TReportCanvas& C, double Top) override;
};

// Analysis sample report: nine cells a record, from the samples table's columns 1 to 9.
class TRptSample : public TRptStandard {
public:
    TRptSample();
    void BuildReport(const TRunReportTexts& Texts, const TResultTable& Table);

protected:
    void DrawPageHeader(TReportCanvas& C, double Top) override;
    void DrawTitle(TReportCanvas& C, double Top) override;
    void DrawDetail(TReportCanvas& C, double Top, int Index) override;
};

// Calibration report of one species: five cells a record, from the calibration table's columns 1 to 5.
class TRptCalibration : public TReportForm {
public:
    TRptCalibration() : TReportForm(5) {}
    void BuildReport(const QString& Project, const QString& Name, int numsamps, int measuredby, double slope,
                     double yint, double cc, const TResultTable& Table);

protected:
    double PageHeaderHeight() const override { return 22.0; }
    double TitleHeight() const override { return 61.4; }
    double SummaryHeight() const override { return 69.8; }
    double PageNumLeft() const override { return 171.2; }
    void DrawPageHeader(TReportCanvas& C, double Top) override;
    void DrawTitle(TReportCanvas& C, double Top) override;
    void DrawDetail(TReportCanvas& C, double Top, int Index) override;
    void DrawSummary(TReportCanvas& C, double Top) override;
};
