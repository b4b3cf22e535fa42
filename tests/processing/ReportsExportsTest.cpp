// Reports, exports and overlays on real run files, made from the project alone and through the main window's
// commands: reports printed to PDF and read back with pdftotext, every export read back with its own reader,
// overlays through the choice dialog.
//
// The runs are those of the species tests: period 1, 100 points half a second apart, a triangle of height
// Amount over points 20 to 40.

#include "ProjectModelTest.h"
#include "ProjectReports.h"
#include "ProjectWindowTest.h"
#include "ResultExports.h"
#include "ResultTables.h"
#include "RunFileMaker.h"
#include "TChartExport.h"
#include "TDialogs.h"
#include "TMain.h"
#include "TOverlayFrm.h"
#include "TOverlayGraphFrm.h"
#include "TReadBack.h"
#include "TReportDocument.h"
#include "TReportForm.h"
#include "TScopedLocale.h"
#include "TWorkbook.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

QByteArray FileHead(const QString& Path, int Bytes) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.read(Bytes) : QByteArray();
}

// A small CSV reader, as a spreadsheet program reads the files: quoted fields may hold commas, doubled quotes
// and line breaks.
std::vector<QStringList> ParseCsv(const QString& Text) {
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && Text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            row << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && Text[i + 1] == QLatin1Char('\n'))
                ++i;
            row << field;
            rows.push_back(row);
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        row << field;
        rows.push_back(row);
    }
    return rows;
}

// Presses Cancel on the progress window of that caption as soon as it is shown and painting.
void CancelProgressWhenShown(const QString& Caption) {
    QTimer::singleShot(0, [Caption] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ProgressFrm" && w->isVisible() && w->windowTitle() == Caption)
                w->findChild<QPushButton*>("Button1")->click();
    });
}

// Presses Cancel on the progress window of that caption once its bar has moved, as a click that comes while the
// task runs.
void CancelProgressAfterFirstStep(const QString& Caption) {
    QTimer::singleShot(0, [Caption] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ProgressFrm" && w->isVisible() && w->windowTitle() == Caption) {
                auto* cancel = w->findChild<QPushButton*>("Button1");
                QObject::connect(w->findChild<QProgressBar*>("ProgressBar"), &QProgressBar::valueChanged, cancel,
                                 [cancel] { QTimer::singleShot(0, cancel, [cancel] { cancel->click(); }); });
            }
    });
}

// A results table as the standards tab lays it out: one row per species, the second one's box cleared.
TResultTable StandardTableOf(int Rows) {
    TResultTable t;
    t.Headers = StandardResultHeaders();
    for (int r = 1; r <= Rows; ++r) {
        TResultRow row;
        row.Cells.resize(12);
        row.Cells[1] = TResultCell::Of(r == 2 ? "N" : "Y");
        for (int c = 2; c <= 11; ++c)
            row.Cells[c] = TResultCell::Of(QStringLiteral("r%1c%2").arg(r).arg(c));
        t.Rows.push_back(row);
    }
    return t;
}

// The widest number a column is likely to hold, in every numeric column from FirstNumber on.
TResultTable WithWidestNumbers(TResultTable T, size_t FirstNumber) {
    for (TResultRow& row : T.Rows)
        for (size_t c = FirstNumber; c < row.Cells.size(); ++c)
            row.Cells[c] = TResultCell::Of(QStringLiteral("-12345.678"));
    return T;
}

// Three sample result rows of Species, and three calibration rows, each with the widest numbers.
TResultTable WidestSampleTable(const QString& Species) {
    TResultTable samples{SampleResultHeaders(), {}};
    for (int r = 0; r < 3; ++r) {
        TResultRow row;
        row.Cells.resize(10);
        row.Cells[1] = TResultCell::Of(Species);
        samples.Rows.push_back(row);
    }
    return WithWidestNumbers(samples, 2);
}

TResultTable WidestCalibrationTable() {
    TResultTable calibration{CalibrationResultHeaders(), {}};
    for (int r = 0; r < 3; ++r) {
        TResultRow row;
        row.Cells.resize(6);
        calibration.Rows.push_back(row);
    }
    return WithWidestNumbers(calibration, 1);
}

class ReportsExportsTest : public PeakRunsTest {
protected:
    ReportsExportsTest() : PeakRunsTest(QStringLiteral("Proj")) {}

    QTemporaryDir Out;
    std::vector<QString> Previews; // the text of every previewed document
    std::function<void(const TReportDocument&, QWidget*)> SavedPreviewer = TReportDocument::Previewer;

    void SetUp() override {
        PeakRunsTest::SetUp();
        TReportDocument::Previewer = [this](const TReportDocument& Doc, QWidget*) {
            const QString pdf = Out.filePath(QStringLiteral("preview%1.pdf").arg(Previews.size()));
            ASSERT_TRUE(Doc.PrintToPdf(pdf));
            Previews.push_back(PdfText(pdf));
        };
    }
    void TearDown() override {
        TReportDocument::Previewer = SavedPreviewer;
        TOverlayFrm::Execute = [](TOverlayFrm& Frm) { return Frm.exec(); };
        TOverlayGraphFrm::Execute = [](TOverlayGraphFrm& Frm) { return Frm.exec(); };
        PeakRunsTest::TearDown();
    }

    void AddSamples(const QStringList& Paths) {
        Dialogs.Script.FileAnswers.push_back(Paths);
        Main->a_TBtnAddClick();
    }
    void ShowTab(QWidget* Tab) { Main->PageControl1->setCurrentWidget(Tab); }
    QString SaveAnswer(const QString& Name) {
        const QString path = Out.filePath(Name);
        Dialogs.Script.FileAnswers.push_back(path);
        return path;
    }
};

// The same without a window: reports and exports made from the project alone.
class ReportsExportsModelTest : public ProjectModelTest {
protected:
    ReportsExportsModelTest() : ProjectModelTest(QStringLiteral("Proj")) {}

    QTemporaryDir Out;

    // The text of a report printed on its own.
    QString Printed(TReportForm* Report) {
        EXPECT_TRUE(Report);
        if (!Report)
            return QString();
        TReportDocument doc;
        doc.Reports.push_back(Report);
        const QString pdf = Out.filePath(QStringLiteral("report.pdf"));
        EXPECT_TRUE(doc.PrintToPdf(pdf));
        return PdfText(pdf);
    }
};

} // namespace

