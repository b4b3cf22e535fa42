// Exports of the three tabs: the results grid as CSV, the results of every entry as a workbook, the raw signal of
// the shown run or of every run as a workbook, and the chart as a picture, on the clipboard or on paper.

#include "TMain.h"

#include "ProjectDialogParts.h"
#include "ProjectFolderUtils.h"
#include "ResultExports.h"
#include "ResultTables.h"
#include "TChartExport.h"
#include "TDialogs.h"
#include "TEventPump.h"
#include "TProgressFrm.h"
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

// These options are shared by every save dialog in the file: CSV, workbook and image.
constexpr TOpenOptions SaveOptions = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist;
// Pairs of description and pattern separated by bars. The xls pair comes first, matching the
// default extension "xls" given with this filter.
const QString WorkbookFilter = QStringLiteral("Excel 97-2003 Workbook (*.xls)|*.xls|Excel Workbook (*.xlsx)|*.xlsx|");

// The hourglass for as long as an export runs, however it ends.
class TWaitCursor {
public:
    // Qt stacks override cursors, and each destructor pops exactly the one this object pushed,
    // also when an exception leaves the scope.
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
    // The dialog opens in DataFolder with "XLS" appended.
    Main.SetupSaveDialog(QStringLiteral("xls"), WorkbookFilter, DataFolder + QStringLiteral("XLS"),
                         QStringLiteral("Save as"), SaveOptions);
    const QString file = Main.ExecuteSaveDialog();
    if (file.isEmpty())
        return {};
    // The format is read from the name alone. When it is refused, the pair still carries the file
    // name but no format, so callers test only the format.
    const std::optional<TWorkbookFormat> format = WorkbookFormatOf(file);
    if (!format)
        ErrorBox(QStringLiteral("\"%1\" is not an Excel workbook name (.xls or .xlsx)").arg(file));
    return {file, format};
}

} // namespace

// Buttons of all three tabs share one handler each; the handlers find the tab through ActiveTab.
// The raw-data batch buttons of both chromatogram tabs go to a_TBtnExportXlsPlusClick, which
// itself checks the current tab.
void TMain::WireExports() {
    for (QToolButton* b : {StandardsView->TBtnExport, c_TBtnExport, SamplesView->TBtnExport})
        connect(b, &QToolButton::clicked, this, [this] { RunCommand([this] { s_TBtnExportClick(); }); });
    for (QToolButton* b : {StandardsView->TBtnExportPlus, c_TBtnExportPlus, SamplesView->TBtnExportPlus})
        connect(b, &QToolButton::clicked, this, [this] { RunCommand([this] { s_TBtnExportPlusClick(); }); });
    for (QToolButton* b : {StandardsView->TBtnExportXls, SamplesView->TBtnExportXls})
        connect(b, &QToolButton::clicked, this, [this] { RunCommand([this] { s_TBtnExportXlsClick(); }); });
    for (QToolButton* b : {StandardsView->TBtnExportXlsPlus, SamplesView->TBtnExportXlsPlus})
        connect(b, &QToolButton::clicked, this, [this] { RunCommand([this] { a_TBtnExportXlsPlusClick(); }); });
    for (QToolButton* b : {StandardsView->TBtnCopy, c_TBtnCopy, SamplesView->TBtnCopy})
        connect(b, &QToolButton::clicked, this, [this] { RunCommand([this] { GraphPopCopyClick(); }); });
    for (QToolButton* b : {StandardsView->TBtnSaveAs, c_TBtnSaveAs, SamplesView->TBtnSaveAs})
        connect(b, &QToolButton::clicked, this, [this] { RunCommand([this] { GraphPopSaveImageClick(); }); });
    for (QToolButton* b : {StandardsView->TBtnPrintGraph, c_TBtnPrintGraph, SamplesView->TBtnPrintGraph})
        connect(b, &QToolButton::clicked, this, [this] { RunCommand([this] { GraphPopPrintPrevClick(); }); });
    connect(GraphPopCopy, &QAction::triggered, this, [this] { RunCommand([this] { GraphPopCopyClick(); }); });
    connect(GraphPopSaveImage, &QAction::triggered, this, [this] { RunCommand([this] { GraphPopSaveImageClick(); }); });
    connect(GraphPopPrintPrev, &QAction::triggered, this, [this] { RunCommand([this] { GraphPopPrintPrevClick(); }); });
    // GraphPopPrint reads the PopupChart property set below. The other three menu actions use the
    // active tab's chart.
    connect(GraphPopPrint, &QAction::triggered, this, [this] { RunCommand([this] { GraphPopPrintClick(); }); });
    // Print goes to the chart the menu was opened on.
    for (QCustomPlot* chart : {StandardsView->Graph, c_Graph, SamplesView->Graph})
        connect(chart, &QWidget::customContextMenuRequested, this,
                [this, chart] { PopGraph->setProperty("PopupChart", QVariant::fromValue<QObject*>(chart)); });
}

