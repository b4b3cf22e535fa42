// Exports of the three tabs: the results grid as CSV, the results of every entry as a workbook, the raw signal of
// the shown run or of every run as a workbook, and the chart as a picture, on the clipboard or on paper.

#include "TMain.h"

#include "ProjectDialogParts.h"
#include "ResultExports.h"
#include "TChartExport.h"
#include "TDialogs.h"
#include "TEventPump.h"
#include "TProgressFrm.h"
#include "TRawDataWorkbook.h"
#include "TReportDocument.h"
#include "TWorkbook.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

namespace {

// The single set of options that every save dialog in this file is opened with.
constexpr TOpenOptions SaveOptions = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist;
// Each filter is a description and a mask, each followed by '|'; the .xls kind is listed first, so
// it is offered first.
const QString WorkbookFilter = QStringLiteral("Excel 97-2003 Workbook (*.xls)|*.xls|Excel Workbook (*.xlsx)|*.xlsx|");

// The hourglass for as long as an export runs, however it ends.
class TWaitCursor {
public:
    // The override cursor is set in the constructor and restored in the destructor, so an export
    // that throws still brings back the normal cursor.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The image formats the chart's save dialog offers, by extension.
const QStringList ImageExtensions = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("gif"),
                                     QStringLiteral("pdf"), QStringLiteral("png"), QStringLiteral("wmf"),
                                     QStringLiteral("emf")};

// The raw signal goes into a workbook of the kind its name says; a name of neither kind is refused before the
// run is opened. No format when cancelled or refused.
std::pair<QString, std::optional<TWorkbookFormat>> AskRawDataWorkbook(TMain& Main) {
    Main.SetupSaveDialog(QStringLiteral("xls"), WorkbookFilter, DataFolder + QStringLiteral("XLS"),
                         QStringLiteral("Save as"), SaveOptions);
    const QString file = Main.ExecuteSaveDialog();
    // A cancelled dialog gives an empty name and no format.
    if (file.isEmpty())
        return {};
    // The format is taken from the file name alone, not from the filter the user picked in the
    // dialog.
    const std::optional<TWorkbookFormat> format = WorkbookFormatOf(file);
    if (!format)
        ErrorBox(QStringLiteral("\"%1\" is not an Excel workbook name (.xls or .xlsx)").arg(file));
    return {file, format};
}

} // namespace

void TMain::WireExports() {
    // Each tab has its own copy of these buttons, but all the copies call one handler, and that
    // handler works on whichever tab is current.
    for (QToolButton* b : {s_TBtnExport, c_TBtnExport, a_TBtnExport})
        connect(b, &QToolButton::clicked, this, [this] { s_TBtnExportClick(); });
    for (QToolButton* b : {s_TBtnExportPlus, c_TBtnExportPlus, a_TBtnExportPlus})
        connect(b, &QToolButton::clicked, this, [this] { s_TBtnExportPlusClick(); });
    // Raw-signal export has buttons only on the standards and samples tabs; the calibration tab
    // shows no single run.
    for (QToolButton* b : {s_TBtnExportXls, a_TBtnExportXls})
        connect(b, &QToolButton::clicked, this, [this] { s_TBtnExportXlsClick(); });
    for (QToolButton* b : {s_TBtnExportXlsPlus, a_TBtnExportXlsPlus})
        connect(b, &QToolButton::clicked, this, [this] { a_TBtnExportXlsPlusClick(); });
    for (QToolButton* b : {s_TBtnCopy, c_TBtnCopy, a_TBtnCopy})
        connect(b, &QToolButton::clicked, this, [this] { GraphPopCopyClick(); });
    for (QToolButton* b : {s_TBtnSaveAs, c_TBtnSaveAs, a_TBtnSaveAs})
        connect(b, &QToolButton::clicked, this, [this] { GraphPopSaveImageClick(); });
    for (QToolButton* b : {s_TBtnPrintGraph, c_TBtnPrintGraph, a_TBtnPrintGraph})
        connect(b, &QToolButton::clicked, this, [this] { GraphPopPrintPrevClick(); });
    connect(GraphPopCopy, &QAction::triggered, this, [this] { GraphPopCopyClick(); });
    connect(GraphPopSaveImage, &QAction::triggered, this, [this] { GraphPopSaveImageClick(); });
    connect(GraphPopPrintPrev, &QAction::triggered, this, [this] { GraphPopPrintPrevClick(); });
    connect(GraphPopPrint, &QAction::triggered, this, [this] { GraphPopPrintClick(); });
    // Print goes to the chart the menu was opened on.
    for (QCustomPlot* chart : {s_Graph, c_Graph, a_Graph})
        connect(chart, &QWidget::customContextMenuRequested, this,
                [this, chart] { PopGraph->setProperty("PopupChart", QVariant::fromValue<QObject*>(chart)); });
}