// Report layout, on its own: page totals, fields, the check box column, several pages.

TEST(ReportFormTest, PageTotalsComeFromThePreparePassAndRecordsFlowOntoAnotherPage) {
    QTemporaryDir out;
    TRunReportTexts texts;
    texts.Project = "Proj";
    texts.Filename = "Std 1.fdbs";
    texts.Gain = "GainText";
    texts.SName = "Name, with comma";
    texts.Dilution = "2.5";
    TRptStandard rpt;
    rpt.BuildReport(texts, StandardTableOf(30));
    EXPECT_EQ(rpt.SomeList.size(), 300);
    EXPECT_EQ(rpt.SomeList.mid(10, 2), (QStringList{"N", "r2c2"}));

    rpt.PageNumber = rpt.Prepare();
    EXPECT_EQ(rpt.PageNumber, 2);
    TReportDocument doc;
    doc.Reports.push_back(&rpt);
    const QString pdf = out.filePath("std.pdf");
    ASSERT_TRUE(doc.PrintToPdf(pdf));
    const QString text = PdfText(pdf);
    for (const char* s : {"Project:", "Proj", "Calibration Standard Report -", "Std 1.fdbs", "GainText",
                          "Name, with comma", "Dilution Factor:", "Definition of Standards", "Peak Height", "r30c10",
                          "Printed:", "Generated by:", "Signature:", "Page 1 of 2", "Page 2 of 2"})
        EXPECT_TRUE(text.contains(QLatin1String(s))) << s;
    // The title band is on the first page only; the page header on both.
    EXPECT_EQ(text.count("Method Settings"), 1);
    EXPECT_EQ(text.count("Calibration Standard Report -"), 2);
    // Without a prepare pass the footers carry no total.
    rpt.PageNumber = 0;
    ASSERT_TRUE(doc.PrintToPdf(pdf));
    const QString bare = PdfText(pdf);
    EXPECT_TRUE(bare.contains("Page 2")) << bare.toStdString();
    EXPECT_FALSE(bare.contains("Page 1 of"));
    EXPECT_FALSE(text.contains("r30c11")); // the baseline type is not printed
}