namespace {

// A default-constructed value has null pointers. Callers treat a null Grid or Graph as meaning no
// results tab is shown.
struct TTabObjects {
    QTableWidget* Grid = nullptr;
    QTableWidget* List = nullptr;
    QCustomPlot* Graph = nullptr;
    TResultsTab Results = rtStandards;
};

// Only the standards, calibration and samples pages give controls. Any other page gives the empty
// default.
TTabObjects ActiveTab(TMain& M) {
    QWidget* tab = M.PageControl1->currentWidget();
    if (tab == M.TabStandards)
        return {M.StandardsView->Grid, M.StandardsView->SampleList, M.StandardsView->Graph, rtStandards};
    if (tab == M.TabCalibration)
        return {M.c_Grid, M.c_SampleList, M.c_Graph, rtCalibration};
    if (tab == M.TabSamples)
        return {M.SamplesView->Grid, M.SamplesView->SampleList, M.SamplesView->Graph, rtSamples};
    return {};
}

// The entry the tab shows.
int ShownEntry(TMain& M, TResultsTab Tab) {
    const TProject& p = M.Project();
    // Any tab other than standards or calibration falls to _acurrent.
    return Tab == rtStandards ? p._scurrent : Tab == rtCalibration ? p._spcurrent : p._acurrent;
}

// Selects a row of a tab's list as the user would, so the entry is shown.
void SelectListRow(TMain& M, QTableWidget* List, int Row) {
    {
        // The blocker keeps setCurrentCell from emitting the signal, which would also run through
        // RunCommand. The tab's handler is called directly instead, exactly once.
        const QSignalBlocker block(List);
        List->setCurrentCell(Row, 0);
    }
    if (List == M.StandardsView->SampleList)
        M.s_SampleListSelectCell(0, Row);
    else if (List == M.c_SampleList)
        M.c_SampleListSelectCell(0, Row);
    else if (List == M.SamplesView->SampleList)
        M.a_SampleListSelectCell(0, Row);
}

using TStarting = std::function<void(int Row, int Count)>;
using TCancelled = std::function<bool()>;

// Runs an export of every entry of a list behind the progress window. The list then shows the last entry
// exported, also after a cancel or an error (which is shown).
void ExportEveryEntry(TMain& M, QTableWidget* List,
                      const std::function<void(const TStarting&, const TCancelled&)>& Export) {
    // The wait cursor and the progress window last for the whole export. Each Starting call
    // advances the bar by 100 / Count with integer division: with 3 entries the steps are 33, so
    // the bar ends at 99.
    TWaitCursor wait;
    TProgressFrm progress(&M);
    progress.Start(QStringLiteral("Exporting Data..."));
    int last = -1;
    // Only std::exception is caught. After showing its message, the code still goes on to select
    // the last entry reached.
    try {
        Export(
            [&](int Row, int Count) {
                last = Row;
                progress.Step(100 / Count);
            },
            [&] { return progress.ModalResult() == mrCancel; });
    } catch (const std::exception& e) {
        ErrorBox(QString::fromUtf8(e.what()));
    }
    // last stays -1 when the export threw or returned before starting any entry, and then the list
    // is left alone.
    if (last >= 0)
        SelectListRow(M, List, last);
}

} // namespace

// Returns an empty path for the calibration tab or any other page. Callers take that to mean no
// run is shown.
QString TMain::ShownRunPath(QWidget* Tab) const {
    if (Tab == TabStandards)
        return FProject.RunPath(rkStandards, FProject._scurrent);
    if (Tab == TabSamples)
        return FProject.RunPath(rkSamples, FProject._acurrent);
    return QString();
}

// Shared by the Export button of all three tabs. It writes the grid's results for the entry the
// active tab shows, and only EExportError is caught and shown.
void TMain::s_TBtnExportClick() {
    const TTabObjects tab = ActiveTab(*this);
    if (!tab.Grid)
        return;
    SetupSaveDialog(QStringLiteral("csv"), QStringLiteral("CSV (Comma delimited) (*.csv)|*.csv|"), DataFolder,
                    QStringLiteral("Save as CSV"), SaveOptions);
    const QString file = ExecuteSaveDialog();
    if (file.isEmpty())
        return;
    try {
        ExportResultsCsv(FProject, tab.Results, ShownEntry(*this, tab.Results), file);
    } catch (const EExportError& e) {
        ErrorBox(e.Message());
    }
}