namespace {

// The grid, list and chart of one tab; all three stay null for a page that is none of the three
// tabs.
struct TTabObjects {
    QTableWidget* Grid = nullptr;
    QTableWidget* List = nullptr;
    QCustomPlot* Graph = nullptr;
};

TTabObjects ActiveTab(TMain& M) {
    QWidget* tab = M.PageControl1->currentWidget();
    if (tab == M.TabStandards)
        return {M.s_Grid, M.s_SampleList, M.s_Graph};
    if (tab == M.TabCalibration)
        return {M.c_Grid, M.c_SampleList, M.c_Graph};
    if (tab == M.TabSamples)
        return {M.a_Grid, M.a_SampleList, M.a_Graph};
    return {};
}

// The text in column 0 of a row, or an empty string when that cell has no item.
QString ListText(const QTableWidget* List, int Row) {
    const QTableWidgetItem* item = List->item(Row, 0);
    return item ? item->text() : QString();
}

// Selects a row of a tab's list as the user would, so the entry is loaded and shown.
void SelectListRow(TMain& M, QTableWidget* List, int Row) {
    {
        const QSignalBlocker block(List);
        // With the list's signals blocked, setCurrentCell does not fire the handler; the handler
        // is then called exactly once, below, with column 0.
        List->setCurrentCell(Row, 0);
    }
    if (List == M.s_SampleList)
        M.s_SampleListSelectCell(0, Row);
    else if (List == M.c_SampleList)
        M.c_SampleListSelectCell(0, Row);
    else if (List == M.a_SampleList)
        M.a_SampleListSelectCell(0, Row);
}

// The number of entries a list holds: the standards and samples lists keep one empty row when empty.
int EntryCount(TMain& M, QTableWidget* List) {
    if (List == M.s_SampleList)
        return M.Standards().Count();
    if (List == M.a_SampleList)
        return M.Samples().Count();
    // The calibration list keeps no count of its own: an empty first cell means no entries,
    // otherwise every row is one entry.
    return ListText(List, 0).isEmpty() ? 0 : List->rowCount();
}

} // namespace

QString TMain::ShownRunPath(QWidget* Tab) const {
    // Both the counter and the table size are checked, so an index that is out of date gives an
    // empty path.
    if (Tab == TabStandards && _scurrent >= 0 && _scurrent < _s &&
        static_cast<std::size_t>(_scurrent) < StandardTable.size())
        return StandardsFolder() + StandardTable[_scurrent].Filename;
    if (Tab == TabSamples && _acurrent >= 0 && _acurrent < _a &&
        static_cast<std::size_t>(_acurrent) < SampleTable.size())
        return SamplesFolder() + SampleTable[_acurrent].Filename;
    return QString();
}

void TMain::s_TBtnExportClick() {
    const TTabObjects tab = ActiveTab(*this);
    // A page without a grid exports nothing.
    if (!tab.Grid)
        return;
    SetupSaveDialog(QStringLiteral("csv"), QStringLiteral("CSV (Comma delimited) (*.csv)|*.csv|"), DataFolder,
                    QStringLiteral("Save as CSV"), SaveOptions);
    const QString file = ExecuteSaveDialog();
    if (file.isEmpty())
        return;
    try {
        // Export failures arrive as EExportError and are shown to the user; by then the file
        // dialog has already closed.
        WriteCsvFile(file, GridRows(*tab.Grid));
    } catch (const EExportError& e) {
        ErrorBox(e.Message());
    }
}

