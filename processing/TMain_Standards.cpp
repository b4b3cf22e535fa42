// The run reader on the chromatogram tabs and the list of open calibration standards: adding runs (copied into
// the project's Standards folder and read from there), showing, removing and clearing them, and bringing every
// species window onto the curve of the standard shown.

#include "TMain.h"

#include "NumberText.h"
#include "ProjectFolderUtils.h"
#include "TDialogs.h"
#include "TProgressFrm.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

namespace {

// Window series of species follow the raw (0) and the smoothed (1) series.
constexpr int FirstWindowSeries = 2;

// Builds one point per entry of X paired with the Y at the same index, so Y must hold at least as
// many entries as X; any extra Y values are ignored.
void SetCurveData(QCPGraph* Series, const std::vector<double>& X, const std::vector<double>& Y) {
    QVector<QCPGraphData> points(static_cast<qsizetype>(X.size()));
    for (std::size_t i = 0; i < X.size(); ++i)
        points[static_cast<qsizetype>(i)] = QCPGraphData(X[i], Y[i]);
    // The curves ascend in X already; the series must keep duplicates of X in their order.
    Series->data()->set(points, true);
}

// Deletes the cells from FromRow to ToRow inclusive in one column; rows past the grid's end are
// skipped, so a ToRow larger than the row count is harmless. takeItem hands the item over, which
// is why it is deleted here.
void ClearCells(QTableWidget* Grid, int Column, int FromRow, int ToRow) {
    for (int r = FromRow; r <= ToRow && r < Grid->rowCount(); ++r)
        delete Grid->takeItem(r, Column);
}

// Reads the include box in column 1 of a species row: a missing cell counts as not ticked, and any
// text other than "N" (an empty text too) counts as ticked.
bool IncludeBoxTicked(const QTableWidget* Grid, int Row) {
    const QTableWidgetItem* box = Grid->item(Row, 1);
    return box && box->text() != QStringLiteral("N");
}

// Moves the window point at X to the height Y.
void SetWindowPointY(QCPGraph* Series, double X, double Y) {
    // Matches keys by exact equality, so only points placed at exactly X move; every point with
    // that key is changed, and nothing happens if none matches.
    for (auto it = Series->data()->begin(); it != Series->data()->end(); ++it)
        if (it->key == X)
            it->value = Y;
}

} // namespace

// Connects the standards list to its handlers; the lambda turns the (row, column) order of
// currentCellChanged into the (Column, Row) order of s_SampleListSelectCell.
void TMain::WireStandardsList() {
    connect(s_TBtnAdd, &QToolButton::clicked, this, &TMain::OpenStandardClick);
    connect(s_BtnRemoveSelected, &QPushButton::clicked, this, &TMain::s_BtnRemoveSelectedClick);
    connect(s_SampleList, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column, int, int) { s_SampleListSelectCell(Column, Row); });
    // Coming back to the standards tab reselects the standard shown last.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int Index) {
        if (PageControl1->widget(Index) == TabStandards)
            TabStandardsShow();
    });
}

void TMain::OpenRunDatabase(const QString& Path) {
    EmbeddedConnection.OpenRunDatabase(Path);
}

void TMain::CloseRunDatabase() {
    EmbeddedConnection.CloseRunDatabase();
}

