#pragma once
// A stored run shown again (File > Open, or a run file named on the command line) and a run's signal exported
// to a raw-data workbook in the XLS folder (File > Export To Excel). The main window owns one, over its run-file
// connection and its charts, and hands it the two things it needs of the window: switching its controls and
// the text of its first status panel.
//
// A run file shown here is only shown: the next single run records into a new file of its own, so a stored run
// never gains rows of another.

#include "RunFileFormat.h"
#include "TDialogs.h"

#include <QString>
#include <functional>
#include <vector>

class TLiveCharts;
class TRunDatabase;
struct TRunSignalRow;

class TRunFileDisplay {
public:
    TRunFileDisplay(TRunDatabase& Database, TLiveCharts& Charts);

    // Makes the file the open run file of the connection and plots every SIGNAL row and, when the file has the
    // table, every PRESSURE row; the window starts at the first signal time. Errors of the file throw (EFbError
    // or ERunFileError) and leave the charts as they were.
    void DisplayRunFile(const QString& Path);

    // Both commands open their file dialog and boxes without a nested loop (the station's polls go on meanwhile)
    // and return at once; the command goes on once a file is chosen.
    // File > "Open": the open dialog on the Data folder, then DisplayRunFile; an error is shown in a box.
    void menuOpenClick();
    // File > "Export To Excel ...": the chosen run's SIGNAL rows into DataFolder + "XLS/" + its name + ".xls"; the
    // XLS folder is made when missing.
    void menuExportToXlsClick();

    std::function<void(bool)> OnSetControlsEnabled;
    std::function<void(const QString&)> OnStatus;
    // The SIGNAL rows of a file just shown, for the side panel's data grid.
    std::function<void(const std::vector<TRunSignalRow>&)> OnSignalRows;
    TRunDbLogin Login = DefaultRunDbLogin();

private:
    void Status(const QString& Html) const;
    void ExportToXls(const QString& Path);

    TRunDatabase& FDatabase;
    TLiveCharts& FCharts;
    TLifeline FLife;
};

// The workbook a run file is exported to: DataFolder + "XLS/" + the file's name with ".xls" for its extension.
QString RawDataWorkbookPath(const QString& RunPath);
// Status panel 1 text in the window's black form.
QString BlackStatusText(const QString& Text);