TEST(ReportFormTest, EmptyGridCalibrationNumbersAndPaper) {
    QTemporaryDir out;
    const auto saved = TReportForm::DefaultPaper;
    TReportForm::DefaultPaper = [] { return QPageSize(QPageSize::A4); };
    TResultTable table;
    table.Headers = CalibrationResultHeaders();
    for (int r = 1; r <= 3; ++r) {
        TResultRow row;
        row.Cells.resize(6);
        for (int c = 1; c <= 5; ++c)
            row.Cells[c] = TResultCell::Of(QStringLiteral("v%1%2").arg(r).arg(c));
        table.Rows.push_back(row);
    }
    TRptCalibration cal;
    cal.BuildReport("Proj", "AsIII", 3, 1, 1.23456, -0.5, 0.99876, table);
    TReportForm::DefaultPaper = saved;
    EXPECT_EQ(cal.Page.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(cal.Page.margins(QPageLayout::Millimeter), QMarginsF(10, 10, 10, 10));
    EXPECT_EQ(cal.Caption("qrlSpMeasuredBy"), "Peak Height");
    EXPECT_EQ(cal.Caption("qrlSpSlope"), "1.235");
    EXPECT_EQ(cal.Caption("qrlSpCC"), "0.99876");
    cal.PageNumber = cal.Prepare();
    TReportDocument doc;
    doc.Reports.push_back(&cal);
    ASSERT_TRUE(doc.PrintToPdf(out.filePath("cal.pdf")));
    const QString text = PdfText(out.filePath("cal.pdf"));
    for (const char* s : {"Calibration Report", "AsIII", "Correlation Coeffitient:", "Sample No.", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QLatin1String(s))) << s;
    // Records numbered from 0 beside their cells.
    EXPECT_TRUE(QRegularExpression("\\b0\\s+v11\\b").match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(QRegularExpression("\\b2\\s+v31\\b").match(text).hasMatch());

    // A table without species rows still prints header, title band and footer.
    TRptSample sample;
    sample.BuildReport(TRunReportTexts{"Proj", "S.fdbs", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
                       TResultTable{SampleResultHeaders(), {}});
    EXPECT_TRUE(sample.SomeList.isEmpty());
    sample.PageNumber = sample.Prepare();
    doc.Reports = {&sample};
    ASSERT_TRUE(doc.PrintToPdf(out.filePath("s.pdf")));
    const QString s = PdfText(out.filePath("s.pdf"));
    EXPECT_TRUE(s.contains("Analysis Sample Report -"));
    EXPECT_TRUE(s.contains("Results"));
    EXPECT_TRUE(s.contains("Page 1 of 1"));
}

// No caption of a report runs into another, whatever the font at hand measures: the column headings, the
// records under them and the footer's printed date beside "Generated by:".
TEST(ReportFormTest, NoCaptionOverlapsAnother) {
    TRunReportTexts texts{"Proj", "Std 1.fdbs", "3",  "Ratio", "50",     "50",   "10", "10", "16",
                          "A",    "30",         "No", "10",    "Method", "Name", "Id", "1"};
    TRptStandard standard;
    standard.BuildReport(texts, WithWidestNumbers(StandardTableOf(3), 3));
    TRptSample sample;
    sample.BuildReport(texts, WidestSampleTable(QStringLiteral("AsIII")));
    TRptCalibration cal;
    cal.BuildReport("Proj", "AsIII", 3, 0, 1476.25, -0.5, 0.99876, WidestCalibrationTable());

    for (TReportForm* report : std::initializer_list<TReportForm*>{&standard, &sample, &cal}) {
        report->PageNumber = 12; // the widest page label a report is likely to carry
        const std::vector<TPlacedText> placed = report->LaidOut();
        for (const char* s : {"Peak Height", "Peak Area", "Printed:", "Generated by:"})
            EXPECT_TRUE(std::any_of(placed.begin(), placed.end(), [&](const TPlacedText& t) { return t.Text == s; }))
                << s;
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j) {
                const QRectF both = placed[i].Rect & placed[j].Rect;
                EXPECT_FALSE(placed[i].Page == placed[j].Page && both.width() > 0.01 && both.height() > 0.01)
                    << placed[i].Text.toStdString() << " overlaps " << placed[j].Text.toStdString();
            }
    }
}

// Every text of the three reports lies inside the 10 mm margins, on Letter and on A4, with the widest texts a report
// is likely to carry; the last column of the run reports stands where the layout puts it ("Concentration" at
// 171.4 mm of the band), whatever face the printer's fonts come from. The paper is the default printer's, or the
// one chosen in the print dialog (the preview's printer set up for the report, then its paper changed): the paper
// chosen is the paper printed, with the same margins.
TEST(ReportFormTest, EveryTextLiesInsideTheMarginsOnLetterAndA4) {
    const TRunReportTexts texts{"Arsenic species in river water, survey of 2025",
                                "Standard of 100 ppb, third.fdbs",
                                "1000",
                                "Reference",
                                "100",
                                "100",
                                "27.5",
                                "35",
                                "64",
                                "D",
                                "32767",
                                "Yes",
                                "32767",
                                "Method of twenty ch.xml",
                                "Sample of twenty chr",
                                "ID of twenty charact",
                                "1000.00"};
    const TResultTable samples = WidestSampleTable(QStringLiteral("Monomethylarsonic acid"));
    const TResultTable calibration = WidestCalibrationTable();

    const auto saved = TReportForm::DefaultPaper;
    QTemporaryDir out;
    const double margin = 10 / 25.4 * 72; // points
    struct TCase {
        QPageSize::PageSizeId Default;
        QPageSize::PageSizeId Chosen; // in the print dialog; the default's own when the same
    };
    const TCase cases[] = {{QPageSize::Letter, QPageSize::Letter},
                           {QPageSize::A4, QPageSize::A4},
                           {QPageSize::Letter, QPageSize::A4},
                           {QPageSize::A4, QPageSize::Letter}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(QPageSize::name(c.Default).toStdString() + " chosen " + QPageSize::name(c.Chosen).toStdString());
        TReportForm::DefaultPaper = [&c] { return QPageSize(c.Default); };
        TRptStandard standard;
        standard.BuildReport(texts, WithWidestNumbers(StandardTableOf(3), 3));
        TRptSample sample;
        sample.BuildReport(texts, samples);
        TRptCalibration cal;
        cal.BuildReport(texts.Project, "Monomethylarsonic acid", 3, 1, -12345.678, -12345.678, 0.99876, calibration);
        for (TReportForm* report : std::initializer_list<TReportForm*>{&standard, &sample, &cal}) {
            report->PageNumber = 12; // the widest page label a report is likely to carry
            TReportDocument doc;
            doc.Reports.push_back(report);
            const QString pdf = out.filePath("report.pdf");
            if (c.Chosen == c.Default) {
                ASSERT_TRUE(doc.PrintToPdf(pdf));
            } else {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(pdf);
                doc.SetUpPrinter(printer);
                ASSERT_TRUE(printer.setPageSize(QPageSize(c.Chosen)));
                ASSERT_GT(doc.Print(printer), 0);
            }
            const std::vector<TPdfWord> words = PdfWords(pdf);
            ASSERT_GT(words.size(), 50u);
            const QSizeF paper = QPageSize(c.Chosen).size(QPageSize::Point);
            EXPECT_NEAR(words.front().PageSize.width(), paper.width(), 0.5);
            EXPECT_NEAR(words.front().PageSize.height(), paper.height(), 0.5);
            for (const TPdfWord& w : words) {
                // Half a point for the faces' own measure of their height.
                const QRectF band = QRectF(QPointF(0, 0), w.PageSize).adjusted(margin, margin, -margin, -margin);
                EXPECT_TRUE(band.adjusted(-0.5, -0.5, 0.5, 0.5).contains(w.Box))
                    << w.Text.toStdString() << " at " << w.Box.left() << ", " << w.Box.top() << " to " << w.Box.right()
                    << ", " << w.Box.bottom() << " on a page of " << w.PageSize.width();
            }
            if (report != &cal) {
                const auto heading = std::find_if(words.begin(), words.end(),
                                                  [](const TPdfWord& w) { return w.Text == "Concentration"; });
                ASSERT_NE(heading, words.end());
                EXPECT_NEAR(heading->Box.left(), margin + 171.4 / 25.4 * 72, 1.0);
            }
        }
    }
    TReportForm::DefaultPaper = saved;
}

// The page total of Print Selected is counted on the paper printed: 25 records and the chart take two pages of
// Letter and one of Legal, and a report prepared on Letter that the print dialog sends to Legal says so.
TEST(ReportFormTest, ThePageTotalIsCountedOnThePaperChosen) {
    const auto saved = TReportForm::DefaultPaper;
    TReportForm::DefaultPaper = [] { return QPageSize(QPageSize::Letter); };
    TRptStandard rpt;
    rpt.BuildReport(TRunReportTexts{"Proj", "S.fdbs", {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
                    StandardTableOf(25));
    TReportForm::DefaultPaper = saved;
    rpt.PageNumber = rpt.Prepare();
    ASSERT_EQ(rpt.PageNumber, 2);
    QTemporaryDir out;
    TReportDocument doc;
    doc.Reports.push_back(&rpt);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.filePath("legal.pdf"));
    doc.SetUpPrinter(printer);
    ASSERT_TRUE(printer.setPageSize(QPageSize(QPageSize::Legal)));
    EXPECT_EQ(doc.Print(printer), 1);
    EXPECT_EQ(rpt.PageNumber, 1);
    const QString text = PdfText(out.filePath("legal.pdf"));
    EXPECT_TRUE(text.contains("Page 1 of 1")) << text.toStdString();
    EXPECT_FALSE(text.contains("of 2"));
}

TEST_F(ReportsExportsModelTest, ReportsOfAStandardASpeciesAndASample) {
    ThreeCalibratedStandards();
    QString text = Printed(StandardReport(*Project, 1).get());
    if (qEnvironmentVariableIsSet("KEEP_REPORT_PDF"))
        QFile::copy(Out.filePath("report.pdf"), qEnvironmentVariable("KEEP_REPORT_PDF"));
    for (const char* s : {"Proj", "B.fdbs", "Y", "5.000", "2"})
        EXPECT_TRUE(text.contains(QLatin1String(s))) << s;

    text = Printed(CalibrationReport(*Project, 0).get());
    if (qEnvironmentVariableIsSet("KEEP_REPORT_PDF"))
        QFile::copy(Out.filePath("report.pdf"), qEnvironmentVariable("KEEP_REPORT_PDF") + ".cal.pdf");
    EXPECT_TRUE(text.contains("Calibration Report"));
    EXPECT_TRUE(text.contains("Peak Area"));
    EXPECT_TRUE(text.contains("7.500")); // peak area of the third standard

    Project->AddRuns(rkSamples, {Run("S.fdbs", 2)});
    text = Printed(SampleReport(*Project, 0).get());
    EXPECT_TRUE(text.contains("Analysis Sample Report -"));
    EXPECT_TRUE(text.contains("S.fdbs"));
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
}

TEST_F(ReportsExportsTest, PrintSelectedAndCsvTakeTheShownEntryOfTheTab) {
    ThreeCalibratedStandards();
    ShowTab(Main->TabStandards);
    Main->s_SampleListSelectCell(0, 1);
    Main->PrintSelectedClick();
    ASSERT_EQ(Previews.size(), 1u);
    EXPECT_TRUE(Previews[0].contains("B.fdbs"));
    // A report printed on its own knows its page total.
    EXPECT_TRUE(Previews[0].contains("Page 1 of 1"));
    const QString path = SaveAnswer("b.csv");
    Main->s_TBtnExportClick();
    const std::vector<QStringList> rows = ParseCsv(QString::fromUtf8(FileHead(path, 1 << 20).mid(3)));
    ASSERT_GE(rows.size(), 2u);
    EXPECT_EQ(rows[1].at(8), "5.000"); // B's peak area

    ShowTab(Main->TabCalibration);
    Main->PrintSelectedClick();
    ASSERT_EQ(Previews.size(), 2u);
    EXPECT_TRUE(Previews[1].contains("Calibration Report"));

    AddSamples({Run("S.fdbs", 2)});
    ShowTab(Main->TabSamples);
    Main->PrintSelectedClick();
    ASSERT_EQ(Previews.size(), 3u);
    EXPECT_TRUE(Previews[2].contains("S.fdbs"));
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
}

// Print Selected, then Print in the preview with A4 chosen in the print dialog's properties: every tab's report,
// and Print All's document, come out on A4 (the default paper here is Letter).
TEST_F(ReportsExportsTest, ThePaperChosenInThePrintDialogIsThePaperPrinted) {
    ThreeCalibratedStandards();
    AddSamples({Run("S1.fdbs", 2), Run("S2.fdbs", 3)});
    std::vector<std::vector<TPdfWord>> printed;
    TReportDocument::Previewer = [&](const TReportDocument& Doc, QWidget*) {
        const QString pdf = Out.filePath(QStringLiteral("chosen%1.pdf").arg(printed.size()));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        Doc.SetUpPrinter(printer);
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
        ASSERT_TRUE(printer.setPageSize(QPageSize(QPageSize::A4)));
        ASSERT_GT(Doc.Print(printer), 0);
        printed.push_back(PdfWords(pdf));
    };
    for (QWidget* tab : {Main->TabStandards, Main->TabCalibration, Main->TabSamples}) {
        ShowTab(tab);
        Main->PrintSelectedClick();
    }
    ShowTab(Main->TabStandards);
    Main->PrintAllClick();
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    ASSERT_EQ(printed.size(), 4u);
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
    for (std::size_t i = 0; i < printed.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(printed[i].empty());
        EXPECT_NEAR(printed[i].front().PageSize.width(), a4.width(), 0.5);
        EXPECT_NEAR(printed[i].front().PageSize.height(), a4.height(), 0.5);
    }
}

TEST_F(ReportsExportsTest, TheFitIsShownReadOnlyAndPrintedFromTheNumbers) {
    ThreeCalibratedStandards();
    ShowTab(Main->TabCalibration);
    for (QLineEdit* e : {Main->c_EdSlope, Main->c_EdIntercept, Main->c_EdCoeffitient}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_TRUE(e->isReadOnly());
        const QString shown = e->text();
        QTest::keyClicks(e, "9");
        EXPECT_EQ(e->text(), shown);
    }
    // Whatever the fields hold, the report prints the fit.
    Main->c_EdSlope->setText("99");
    Main->c_EdCoeffitient->setText("0.5");
    QStringList printed;
    TReportDocument::Previewer = [&](const TReportDocument& Doc, QWidget*) {
        printed << Doc.Reports.at(0)->Caption("qrlSpSlope") << Doc.Reports.at(0)->Caption("qrlSpCC");
    };
    Main->PrintSelectedClick();
    EXPECT_EQ(printed, (QStringList{"2.500", "1"}));
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
}

TEST_F(ReportsExportsTest, PrintSelectedRefusesWithoutSpeciesOrShownEntry) {
    AddStandards({Run("A.fdbs", 1)});
    ShowTab(Main->TabStandards);
    Main->PrintSelectedClick();
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"This task cannot be performed\rPlease define your species"});
    Main->s_ReadingClick(20);
    Main->s_ReadingClick(40);
    Dialogs.Script.Clear();
    // After a removal no entry is shown: a message, never entry -1.
    Project->_scurrent = -1;
    Main->PrintSelectedClick();
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"Please select a standard to print."});
    EXPECT_TRUE(Previews.empty());
}