void TMain::s_TBtnExportPlusClick() {
    const TTabObjects tab = ActiveTab(*this);
    // With fewer than two entries in the active tab, the batch button does nothing.
    if (tab.Grid && ResultsEntries(FProject, tab.Results).size() >= 2)
        ExportResultsToExcel(tab.Results, tab.List);
}

// ExportResultsWorkbook calls Starting for each entry and polls Cancelled. Both are supplied by
// ExportEveryEntry, which drives the progress bar and the final list selection.
void TMain::ExportResultsToExcel(TResultsTab Results, QTableWidget* List) {
    SetupSaveDialog(QStringLiteral("xls"), WorkbookFilter, DataFolder + QStringLiteral("XLS"),
                    QStringLiteral("Save as"), SaveOptions);
    const QString file = ExecuteSaveDialog();
    if (file.isEmpty())
        return;
    ExportEveryEntry(*this, List, [&](const TStarting& Starting, const TCancelled& Cancelled) {
        ExportResultsWorkbook(FProject, Results, file, Starting, Cancelled);
    });
}

// The shown run is checked before the save dialog opens, so an empty path or a missing run file
// fails without asking for a name.
void TMain::s_TBtnExportXlsClick() {
    QWidget* tab = PageControl1->currentWidget();
    if (tab != TabStandards && tab != TabSamples)
        return;
    const QString path = ShownRunPath(tab);
    if (path.isEmpty()) {
        ErrorBox(QStringLiteral("There is no run shown to export."));
        return;
    }
    if (!QFileInfo::exists(path)) {
        ErrorBox(QStringLiteral("The run file \"%1\" was not found.").arg(path));
        return;
    }
    // When the name was cancelled or refused, the file is ignored and nothing is written.
    const auto [file, format] = AskRawDataWorkbook(*this);
    if (!format)
        return;
    TWaitCursor wait;
    try {
        ExportRawData(path, file, *format);
    } catch (const std::exception& e) {
        ErrorBox(QString::fromUtf8(e.what()));
    }
}

// Needs at least two runs on the tab it is on (FProject._s or FProject._a). Any other tab is
// ignored.
void TMain::a_TBtnExportXlsPlusClick() {
    QWidget* tab = PageControl1->currentWidget();
    if (tab == TabStandards && FProject._s >= 2)
        ExportRawDataBatch(StandardsView->SampleList);
    else if (tab == TabSamples && FProject._a >= 2)
        ExportRawDataBatch(SamplesView->SampleList);
}

void TMain::ExportRawDataBatch(QTableWidget* List) {
    const auto [file, format] = AskRawDataWorkbook(*this);
    if (!format)
        return;
    // The run kind follows from which list was passed in.
    const TRunKind kind = List == StandardsView->SampleList ? rkStandards : rkSamples;
    // Structured bindings are captured through names of their own: older compilers cannot capture them.
    ExportEveryEntry(
        *this, List, [&, &file = file, &format = format](const TStarting& Starting, const TCancelled& Cancelled) {
            // The leading :: calls the free function of the same name; without it the call would
            // resolve to this member.
            const QStringList missing = ::ExportRawDataBatch(FProject, kind, file, *format, Starting, Cancelled);
            // Runs that were not found do not stop the batch; they are reported together in one
            // box afterwards.
            if (!missing.isEmpty())
                ErrorBox(QStringLiteral("These runs were not found and have no sheet:\r%1").arg(missing.join('\r')));
        });
}

// The extension check is case-insensitive, so "Chart.PNG" is accepted, while "chart.tiff" is
// refused before ExportChart runs. Only EChartExportError is caught.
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
    if (QCustomPlot* chart = ActiveTab(*this).Graph)
        PreviewChart(*chart, this);
}

// The property keeps the chart the menu was last opened on, even after a tab switch. Only when no
// chart is stored does this fall back to the active tab.
void TMain::GraphPopPrintClick() {
    auto* chart = qobject_cast<QCustomPlot*>(PopGraph->property("PopupChart").value<QObject*>());
    if (!chart)
        chart = ActiveTab(*this).Graph;
    if (chart)
        PrintChartDirect(*chart, this);
}