void TMain::s_TBtnExportPlusClick() {
    const TTabObjects tab = ActiveTab(*this);
    // Batch export needs at least two entries; a single entry is covered by the plain CSV export.
    if (tab.Grid && EntryCount(*this, tab.List) >= 2)
        ExportResultsToExcel(tab.Grid, tab.List);
}

void TMain::ExportResultsToExcel(QTableWidget* Grid, QTableWidget* List) {
    SetupSaveDialog(QStringLiteral("xls"), WorkbookFilter, DataFolder + QStringLiteral("XLS"),
                    QStringLiteral("Save as"), SaveOptions);
    const QString file = ExecuteSaveDialog();
    if (file.isEmpty())
        return;
    TWaitCursor wait;
    TProgressFrm progress(this);
    progress.setWindowTitle(QStringLiteral("Exporting Data..."));
    progress.show();
    Delay(0, 50);
    try {
        TResultsWorkbook book(file);
        const int count = EntryCount(*this, List);
        for (int row = 0; row < count; ++row) {
            // Selecting the row loads that entry, so Grid holds that entry's results when its
            // sheet is written.
            SelectListRow(*this, List, row);
            // Each step adds 100 / count in integer arithmetic, e.g. 3 entries add 33 each, so the
            // bar ends at 99.
            progress.ProgressBar->setValue(progress.ProgressBar->value() + 100 / count);
            WriteGridSheet(book.Book(), book.SheetFor(ListText(List, row)), *Grid);
            // Cancel is checked only after the sheet is written, so the entry that was in progress
            // is kept.
            if (progress.ModalResult() == mrCancel)
                break;
        }
        // The sheets written so far are kept also after a cancel.
        book.Save();
    } catch (const EExportError& e) {
        ErrorBox(e.Message());
    } catch (const std::exception& e) {
        ErrorBox(QString::fromUtf8(e.what()));
    }
}

void TMain::s_TBtnExportXlsClick() {
    QWidget* tab = PageControl1->currentWidget();
    // Only the standards and samples tabs show a single run.
    if (tab != TabStandards && tab != TabSamples)
        return;
    const QString path = ShownRunPath(tab);
    // Both checks run before the save dialog, so the user is never asked for a file that cannot be
    // filled.
    if (path.isEmpty()) {
        ErrorBox(QStringLiteral("There is no run shown to export."));
        return;
    }
    if (!QFileInfo::exists(path)) {
        ErrorBox(QStringLiteral("The run file \"%1\" was not found.").arg(path));
        return;
    }
    const auto [file, format] = AskRawDataWorkbook(*this);
    if (!format)
        return;
    TWaitCursor wait;
    try {
        std::unique_ptr<TWorkbook> book = NewWorkbook(*format);
        OpenRunDatabase(path);
        // The shown run's signal goes into sheet 0 of the new workbook.
        WriteRawDataSheets(EmbeddedConnection.File(), *book, 0);
        CloseRunDatabase();
        book->Save(file);
    } catch (const std::exception& e) {
        // On failure the run database is closed, just as on success, and the workbook is not
        // saved.
        CloseRunDatabase();
        ErrorBox(QString::fromUtf8(e.what()));
    }
}

void TMain::a_TBtnExportXlsPlusClick() {
    QWidget* tab = PageControl1->currentWidget();
    // Batch raw export needs at least two standards or two samples on the current tab.
    if (tab == TabStandards && FStandards.Count() >= 2)
        ExportRawDataBatch(s_SampleList);
    else if (tab == TabSamples && FSamples.Count() >= 2)
        ExportRawDataBatch(a_SampleList);
}