TEST_F(ReportsExportsTest, PrintAllMakesOneDocumentAndCancelPreviewsNothing) {
    ThreeCalibratedStandards();
    AddSamples({Run("S1.fdbs", 2), Run("S2.fdbs", 3), Run("S3.fdbs", 1)});
    const struct {
        QWidget* Tab;
        std::function<void()> SelectSecond;
        const char* Title;
        QStringList Files;
        const int& Shown;
    } tabs[] = {{Main->TabStandards,
                 [&] { Main->s_SampleListSelectCell(0, 1); },
                 "Calibration Standard Report -",
                 {"A.fdbs", "B.fdbs", "C.fdbs"},
                 Project->_scurrent},
                {Main->TabSamples,
                 [&] { Main->a_SampleListSelectCell(0, 1); },
                 "Analysis Sample Report -",
                 {"S1.fdbs", "S2.fdbs", "S3.fdbs"},
                 Project->_acurrent}};
    for (const auto& t : tabs) {
        Previews.clear();
        ShowTab(t.Tab);
        t.SelectSecond();
        Main->PrintAllClick();
        ASSERT_EQ(Previews.size(), 1u) << t.Title;
        EXPECT_EQ(Previews[0].count(QLatin1String(t.Title)), 3);
        for (const QString& file : t.Files)
            EXPECT_TRUE(Previews[0].contains(file)) << file.toStdString();
        EXPECT_FALSE(Previews[0].contains("Page 1 of"));
        EXPECT_EQ(t.Shown, 1); // the selected entry is shown again

        // Cancel pressed while the window paints, or while the entries are built: the loop stops after the
        // current entry and nothing is previewed.
        for (const auto& cancel : {CancelProgressWhenShown, CancelProgressAfterFirstStep}) {
            cancel("Generating Report...");
            Main->PrintAllClick();
            EXPECT_EQ(Previews.size(), 1u) << t.Title;
            EXPECT_EQ(t.Shown, 1);
        }
    }

    ShowTab(Main->TabCalibration);
    Main->PrintAllClick(); // one species: nothing
    EXPECT_EQ(Previews.size(), 1u);
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
}