// Reads into locals so that on failure Curve and the chart keep what they showed; on success the
// run database is left open and the caller must close it, as LoadStandardRun does at its end.
bool TMain::ReadRunIntoChart(const QString& Path, QCustomPlot* Graph, QCPGraph* Raw, QCPGraph* Reading,
                             QTableWidget* Details, TRunCurve& Curve) {
    TRunDetails details;
    TRunCurve curve;
    try {
        OpenRunDatabase(Path);
        EmbeddedConnection.ReadRun(details, curve);
    } catch (const std::exception& e) {
        CloseRunDatabase();
        ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    // A run without a SAMPLE table leaves the details of the run shown before.
    if (details.HasSample)
        for (int r = 0; r < MethodPropertyRows; ++r)
            Details->setItem(r, 1, new QTableWidgetItem(details.Texts[r]));
    SetGraphTitle(Graph, Path);
    SetCurveData(Raw, curve.RawX, curve.RawY);
    SetCurveData(Reading, curve.X, curve.Y);
    // Only the read curve is shown; the raw series keeps its data but starts hidden.
    Raw->setVisible(false);
    Curve = std::move(curve);
    return true;
}

// Any failure has already been reported by ReadRunIntoChart, so the result is dropped here.
void TMain::LoadStandard(const QString& Name, int Index) {
    LoadStandardRun(Name, Index);
}

// Finds the window series of species k by its "Tag" property, searching only past the raw and
// smoothed series; nullptr when species k has no series.
QCPGraph* TMain::WindowSeries(int k) const {
    for (int i = FirstWindowSeries; i < s_Graph->graphCount(); ++i)
        if (s_Graph->graph(i)->property("Tag").toInt() == k)
            return s_Graph->graph(i);
    return nullptr;
}

// Index -1 adds a new entry at position _s; any other Index reloads that existing entry. Returns
// false only when the run cannot be read.
bool TMain::LoadStandardRun(const QString& Name, int Index) {
    // Selecting the standard already shown does not read its file again.
    if (Index != -1 && Index == _scurrent)
        return true;
    if (!ReadRunIntoChart(StandardsFolder() + Name, s_Graph, s_RawReading, s_Reading, s_MethodProperty, s_Curve))
        return false;

    // The table grows to fit the entry, e.g. _s 3 with 3 entries resizes to 4.
    const int entry = Index == -1 ? _s : Index;
    if (entry >= static_cast<int>(StandardTable.size()))
        StandardTable.resize(entry + 1);
    TStandardRec& standard = StandardTable[entry];
    // A new entry starts empty apart from its file name; a reloaded entry keeps its
    // concentrations.
    if (Index == -1) {
        standard = TStandardRec();
        standard.Filename = Name;
    }
    if (standard.Species.size() < static_cast<std::size_t>(MaxSpecies))
        standard.Species.resize(MaxSpecies);
    _scurrent = entry;

    s_EdConcentration->clear();
    if (s_View->AllAutomatic())
        s_View->ShowExtremesOfTickedBoxes();
    s_View->Rescale();
    EnableStandardControls(true);

    const std::vector<double>& X = s_Curve.X;
    const std::vector<double>& Y = s_Curve.Y;
    // Window points are moved only when species exist and the run has a raw curve; otherwise every
    // window is hidden and the species results are cleared.
    if (_sp > 0 && !s_Curve.RawX.empty()) {
        for (int k = 0; k < static_cast<int>(SpeciesTable.size()); ++k) {
            TSpeciesRec& species = SpeciesTable[k];
            if (!species.Started)
                continue;
            // The window is fixed in minutes; on this curve it covers the points that fall into it.
            const int s = LastIndexAtOrBelow(X, species.Start.X);
            // f is only used when the window has a finish.
            const int f = species.Finished ? LastIndexAtOrBelow(X, species.Finish.X) : 0;
            const double conc = k < static_cast<int>(standard.Species.size()) ? standard.Species[k].Conc : 0.0;
            // Species k sits in grid row k+1; column 10 shows this standard's concentration for
            // it.
            if (k + 1 < s_Grid->rowCount())
                s_Grid->setItem(k + 1, 10, new QTableWidgetItem(FloatToText(conc)));
            // A run shorter than the smoothing period has no curve to place the window on.
            if (X.empty())
                continue;
            QCPGraph* series = WindowSeries(k);
            if (series)
                SetWindowPointY(series, species.Start.X, Y[s]);
            species.Start.Y = Y[s];
            if (species.Finished) {
                if (series)
                    SetWindowPointY(series, species.Finish.X, Y[f]);
                species.Finish.Y = Y[f];
                EvaluateStandardPeak(k, s, f);
            }
            // A hidden window is shown again only when its include box is ticked; this never hides
            // a visible window.
            if (series && !series->visible() && IncludeBoxTicked(s_Grid, k + 1))
                series->setVisible(true);
        }
    } else {
        for (int i = FirstWindowSeries; i < s_Graph->graphCount(); ++i)
            s_Graph->graph(i)->setVisible(false);
        // Clears columns 3 to 11 of the species rows 1 to _sp.
        for (int c = 3; c <= 11; ++c)
            ClearCells(s_Grid, c, 1, _sp);
    }
    // Closes the database ReadRunIntoChart left open.
    CloseRunDatabase();
    s_Graph->replot(QCustomPlot::rpQueuedReplot);
    return true;
}

// Copies each chosen run into the Standards folder, reads the copy, and appends it to the list; a
// copy or read failure stops the remaining files.
void TMain::OpenStandardClick() {
    if (ProjectName.isEmpty()) {
        ErrorBox(QStringLiteral("This task cannot be performed\rPlease create a new project or open an existing one"));
        return;
    }
    if (_s >= MaxStandards) {
        ErrorBox(QStringLiteral("Unable to open any more standards because the maximum number have been opened.\r"
                                "You can change the maximum amount in the Settings."));
        return;
    }
    SetupOpenDialog(QStringLiteral("fdbs"), QStringLiteral("Chromatogram File (*.fdbs)|*.fdbs"),
                    DataFolder + QStringLiteral("Data"), QStringLiteral("Open Chromatogram"),
                    ofAllowMultiSelect | ofFileMustExist);
    const QStringList files = ExecuteOpenDialog();
    if (files.isEmpty())
        return;
    const int c = static_cast<int>(files.size());
    // With MaxStandards 10, _s 8 and 3 files, 11 exceeds 10 and the message offers 2.
    if (MaxStandards < _s + c) {
        ErrorBox(QStringLiteral("You can only open ") + QString::number(MaxStandards - _s) +
                 QStringLiteral(" standards because the maximum allowed open will be reached\r"
                                "You can change the maximum amount in the Settings."));
        return;
    }

    Delay(0, 50);
    TProgressFrm progress(this);
    progress.setWindowTitle(QStringLiteral("Loading..."));
    progress.show();
    bool added = false;
    for (const QString& file : files) {
        const QString name = QFileInfo(file).fileName();
        const QString target = StandardsFolder() + name;
        // A name already in the Standards folder counts as open; that file is skipped and the
        // others continue.
        if (QFileInfo::exists(target)) {
            ErrorBox(QStringLiteral("This File is already open!"));
            continue;
        }
        QFile source(file);
        if (!source.copy(target)) {
            ErrorBox(QStringLiteral("Could not copy %1: %2").arg(file, source.errorString()));
            break;
        }
        if (!LoadStandardRun(name, -1)) {
            // The copy is this adding's own: a run that cannot be read must not stay in the project unlisted.
            QFile::remove(target);
            break;
        }
        // The list keeps one row while empty, so the first standard fills row 0 without growing
        // it.
        if (_s > 0)
            s_SampleList->setRowCount(_s + 1);
        s_SampleList->setItem(_s, 0, new QTableWidgetItem(name));
        _s += 1;
        // Selecting the new row reaches s_SampleListSelectCell, which finds the row already
        // current and only rescales the view.
        s_SampleList->setCurrentCell(_s - 1, 0);
        // The step is an integer share: with 3 files each adds 33, ending at 99.
        progress.ProgressBar->setValue(progress.ProgressBar->value() + 100 / c);
        added = true;
    }
    progress.close();
    // Standards added before a failure stay listed and their copies stay: the project has changed.
    if (added) {
        CalibrationStale = true;
        SetModified(true);
    }
}

void TMain::s_SampleListSelectCell(int Column, int Row) {
    (void)Column;
    // Rows with no standard behind them, or an empty name, are ignored.
    if (Row < 0 || Row >= static_cast<int>(StandardTable.size()))
        return;
    const QTableWidgetItem* cell = s_SampleList->item(Row, 0);
    if (!cell || cell->text().isEmpty())
        return;
    if (!LoadStandardRun(StandardTable[Row].Filename, Row))
        return;
    s_View->ShowExtremesOfTickedBoxes();
}

void TMain::TabStandardsShow() {
    if (_scurrent >= 0)
        s_SampleList->setCurrentCell(_scurrent, 0);
}

void TMain::s_BtnRemoveSelectedClick() {
    const int r = s_SampleList->currentRow();
    if (r < 0 || r >= _s)
        return;
    // The warning is asked only when the last standard is removed and the first species has a
    // finished window.
    const bool speciesSet = !SpeciesTable.empty() && SpeciesTable[0].Finished;
    if (_s != 1 || !speciesSet) {
        RemoveStandard(r);
    } else if (MessageDlg(QStringLiteral("Removing this standard will result in the species set being removed also.\r"
                                         "Do you wish to continue with the removal?"),
                          mtWarning, mbYesNo) == mbYes) {
        // Species are only dropped together with the standard they were set on.
        if (RemoveStandard(r))
            ClearSpecies();
    }
    CalibrationStale = true;
    SetModified(true);
}

// The run and its concentration file are renamed with a "~" extension, not deleted; if the run
// cannot be renamed nothing else changes.
bool TMain::RemoveStandard(int Row) {
    if (Row < 0 || Row >= _s)
        return false;
    const QString path = StandardsFolder() + StandardTable[Row].Filename;
    if (!RenameFile(path, ChangeFileExt(path, QStringLiteral(".~fdbs")))) {
        ErrorBox(QStringLiteral("Could not remove this standard."));
        return false;
    }
    const QString concFile = path + QStringLiteral(".sc");
    // The concentration file's rename result is not checked, so a standard without one is still
    // removed.
    RenameFile(concFile, ChangeFileExt(concFile, QStringLiteral(".~sc")));
    // With no current standard, the later selection reads the run rather than taking the early
    // return.
    _scurrent = -1;
    s_Reading->data()->clear();
    s_Curve.X.clear();
    s_Curve.Y.clear();

    {
        // The list is rebuilt as a whole; the standard to show is chosen once it is consistent again.
        const QSignalBlocker block(s_SampleList);
        // Shifts later entries up one place: with _s 3 and Row 0, entries 1 and 2 move to 0 and 1,
        // and position 2 is reset.
        for (int i = Row; i < _s; ++i) {
            if (i == _s - 1) {
                delete s_SampleList->takeItem(i, 0);
                StandardTable[i] = TStandardRec();
            } else {
                StandardTable[i] = std::move(StandardTable[i + 1]);
                const QTableWidgetItem* next = s_SampleList->item(i + 1, 0);
                s_SampleList->setItem(i, 0, new QTableWidgetItem(next ? next->text() : QString()));
            }
        }
        _s -= 1;
        s_SampleList->setRowCount(std::max(_s, 1));
        // Removing the last row selects the one above: _s 3 and Row 2 leave two rows and select
        // row 1.
        s_SampleList->setCurrentCell(Row == s_SampleList->rowCount() ? Row - 1 : Row, 0);
    }

    // With no standard left, the chart title and method details are cleared instead of loading
    // another run.
    if (_s == 0) {
        EnableStandardControls(false);
        s_EdConcentration->clear();
        // The method dates (rows 12 and 13) keep their texts.
        ClearCells(s_MethodProperty, 1, 0, 11);
        ClearCells(s_MethodProperty, 1, 14, 16);
        SetGraphTitle(s_Graph, QString());
    } else {
        // The selection above was made with signals blocked, so the run is loaded here.
        s_SampleListSelectCell(0, s_SampleList->currentRow());
    }
    s_Graph->replot(QCustomPlot::rpQueuedReplot);
    return true;
}

// Keeps the raw and smoothed series but removes every species window and empties the chart, grids
// and list; StandardTable entries are not cleared, since an added standard resets its own entry.
void TMain::ClearStandards() {
    while (s_Graph->graphCount() > FirstWindowSeries)
        s_Graph->removeGraph(s_Graph->graphCount() - 1);
    s_Reading->data()->clear();
    s_RawReading->data()->clear();
    s_Curve = TRunCurve();
    for (int c = 0; c < s_Grid->columnCount(); ++c)
        ClearCells(s_Grid, c, 1, _sp);
    {
        const QSignalBlocker block(s_SampleList);
        s_SampleList->setRowCount(1);
        for (int c = 0; c < s_SampleList->columnCount(); ++c)
            delete s_SampleList->takeItem(0, c);
    }
    s_EdConcentration->clear();
    // Unlike RemoveStandard, this also clears the method dates in rows 12 and 13.
    ClearCells(s_MethodProperty, 1, 0, 16);
    _s = 0;
    _scurrent = -1;
}

// Enables or disables the list, its buttons, the concentration edit and the apply buttons
// together.
void TMain::EnableStandardControls(bool Value) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{s_SampleList, s_BtnRemoveSelected, s_BtnOverlay, s_EdConcentration,
                                         s_TBtnPrint, s_Axis.XApply, s_Axis.YApply, s_ConcApply})
        w->setEnabled(Value);
}