void TMain::ExportRawDataBatch(QTableWidget* List) {
    const auto [file, format] = AskRawDataWorkbook(*this);
    if (!format)
        return;
    // The tab decides which table ShownRunPath reads as each row is selected.
    QWidget* tab = List == s_SampleList ? TabStandards : TabSamples;
    TWaitCursor wait;
    TProgressFrm progress(this);
    progress.setWindowTitle(QStringLiteral("Exporting Data..."));
    progress.show();
    Delay(0, 50);
    try {
        std::unique_ptr<TWorkbook> book = NewWorkbook(*format);
        bool first = true;
        QStringList missing;
        const int count = EntryCount(*this, List);
        for (int j = 0; j < count; ++j) {
            SelectListRow(*this, List, j);
            progress.ProgressBar->setValue(progress.ProgressBar->value() + 100 / count);
            const QString path = ShownRunPath(tab);
            // A row with no run file is noted and skipped, so the batch carries on with the next
            // row.
            if (path.isEmpty() || !QFileInfo::exists(path)) {
                missing << ListText(List, j);
            } else {
                int sheet = 0;
                // The first run found fills the workbook's initial sheet; each later run gets a
                // new sheet added at the end and made active.
                if (!first) {
                    book->InsertSheet(book->SheetCount());
                    sheet = book->SheetCount() - 1;
                    book->SetActiveSheet(sheet);
                }
                first = false;
                // Each sheet is named after the run's entry in the list.
                book->SetSheetName(sheet, ListText(List, j));
                OpenRunDatabase(path);
                WriteRawDataSheets(EmbeddedConnection.File(), *book, sheet, ListText(List, j));
                CloseRunDatabase();
            }
            if (progress.ModalResult() == mrCancel)
                break;
        }
        // The workbook is saved with the sheets written so far, even after a cancel; only then are
        // the missing runs listed, one per line.
        book->Save(file);
        if (!missing.isEmpty())
            ErrorBox(QStringLiteral("These runs were not found and have no sheet:\r%1").arg(missing.join('\r')));
    } catch (const std::exception& e) {
        // On failure the run database is closed and nothing is saved.
        CloseRunDatabase();
        ErrorBox(QString::fromUtf8(e.what()));
    }
}

void TMain::GraphPopSaveImageClick() {
    QCustomPlot* chart = ActiveTab(*this).Graph;
    if (!chart)
        return;
    SetupSaveDialog(QStringLiteral("bmp"),
                    QStringLiteral("Bitmap (*.bmp)|*.bmp|JPEG (*.jpg)|*.jpg|GIF (*.gif)|*.gif|PNG (*.png)|*.png|"
                                   "Metafile (*.wmf)|*.wmf|Enhanced Metafile (*.emf)|*.emf|PDF (*.pdf)|*.pdf"),
                    DataFolder, QStringLiteral("Save as Image"), SaveOptions);
    const QString file = ExecuteSaveDialog();
    if (file.isEmpty())
        return;
    // The extension is checked without regard to case, e.g. "plot.PNG" passes, while "plot.tif" is
    // refused before anything is written.
    if (!ImageExtensions.contains(QFileInfo(file).suffix(), Qt::CaseInsensitive)) {
        ErrorBox(QStringLiteral("\"%1\" is not a picture name the program can write (bmp, jpg, gif, png, wmf, emf "
                                "or pdf).")
                     .arg(QFileInfo(file).fileName()));
        return;
    }
    try {
        ExportChart(*chart, file);
    } catch (const EChartExportError& e) {
        ErrorBox(e.Message());
    }
}

void TMain::GraphPopCopyClick() {
    if (QCustomPlot* chart = ActiveTab(*this).Graph)
        CopyChartToClipboard(*chart);
}

void TMain::GraphPopPrintPrevClick() {
    // The toolbar print buttons open a preview; only the chart's context menu prints directly.
    if (QCustomPlot* chart = ActiveTab(*this).Graph)
        PreviewChart(*chart, this);
}

void TMain::GraphPopPrintClick() {
    // Uses the chart the context menu was last opened on, and the current tab's chart when none
    // has been recorded.
    auto* chart = qobject_cast<QCustomPlot*>(PopGraph->property("PopupChart").value<QObject*>());
    if (!chart)
        chart = ActiveTab(*this).Graph;
    if (chart)
        PrintChartDirect(*chart, this);
}