// Copy, Print Preview and Print each reach the chart they belong to: the shown tab's, or for Print the chart
// its menu was opened on.
TEST_F(ReportsExportsTest, ChartCommandsReachTheirOwnChart) {
    ThreeCalibratedStandards();
    AddSamples({Run("S.fdbs", 2)});
    const QString pdf = Out.filePath("chart.pdf");
    const auto toPdf = [pdf](QPrinter& Printer) {
        QFile::remove(pdf);
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(pdf);
    };
    struct TRestore {
        decltype(ChartPreviewer) Previewer = ChartPreviewer;
        decltype(ChartPrinterChooser) Chooser = ChartPrinterChooser;
        ~TRestore() {
            ChartPreviewer = Previewer;
            ChartPrinterChooser = Chooser;
        }
    } restore;
    ChartPreviewer = [&](QPrinter& Printer, const std::function<void(QPrinter*)>& Paint, QWidget*) {
        toPdf(Printer);
        Paint(&Printer);
    };
    ChartPrinterChooser = [&](QPrinter& Printer, QWidget*) {
        toPdf(Printer);
        return true;
    };
    const struct {
        QWidget* Tab;
        QCustomPlot* Graph;
        const char* Marker;
    } tabs[] = {{Main->TabStandards, Main->StandardsView->Graph, "MarkerStandards"},
                {Main->TabCalibration, Main->c_Graph, "MarkerCalibration"},
                {Main->TabSamples, Main->SamplesView->Graph, "MarkerSamples"}};
    const auto printedMarkers = [&] {
        QStringList found;
        for (const auto& t : tabs)
            if (PdfText(pdf).contains(QLatin1String(t.Marker)))
                found << t.Marker;
        return found;
    };
    for (const auto& tab : tabs) {
        ShowTab(tab.Tab);
        for (const auto& t : tabs) {
            t.Graph->xAxis->setLabel(QLatin1String(t.Marker));
            t.Graph->replot();
        }
        Main->GraphPopCopy->trigger();
        EXPECT_EQ(QApplication::clipboard()->image(), tab.Graph->toPixmap().toImage()) << tab.Marker;
        Main->GraphPopPrintPrev->trigger();
        EXPECT_EQ(printedMarkers(), QStringList{tab.Marker});
        // Print takes the chart whose menu was opened, whichever tab is shown.
        for (const auto& other : tabs) {
            emit other.Graph->customContextMenuRequested(QPoint(5, 5));
            Main->PopGraph->close();
            Main->GraphPopPrint->trigger();
            EXPECT_EQ(printedMarkers(), QStringList{other.Marker}) << tab.Marker;
        }
    }
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
}

TEST_F(ReportsExportsModelTest, CsvOfTheResultsGridQuotesWhatNeedsIt) {
    ThreeCalibratedStandards();
    Project->RenameSpecies(0, "As \"III\", total");
    const QString path = Out.filePath("r.csv");
    ExportResultsCsv(*Project, rtStandards, Project->Shown(rkStandards), path);
    const QByteArray bytes = FileHead(path, 1 << 20);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const std::vector<QStringList> rows = ParseCsv(QString::fromUtf8(bytes.mid(3)));
    // The grid's rows: the titles and one per species the settings allow.
    ASSERT_EQ(static_cast<int>(rows.size()), Project->MaxSpecies + 1);
    EXPECT_EQ(rows[0].mid(1, 2), (QStringList{"Species", "Start"}));
    EXPECT_EQ(rows[1].mid(0, 2), (QStringList{"Y", "As \"III\", total"}));
    EXPECT_EQ(rows[1].size(), 11);
    EXPECT_EQ(ParseCsv(CsvLine({"a\r\nb", ""})), (std::vector<QStringList>{{"a\r\nb", ""}}));
}

