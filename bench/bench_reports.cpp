// Print All to PDF: the reports of 100 standards and 50 samples (each with its results rows and a copy of its
// chart), built and printed as one document, against a bare QPdfWriter loop that draws the same texts and one
// chart picture a page (a picture of its own on each page, as each run has its own chart). The two sides run in turn
// (AlternateRuns.h). The runs are already read: both sides start from the results table and chart that the tabs show.
// Goals: at most 2 times the bare loop (ratio_median); the cost of a page (project_ms_per_page) the same for a project
// a tenth of the size.

#include "AlternateRuns.h"
#include "ResultTables.h"
#include "TReportDocument.h"
#include "TReportForm.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <qcustomplot.h>

namespace {

struct TFixture {
    TResultTable StandardTable;
    TResultTable SampleTable;
    QCustomPlot Chart;
    TRunReportTexts Texts;

    TFixture() {
        // Eight species a run.
        for (TResultTable* t : {&StandardTable, &SampleTable})
            for (int r = 1; r <= 8; ++r) {
                TResultRow row;
                row.Cells.resize(12);
                for (int c = 1; c <= 11; ++c)
                    row.Cells[c] = TResultCell::Of(QStringLiteral("%1.%2").arg(r * 13 + c).arg(c * 7 % 1000));
                t->Rows.push_back(row);
            }
        // A 30-minute run at two points a second, smoothed, as the standards chart shows it.
        Chart.resize(900, 400);
        QCPGraph* raw = Chart.addGraph();
        QCPGraph* smooth = Chart.addGraph();
        smooth->setPen(QPen(Qt::red));
        for (int i = 0; i < 3600; ++i) {
            const double x = i / 120.0;
            const double y = 120 + 3 * std::sin(i * 0.37) + 2500 * std::exp(-(x - 14) * (x - 14) / 0.3);
            raw->addData(x, y);
            smooth->addData(x, y);
        }
        Chart.rescaleAxes();
        Texts = {"Project", "Std.fdbs", "7",   "Ratio", "40",     "60",    "12.5", "0.5", "1",
                 "B",       "30",       "Yes", "30",    "As.xml", "Std 1", "S-1",  "2.50"};
    }
};

TFixture* Fixture = nullptr;

// Print All as the main window does it: a report built per entry (captions, rows, chart copy), then one document.
void PrintAllReports(int Standards, int Samples, QIODevice& Out) {
    std::vector<std::unique_ptr<TReportForm>> reports;
    for (int i = 0; i < Standards + Samples; ++i) {
        std::unique_ptr<TReportForm> rpt;
        if (i < Standards) {
            auto s = std::make_unique<TRptStandard>();
            s->BuildReport(Fixture->Texts, Fixture->StandardTable);
            rpt = std::move(s);
        } else {
            auto s = std::make_unique<TRptSample>();
            s->BuildReport(Fixture->Texts, Fixture->SampleTable);
            rpt = std::move(s);
        }
        rpt->CopyChart(Fixture->Chart);
        reports.push_back(std::move(rpt));
    }
    TReportDocument doc;
    for (const auto& r : reports)
        doc.Reports.push_back(r.get());
    QPdfWriter writer(&Out);
    writer.setResolution(600);
    doc.Print(writer);
}

// The same pages' texts and one chart picture a page, with nothing of the report code.
void BarePdfLoop(int Pages, QImage ChartImage, QIODevice& Out) {
    QPdfWriter writer(&Out);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter p(&writer);
    const double mm = writer.logicalDpiY() / 25.4;
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    for (int page = 0; page < Pages; ++page) {
        if (page > 0)
            writer.newPage();
        p.setFont(font);
        int line = 0;
        const auto text = [&](const QString& T) {
            p.drawText(QPointF(((line % 6) * 32) * mm, (10 + (line / 6) * 6.3) * mm), T);
            ++line;
        };
        for (const QString& t :
             {Fixture->Texts.Project, Fixture->Texts.Filename, Fixture->Texts.Gain, Fixture->Texts.Mode,
              Fixture->Texts.Pump1, Fixture->Texts.Pump2, Fixture->Texts.Primary, Fixture->Texts.Boost,
              Fixture->Texts.Filter, Fixture->Texts.InjectPort, Fixture->Texts.LoadTime, Fixture->Texts.InjectTwice,
              Fixture->Texts.RunTime, Fixture->Texts.MthName, Fixture->Texts.SName, Fixture->Texts.SId,
              Fixture->Texts.Dilution})
            text(t);
        for (int i = 0; i < 30; ++i)
            text(QStringLiteral("Caption %1").arg(i));
        for (int r = 1; r <= 8; ++r)
            for (int c = 1; c <= 10; ++c)
                text(Fixture->StandardTable.Rows[r - 1].Cells[c].Shown());
        text(QStringLiteral("Page %1").arg(page + 1));
        // Every run has a chart of its own: a picture the writer has not seen before, not one it embeds once.
        ChartImage.setPixel(page % ChartImage.width(), 0, 0xFF000000u + static_cast<unsigned>(page));
        p.drawImage(QRectF(0, 170 * mm, 195 * mm, 78.6 * mm), ChartImage);
    }
}

void BM_PrintAllToPdf(benchmark::State& State) {
    const int standards = static_cast<int>(State.range(0));
    const int samples = standards / 2;
    const int pages = standards + samples; // each report fits one page
    // The bare side draws a picture made once, at the report's resolution.
    const QImage chart = Fixture->Chart.toPixmap(737, 297, 150.0 / 96.0).toImage();
    Bench::RunAlternately(
        State,
        [&] {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            PrintAllReports(standards, samples, out);
        },
        [&] {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            BarePdfLoop(pages, chart, out);
        });
    State.counters["project_ms_per_page"] = State.counters["project_ms"] / pages;
    State.counters["bare_ms_per_page"] = State.counters["bare_ms"] / pages;
}
BENCHMARK(BM_PrintAllToPdf)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TFixture fixture;
    Fixture = &fixture;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
