/*
 * Shows a stored run file on the charts and in the data grid, and exports a run file's rows to a
 * workbook. Each menu command opens a file dialog whose callback, wrapped by FLife.Guard, carries
 * the chosen path on to DisplayRunFile or ExportToXls. The owner hears of progress only through
 * the OnStatus, OnSetControlsEnabled and OnSignalRows callbacks, and each is skipped when unset.
 */
#include "TRunFileDisplay.h"

#include "MyUtils.h"
#include "TDialogs.h"
#include "TGuarded.h"
#include "TLiveCharts.h"
#include "TRawDataWorkbook.h"
#include "TRunDatabase.h"
#include "TRunFileReader.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

TFileDialogRequest RunFileRequest(const QString& Title) {
    TFileDialogRequest request;
    request.Title = Title;
    request.InitialDir = DataFolder + QStringLiteral("Data");
    request.DefaultExt = QStringLiteral("*.fdbs");
    request.Filter = QStringLiteral("Quelbo+ Data File|*.fdbs");
    return request;
}

// The hourglass for as long as the export runs, however it ends.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

QString RawDataWorkbookPath(const QString& RunPath) {
    // completeBaseName drops only the last suffix, so a run path ending in "run.a.fdbs" gives
    // DataFolder + "XLS/run.a.xls".
    return DataFolder + QStringLiteral("XLS/") + QFileInfo(RunPath).completeBaseName() + QStringLiteral(".xls");
}

QString BlackStatusText(const QString& Text) {
    return QStringLiteral("<p align=\"left\"><B><FONT COLOR=\"clBlack\">") + Text + QStringLiteral("</FONT></b></p>");
}

TRunFileDisplay::TRunFileDisplay(TRunDatabase& Database, TLiveCharts& Charts) : FDatabase(Database), FCharts(Charts) {}

void TRunFileDisplay::Status(const QString& Html) const {
    if (OnStatus)
        OnStatus(Html);
}

void TRunFileDisplay::DisplayRunFile(const QString& Path) {
    // Both tables are read in full and the reader is closed before the charts change, so a read
    // that throws leaves the charts as they were.
    FDatabase.OpenRunDatabase(Path, false);
    Status(RunFileStatusText(Path));
    TRunFileReader reader(Login);
    reader.Open(Path);
    const std::vector<TRunSignalRow> signal = reader.ReadSignal();
    const std::vector<TRunPressureRow> pressure = reader.ReadPressure();
    reader.Close();
    FCharts.ShowRun(signal, pressure);
    if (OnSignalRows)
        OnSignalRows(signal);
}

void TRunFileDisplay::menuOpenClick() {
    OpenPromptForFile(RunFileRequest(QStringLiteral("Open")), FLife.Guard([this](const QString& Path) {
        // An empty path ends the command with nothing opened.
        if (Path.isEmpty())
            return;
        try {
            DisplayRunFile(Path);
        } catch (...) {
            // Any exception from opening or reading the file is caught here and shown in an error
            // box.
            OpenMessageDlg(ExceptionText(std::current_exception()), mtError, mbOK, mbNone, {});
        }
    }));
}

void TRunFileDisplay::menuExportToXlsClick() {
    OpenPromptForFile(RunFileRequest(QStringLiteral("Select File To Export")), FLife.Guard([this](const QString& Path) {
        if (!Path.isEmpty())
            ExportToXls(Path);
    }));
}

void TRunFileDisplay::ExportToXls(const QString& path) {
    // The connection keeps the name of the file it had open last, also after closing it.
    if (path == FDatabase.FileName()) {
        OpenMessageDlg(QStringLiteral("The filename: ") + path + QStringLiteral(" is in use\n\r") +
                           QStringLiteral("Please select a different filename"),
                       mtError, mbOK, mbNone, {});
        return;
    }
    // The controls go off before the work and come back on at the end in every outcome, because
    // each exception is caught into error.
    if (OnSetControlsEnabled)
        OnSetControlsEnabled(false);
    Status(BlackStatusText(QStringLiteral("Exporting, please wait ...")));
    QString error;
    {
        // The block ends the hourglass before the final status text and any error box appear.
        TWaitCursor hourglass;
        const QString workbook = RawDataWorkbookPath(path);
        const QString folder = QFileInfo(workbook).absolutePath();
        try {
            // The XLS folder is made when first needed, as the Data folder is.
            if (!QDir().mkpath(folder))
                error = QStringLiteral("The folder %1 could not be made").arg(QDir::toNativeSeparators(folder));
            else
                ExportRunToWorkbook(path, workbook, Login);
        } catch (...) {
            error = ExceptionText(std::current_exception());
        }
    }
    // Only a saved workbook is reported as done; a failure says so and leaves any earlier workbook as it was.
    Status(BlackStatusText(error.isEmpty() ? QStringLiteral("Export completed ...") : QStringLiteral("Export failed")));
    if (OnSetControlsEnabled)
        OnSetControlsEnabled(true);
    // The error box opens only after the status text and the controls have been restored.
    if (!error.isEmpty())
        OpenMessageDlg(error, mtError, mbOK, mbNone, {});
}