TEST_F(ReportsExportsModelTest, ResultsWorkbookKeepsOtherSheetsAndCleansNames) {
    Project->AddRuns(rkStandards, {Run("A.fdbs", 1), Run("B.fdbs", 2)});
    ASSERT_TRUE(Project->ShowRun(rkStandards, 0));
    Project->AddSpeciesPoint(20);
    Project->AddSpeciesPoint(40);
    for (const char* ext : {"xls", "xlsx"}) {
        const QString path = Out.filePath(QStringLiteral("res.%1").arg(ext));
        auto old = NewWorkbook(*WorkbookFormatOf(path));
        old->SetSheetName(0, "Other");
        old->SetText(0, 0, 0, "keep me");
        old->AddSheet("B.fdbs");
        old->SetText(1, 40, 0, "stale");
        old->Save(path);
        ExportResultsWorkbook(*Project, rtStandards, path);
        const auto book = LoadWorkbook(path);
        ASSERT_EQ(book->SheetCount(), 3) << ext;
        EXPECT_EQ(book->SheetName(0), "Other");
        EXPECT_EQ(book->Cell(0, 0, 0)->Text, "keep me");
        EXPECT_EQ(book->SheetName(1), "B.fdbs");
        EXPECT_FALSE(book->Cell(1, 40, 0)); // rewritten whole
        EXPECT_EQ(book->SheetName(2), "A.fdbs");
        EXPECT_EQ(book->Cell(2, 0, 2)->Text, "Species");
        EXPECT_DOUBLE_EQ(book->Cell(2, 1, 9)->Number, 2.5); // peak area of A
    }

    // Names a workbook refuses are cleaned; two that clean alike stay apart, the same way every time.
    const QString path = Out.filePath("names.xlsx");
    for (int pass = 0; pass < 2; ++pass) {
        QFile::remove(path);
        TResultsWorkbook names(path);
        names.SheetFor("a:b");
        names.SheetFor("a/b");
        names.SheetFor(QString(40, 'x') + "[1]");
        names.Save();
        const auto book = LoadWorkbook(path);
        EXPECT_EQ(book->SheetName(0), "a_b");
        EXPECT_EQ(book->SheetName(1), "a_b_2");
        EXPECT_EQ(book->SheetName(2), QString(31, 'x'));
    }
    // A file that is no workbook is left as it was.
    QFile bad(Out.filePath("bad.xls"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook");
    bad.close();
    EXPECT_THROW(ExportResultsWorkbook(*Project, rtStandards, bad.fileName()), EExportError);
    EXPECT_EQ(FileHead(bad.fileName(), 100), "not a workbook");
}

TEST_F(ReportsExportsTest, ResultsWorkbookCommandKeepsTheLastEntryShownAndStopsOnCancel) {
    AddStandards({Run("A.fdbs", 1), Run("B.fdbs", 2)});
    Main->s_SampleListSelectCell(0, 0);
    Main->s_ReadingClick(20);
    Main->s_ReadingClick(40);
    ShowTab(Main->TabStandards);
    const QString path = SaveAnswer("res.xlsx");
    Main->s_SampleListSelectCell(0, 0);
    Main->s_TBtnExportPlusClick();
    ASSERT_EQ(LoadWorkbook(path)->SheetCount(), 2);
    EXPECT_EQ(Project->_scurrent, 1); // the last exported entry stays shown

    // Cancelled while the first entry is written: that sheet is kept and saved, no other.
    const QString cancelled = SaveAnswer("cancelled.xlsx");
    CancelProgressWhenShown("Exporting Data...");
    Main->s_TBtnExportPlusClick();
    const auto partial = LoadWorkbook(cancelled);
    ASSERT_EQ(partial->SheetCount(), 1);
    EXPECT_EQ(partial->SheetName(0), "A.fdbs");

    // A file that is no workbook: a message, and the file as it was.
    QFile bad(Out.filePath("bad.xls"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a workbook");
    bad.close();
    Dialogs.Script.Clear();
    Dialogs.Script.FileAnswers.push_back(bad.fileName());
    Main->s_TBtnExportPlusClick();
    EXPECT_EQ(Dialogs.Script.Texts().size(), 1);
    EXPECT_EQ(FileHead(bad.fileName(), 100), "not a workbook");
}

TEST_F(ReportsExportsModelTest, ResultsWorkbooksHoldNumbersAndNothingInTheSwatchColumn) {
    ThreeCalibratedStandards();
    // A second species, so that the calibration lists two entries.
    ASSERT_TRUE(Project->ShowRun(rkStandards, 0));
    Project->AddSpeciesPoint(50);
    Project->AddSpeciesPoint(60);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Project->ShowRun(rkStandards, i));
        ASSERT_TRUE(Project->SetConcentration(1, i + 4));
    }
    Project->AddRuns(rkSamples, {Run("S1.fdbs", 2), Run("S2.fdbs", 3)});
    // Written where the decimal separator is a comma, in the grids and in the C library alike.
    const TScopedDefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
    const TScopedCommaNumbers comma;
    ASSERT_TRUE(comma.Active());
    const struct {
        TResultsTab Tab;
        const char* Name;
        int AreaColumn; // a number column of every species row
        double FirstArea;
    } tabs[] = {{rtSamples, "samples", 8, 5.0}, {rtCalibration, "calibration", 3, 2.5}};
    for (const auto& t : tabs)
        for (const char* ext : {"xls", "xlsx"}) {
            SCOPED_TRACE(testing::Message() << t.Name << " " << ext);
            const QString path = Out.filePath(QStringLiteral("%1.%2").arg(t.Name, ext));
            ExportResultsWorkbook(*Project, t.Tab, path);
            const auto book = LoadWorkbook(path);
            ASSERT_EQ(book->SheetCount(), 2);
            for (int s = 0; s < 2; ++s) {
                int rows = 0;
                for (const TWorkbookCell& cell : book->Cells(s)) {
                    EXPECT_NE(cell.Col, 0) << "row " << cell.Row << ": " << cell.Text.toStdString();
                    rows = std::max(rows, cell.Row);
                }
                EXPECT_GE(rows, 2);
            }
            const std::optional<TWorkbookCell> area = book->Cell(0, 1, t.AreaColumn);
            ASSERT_TRUE(area);
            EXPECT_FALSE(area->IsText) << area->Text.toStdString();
            EXPECT_DOUBLE_EQ(area->Number, t.FirstArea);
        }
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
}

TEST_F(ReportsExportsModelTest, RawWorkbooksSplitAt65535RowsAndNameOverflowSheets) {
    TRunFixture exact;
    exact.Rows = 65535;
    TRunFixture longer;
    longer.Rows = 65536;
    // The long run passes midnight: its minutes keep increasing.
    longer.FirstTime = 24u * 3600u * FbTicksPerSecond - 10u * FbTicksPerSecond;
    Project->AddRuns(rkStandards, {Run("Exact.fdbs", 1, exact), Run("Long.fdbs", 1, longer), Run("Short.fdbs", 1)});

    const QString one = Out.filePath("one.xlsx");
    ExportRawData(Project->RunPath(rkStandards, 0), one, wfXlsx);
    auto book = LoadWorkbook(one);
    ASSERT_EQ(book->SheetCount(), 1);
    EXPECT_EQ(book->Cell(0, 0, 0)->Text, "SIGNAL_TIME");
    EXPECT_EQ(book->Cell(0, 0, 1)->Text, "SIGNAL_1");
    EXPECT_TRUE(book->Cell(0, 65535, 0));
    EXPECT_NEAR(book->Cell(0, 65535, 0)->Number, 65534 * 0.5 / 60, 1e-9);

    const QString batch = Out.filePath("batch.xls");
    EXPECT_TRUE(ExportRawDataBatch(*Project, rkStandards, batch, wfXls).isEmpty());
    book = LoadWorkbook(batch);
    ASSERT_EQ(book->SheetCount(), 4);
    EXPECT_EQ(book->SheetName(0), "Exact.fdbs");
    EXPECT_EQ(book->SheetName(1), "Long.fdbs");
    EXPECT_EQ(book->SheetName(2), "Long.fdbs(3)");
    EXPECT_EQ(book->SheetName(3), "Short.fdbs");
    EXPECT_EQ(book->Cell(2, 0, 0)->Text, "SIGNAL_TIME");
    EXPECT_NEAR(book->Cell(2, 1, 0)->Number, 65535 * 0.5 / 60, 1e-9);
    EXPECT_FALSE(book->Cell(2, 2, 0));
    // Past midnight (row 21 of the long run) the minutes go on from 10 s.
    EXPECT_NEAR(book->Cell(1, 22, 0)->Number, 21 * 0.5 / 60, 1e-9);

    // A run whose copy is gone gets no sheet and is named.
    ASSERT_TRUE(QFile::remove(Project->StandardsFolder() + "Exact.fdbs"));
    EXPECT_EQ(ExportRawDataBatch(*Project, rkStandards, batch, wfXls), QStringList{"Exact.fdbs"});
    book = LoadWorkbook(batch);
    ASSERT_EQ(book->SheetCount(), 3);
    EXPECT_EQ(book->SheetName(0), "Long.fdbs");
}

TEST_F(ReportsExportsTest, RawDataCommandsExportTheShownRunOrEveryRun) {
    AddStandards({Run("A.fdbs", 1), Run("B.fdbs", 2), Run("Short.fdbs", 1)});
    ShowTab(Main->TabStandards);

    Main->s_SampleListSelectCell(0, 0);
    const QString one = SaveAnswer("one.xlsx");
    Main->s_TBtnExportXlsClick();
    auto book = LoadWorkbook(one);
    ASSERT_EQ(book->SheetCount(), 1);
    EXPECT_EQ(book->Cell(0, 0, 0)->Text, "SIGNAL_TIME");
    EXPECT_TRUE(book->Cell(0, 100, 0));
    EXPECT_FALSE(book->Cell(0, 101, 0));

    const QString batch = SaveAnswer("batch.xls");
    Main->a_TBtnExportXlsPlusClick();
    book = LoadWorkbook(batch);
    ASSERT_EQ(book->SheetCount(), 3);
    EXPECT_EQ(book->SheetName(1), "B.fdbs");
    EXPECT_EQ(Project->_scurrent, 2); // the last run exported stays shown

    // A shown run whose copy is gone: a message and no file.
    QFile::remove(Project->StandardsFolder() + "Short.fdbs");
    Dialogs.Script.Clear();
    Main->s_TBtnExportXlsClick();
    EXPECT_EQ(Dialogs.Script.Texts().size(), 1);
    EXPECT_TRUE(Dialogs.Script.Records.back().Kind == TScriptedDialogs::TRecord::kMessage);
}

TEST_F(ReportsExportsTest, ChartImageInEveryFormatAndAnUnknownExtension) {
    AddStandards({Run("A.fdbs", 1)});
    ShowTab(Main->TabStandards);
    Main->StandardsView->Graph->resize(400, 300);
    for (const char* ext : {"bmp", "JPG", "gif", "png", "pdf", "wmf", "emf"}) {
        const QString path = SaveAnswer(QStringLiteral("chart.%1").arg(ext));
        Main->GraphPopSaveImageClick();
        ASSERT_TRUE(QFile::exists(path)) << ext;
        const QString lower = QString::fromLatin1(ext).toLower();
        if (lower == "pdf") {
            EXPECT_TRUE(FileHead(path, 5) == "%PDF-");
        } else if (lower == "wmf" || lower == "emf") {
            QProcess p;
            p.start(lower == "emf" ? "emf2svg-conv" : "wmf2svg", lower == "emf"
                                                                     ? QStringList{"-i", path, "-o", path + ".svg"}
                                                                     : QStringList{"-o", path + ".svg", path});
            p.waitForFinished(60000);
            EXPECT_EQ(p.exitCode(), 0) << ext;
            EXPECT_TRUE(FileHead(path + ".svg", 4096).contains("svg")) << ext;
        } else {
            QImageReader reader(path);
            const QImage image = reader.read();
            EXPECT_EQ(image.size(), QSize(400, 300)) << ext << reader.errorString().toStdString();
        }
    }
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    // On paper: as lines and text at the screen's resolution, as a picture at any other; never with fonts
    // grown out of proportion (the axis title stays within the chart's height).
    for (const int dpi : {96, 1200}) {
        const QString pdf = Out.filePath(QStringLiteral("paper%1.pdf").arg(dpi));
        {
            QPdfWriter writer(pdf);
            writer.setResolution(dpi);
            PrintChart(*Main->StandardsView->Graph, writer, true);
        }
        const QString text = PdfText(pdf);
        if (dpi == 96) {
            EXPECT_TRUE(text.contains("Signal"));
            EXPECT_TRUE(text.contains("Time"));
        } else {
            EXPECT_FALSE(text.contains("Time")) << "fonts scaled twice: " << text.toStdString();
        }
    }
    const QString jpeg = SaveAnswer("chart.jpeg");
    Main->GraphPopSaveImageClick();
    EXPECT_FALSE(QFile::exists(jpeg));
    EXPECT_EQ(Dialogs.Script.Texts().size(), 1);
}

TEST_F(ReportsExportsTest, OverlaysOfStandardsSamplesAndCalibrations) {
    ThreeCalibratedStandards();
    TRunFixture midnight;
    midnight.FirstTime = 24u * 3600u * FbTicksPerSecond - 5u * FbTicksPerSecond;
    AddSamples({Run("S1.fdbs", 1, midnight), Run("S2.fdbs", 2)});

    // One chosen entry is not enough: the message, and the dialog stays open.
    QStringList messages;
    TOverlayFrm::Execute = [&](TOverlayFrm& Frm) {
        Frm.List1->item(0)->setSelected(true);
        Frm.BtnAddClick();
        Frm.BtnOverlayClick();
        EXPECT_EQ(Frm.result(), QDialog::Rejected);
        messages = Dialogs.Script.Texts();
        Frm.BtnRemoveAllClick();
        Frm.BtnAddAllClick();
        // Removed entries go back after those still available.
        EXPECT_EQ(Frm.Chosen(), (QStringList{"B.fdbs", "C.fdbs", "A.fdbs"}));
        Frm.BtnOverlayClick();
        return Frm.result();
    };
    int shown = 0;
    TOverlayGraphFrm::Execute = [&](TOverlayGraphFrm& Frm) {
        ++shown;
        QCustomPlot* g = Frm.Graph;
        EXPECT_EQ(g->legend->itemCount(), 3);
        EXPECT_EQ(g->graph(0)->name(), "B");
        EXPECT_EQ(g->graph(0)->data()->begin()->key, 0.0);
        EXPECT_EQ(g->graphCount(), 4); // three runs and the species' window line
        EXPECT_FALSE(g->legend->hasItemWithPlottable(g->graph(3)));
        // Saved as .png it is a PNG; the JPEG encoding is progressive.
        Frm.resize(300, 200);
        g->resize(300, 200);
        EXPECT_TRUE(Frm.SaveImage(Out.filePath("o.png")));
        EXPECT_TRUE(FileHead(Out.filePath("o.png"), 8).startsWith("\x89PNG"));
        const QByteArray jpeg = ChartToJpeg(*g);
        EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
        EXPECT_TRUE(jpeg.contains("\xFF\xC2")); // progressive frame
        EXPECT_FALSE(Frm.SaveImage(Out.filePath("o.tif")));
        // Through the save dialog: a bitmap under ".bmp".
        Dialogs.Script.FileAnswers.push_back(Out.filePath("o.bmp"));
        Frm.GraphPopSaveImageClick();
        EXPECT_EQ(Dialogs.Script.Records.back().File.Filter, "Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg");
        EXPECT_TRUE(FileHead(Out.filePath("o.bmp"), 2) == "BM");
        return int(QDialog::Accepted);
    };
    Main->s_BtnOverlayClick();
    EXPECT_EQ(shown, 1);
    ASSERT_GE(messages.size(), 1);
    EXPECT_EQ(messages[0], "You need atleast 2 chromatograms selected to be overlayed.");

    // Samples across midnight keep increasing minutes; the areas are the shown sample's.
    TOverlayFrm::Execute = [](TOverlayFrm& Frm) {
        Frm.BtnAddAllClick();
        Frm.BtnOverlayClick();
        return Frm.result();
    };
    TOverlayGraphFrm::Execute = [&](TOverlayGraphFrm& Frm) {
        ++shown;
        QCustomPlot* g = Frm.Graph;
        EXPECT_EQ(g->graph(0)->name(), "S1");
        double previous = -1;
        for (auto it = g->graph(0)->data()->constBegin(); it != g->graph(0)->data()->constEnd(); ++it) {
            EXPECT_GT(it->key, previous);
            previous = it->key;
        }
        EXPECT_NEAR(previous, 99 * 0.5 / 60, 1e-9);
        EXPECT_EQ(g->graph(2)->dataCount(), 21); // points 20 to 40
        return int(QDialog::Accepted);
    };
    Main->a_BtnOverlayClick();
    EXPECT_EQ(shown, 2);

    // A missing run: a message and no overlay window.
    QFile::remove(Project->SamplesFolder() + "S2.fdbs");
    Dialogs.Script.Clear();
    Main->a_BtnOverlayClick();
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(Dialogs.Script.Texts().size(), 1);
}

TEST_F(ReportsExportsTest, CalibrationOverlayCopiesEachChosenSpecies) {
    ThreeCalibratedStandards();
    // A second species over points 45 to 60, calibrated on the same standards.
    Main->s_SampleListSelectCell(0, 0);
    Main->s_ReadingClick(45);
    Main->s_ReadingClick(60);
    for (int i = 0; i < 3; ++i) {
        Main->s_SampleListSelectCell(0, i);
        ASSERT_TRUE(Main->s_GridEditingDone(2, 10, QString::number(10 * (i + 1))));
    }
    ShowTab(Main->TabCalibration);
    ASSERT_EQ(Main->c_SampleList->rowCount(), 2);
    TOverlayFrm::Execute = [](TOverlayFrm& Frm) {
        EXPECT_EQ(Frm.List1->count(), 2);
        Frm.BtnAddAllClick();
        Frm.BtnOverlayClick();
        return Frm.result();
    };
    int shown = 0;
    TOverlayGraphFrm::Execute = [&](TOverlayGraphFrm& Frm) {
        ++shown;
        QCustomPlot* g = Frm.Graph;
        EXPECT_EQ(g->graphCount(), 4); // a point and a line series for each species
        EXPECT_EQ(g->graph(1)->name(), Project->SpeciesTable[0].Name);
        EXPECT_EQ(g->graph(3)->name(), Project->SpeciesTable[1].Name);
        EXPECT_EQ(g->graph(2)->dataCount(), 3); // the second species' three standards
        EXPECT_EQ(g->legend->itemCount(), 4);
        return int(QDialog::Accepted);
    };
    Main->c_BtnOverlayClick();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Project->_spcurrent, 1); // the tab shows the last species overlaid

    // Print All on the calibration tab: one report per species, the tab back on its species afterwards.
    Main->PrintAllClick();
    ASSERT_EQ(Previews.size(), 1u);
    EXPECT_EQ(Previews[0].count("Calibration Report"), 2);
    EXPECT_EQ(Project->_spcurrent, 1);
}
