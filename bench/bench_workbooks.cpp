// Raw-data workbooks of 65,535 rows (one full sheet), built and saved as .xlsx and .xls, each against a bare
// libxlsxwriter loop writing the same cells in the same mode (streaming rows), the two sides timed in turn
// (AlternateRuns.h); and the whole export from a real run file.
// Goal: the .xlsx workbook within 1.5 times the bare loop (ratio_median); the .xls one no slower than that.

#include "AlternateRuns.h"
#include "RunFileFormat.h"
#include "TFbDatabase.h"
#include "TRawDataWorkbook.h"
#include "TWorkbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

namespace {

QTemporaryDir& Folder() {
    static QTemporaryDir dir;
    return dir;
}

// The cells of a raw-data sheet: minutes every half second and a signal value.
struct TRow {
    double Minutes;
    double Value;
};

const std::vector<TRow>& Rows() {
    static const std::vector<TRow> rows = [] {
        std::vector<TRow> r(RawDataRowsPerSheet);
        for (int i = 0; i < RawDataRowsPerSheet; ++i)
            r[i] = {i * 0.5 / 60, 1000 + (i % 997) * 0.25};
        return r;
    }();
    return rows;
}

void WriteWorkbook(TWorkbookFormat Format, const QString& Path) {
    auto book = NewWorkbook(Format);
    book->SetText(0, 0, 0, "SIGNAL_TIME");
    book->SetText(0, 0, 1, "SIGNAL_1");
    int row = 1;
    for (const TRow& r : Rows()) {
        book->SetNumber(0, row, 0, r.Minutes);
        book->SetNumber(0, row++, 1, r.Value);
    }
    book->Save(Path);
}

// The same cells straight into libxlsxwriter, streaming rows as our writer does.
bool WriteBareWorkbook(const QByteArray& Path) {
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(Path.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "SIGNAL_TIME", nullptr);
    worksheet_write_string(sheet, 0, 1, "SIGNAL_1", nullptr);
    lxw_row_t row = 1;
    for (const TRow& r : Rows()) {
        worksheet_write_number(sheet, row, 0, r.Minutes, nullptr);
        worksheet_write_number(sheet, row++, 1, r.Value, nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

void Workbook(benchmark::State& State, TWorkbookFormat Format) {
    const QString path = Folder().filePath(Format == wfXls ? "ours.xls" : "ours.xlsx");
    const QByteArray barePath = QFile::encodeName(Folder().filePath("bare.xlsx"));
    bool bareFailed = false;
    Bench::RunAlternately(
        State, [&] { WriteWorkbook(Format, path); }, [&] { bareFailed |= !WriteBareWorkbook(barePath); });
    if (bareFailed)
        State.SkipWithError("workbook_close failed");
    State.SetItemsProcessed(State.iterations() * RawDataRowsPerSheet);
}

void BM_WorkbookXlsx(benchmark::State& State) {
    Workbook(State, wfXlsx);
}
void BM_WorkbookXls(benchmark::State& State) {
    Workbook(State, wfXls);
}

// A run file of one full sheet of rows, made once.
const QString& RunFile() {
    static const QString path = [] {
        const QString p = Folder().filePath("Run.fdbs");
        CreateEmptyRunFile(p);
        TFbDatabase db;
        db.Open(p, TRunDbLogin().User, TRunDbLogin().Password);
        TFbTransaction t(db);
        TFbStatement s(db, t, "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)");
        for (int i = 0; i < RawDataRowsPerSheet; ++i) {
            s.SetInteger(0, 100000 + (i % 997) * 25, -2);
            s.SetTime(1, static_cast<std::uint32_t>(36000 * FbTicksPerSecond + i * 5000));
            s.Execute(t);
        }
        t.Commit();
        return p;
    }();
    return path;
}

void Export(benchmark::State& State, const char* Name) {
    const QString& run = RunFile();
    const QString path = Folder().filePath(Name);
    for (auto _ : State)
        ExportRunToWorkbook(run, path);
    State.SetItemsProcessed(State.iterations() * RawDataRowsPerSheet);
}

void BM_ExportRunXlsx(benchmark::State& State) {
    Export(State, "export.xlsx");
}
void BM_ExportRunXls(benchmark::State& State) {
    Export(State, "export.xls");
}

} // namespace

BENCHMARK(BM_WorkbookXlsx)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_WorkbookXls)->Unit(benchmark::kMillisecond)->MinTime(3)->UseRealTime();
BENCHMARK(BM_ExportRunXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRunXls)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
