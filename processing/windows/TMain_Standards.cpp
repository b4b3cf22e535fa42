// The run reader on the chromatogram tabs and the list of open calibration standards: the list itself is a
// TRunList; here the window shows it, reads runs into the chart and brings every species window onto the curve
// of the standard shown.

#include "TMain.h"

#include "NumberText.h"
#include "ProjectEvaluation.h"
#include "ProjectFolderUtils.h"
#include "TDialogs.h"
#include "TProgressFrm.h"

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

void SetCurveData(QCPGraph* Series, const std::vector<double>& X, const std::vector<double>& Y) {
    QVector<QCPGraphData> points(static_cast<qsizetype>(X.size()));
    for (std::size_t i = 0; i < X.size(); ++i)
        points[static_cast<qsizetype>(i)] = QCPGraphData(X[i], Y[i]);
    // The curves ascend in X already; the series must keep duplicates of X in their order.
    Series->data()->set(points, true);
}

void ClearCells(QTableWidget* Grid, int Column, int FromRow, int ToRow) {
    for (int r = FromRow; r <= ToRow && r < Grid->rowCount(); ++r)
        delete Grid->takeItem(r, Column);
}

} // namespace

void TMain::WireStandardsList() {
    connect(s_TBtnAdd, &QToolButton::clicked, this, [this] { RunCommand([this] { OpenStandardClick(); }); });
    connect(s_BtnRemoveSelected, &QPushButton::clicked, this,
            [this] { RunCommand([this] { s_BtnRemoveSelectedClick(); }); });
    connect(s_SampleList, &QTableWidget::currentCellChanged, this,
            [this](int Row, int Column, int, int) { RunCommand([&] { s_SampleListSelectCell(Column, Row); }); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int Index) {
        QWidget* page = PageControl1->widget(Index);
        RunCommand([&] {
            if (page == TabStandards)
                TabStandardsShow();
            else if (page == TabCalibration)
                TabCalibrationShow();
            else if (page == TabSamples)
                TabSamplesShow();
        });
    });
}

void TMain::ShowRunList(QTableWidget* List, const TRunList& Runs, int CurrentRow) {
    // Filling the list is no selection by the user: nothing is loaded.
    const QSignalBlocker block(List);
    const QStringList names = Runs.Names();
    List->setRowCount(std::max<int>(static_cast<int>(names.size()), 1));
    for (int r = 0; r < List->rowCount(); ++r) {
        if (r < names.size())
            List->setItem(r, 0, new QTableWidgetItem(names[r]));
        else
            delete List->takeItem(r, 0);
    }
    if (CurrentRow >= 0 && CurrentRow < List->rowCount())
        List->setCurrentCell(CurrentRow, 0);
    else
        List->setCurrentCell(-1, -1);
}

void TMain::OpenRunDatabase(const QString& Path) {
    EmbeddedConnection.OpenRunDatabase(Path);
}

void TMain::CloseRunDatabase() {
    EmbeddedConnection.CloseRunDatabase();
}

bool TMain::ReadRunCurve(const QString& Path, TRunDetails& Details, TRunCurve& Curve) {
    if (const TRunCurve* kept = RunCache.Find(Path, &Details)) {
        Curve = *kept;
        return true;
    }
    // A run read ahead is taken as it was read; one that failed there is read here, which reports the failure.
    TReadAheadRun ahead;
    if (ReadAhead.Take(Path, ahead) && ahead.Ok) {
        Details = std::move(ahead.Details);
        Curve = std::move(ahead.Curve);
        RunCache.Store(Path, Details, Curve);
        return true;
    }
    try {
        OpenRunDatabase(Path);
        EmbeddedConnection.ReadRun(Details, Curve);
    } catch (const std::exception& e) {
        CloseRunDatabase();
        ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    CloseRunDatabase();
    RunCache.Store(Path, Details, Curve);
    return true;
}

bool TMain::ReadRunIntoChart(const QString& Path, QCustomPlot* Graph, QCPGraph* Raw, QCPGraph* Reading,
                             QTableWidget* Details, TRunCurve& Curve, TRunDetails* RunDetails) {
    TRunDetails details;
    TRunCurve curve;
    if (!ReadRunCurve(Path, details, curve))
        return false;
    // A run without a SAMPLE table leaves the details of the run shown before.
    if (details.HasSample)
        for (int r = 0; r < MethodPropertyRows; ++r)
            Details->setItem(r, 1, new QTableWidgetItem(details.Texts[r]));
    SetGraphTitle(Graph, Path);
    SetCurveData(Raw, curve.RawX, curve.RawY);
    SetCurveData(Reading, curve.X, curve.Y);
    Raw->setVisible(false);
    Curve = std::move(curve);
    if (RunDetails)
        *RunDetails = details;
    return true;
}

void TMain::LoadStandard(const QString& Name, int Index) {
    LoadStandardRun(Name, Index);
}

QCPGraph* TMain::WindowSeries(int k) const {
    for (int i = FirstWindowSeries; i < s_Graph->graphCount(); ++i)
        if (s_Graph->graph(i)->property("Tag").toInt() == k)
            return s_Graph->graph(i);
    return nullptr;
}

bool TMain::LoadStandardRun(const QString& Name, int Index) {
    if (Index != -1 && Index == _scurrent)
        return true;
    if (!ReadRunIntoChart(StandardsFolder() + Name, s_Graph, s_RawReading, s_Reading, s_MethodProperty, s_Curve))
        return false;

    const int entry = Index == -1 ? _s : Index;
    if (entry >= static_cast<int>(StandardTable.size()))
        StandardTable.resize(entry + 1);
    TStandardRec& standard = StandardTable[entry];
    if (Index == -1)
        standard.Filename = Name;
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
    if (_sp > 0 && s_Curve.SignalRows > 0) {
        for (int k = 0; k < static_cast<int>(SpeciesTable.size()); ++k) {
            TSpeciesRec& species = SpeciesTable[k];
            if (!species.Started)
                continue;
            // The window is fixed in minutes; on this curve it covers the points that fall into it.
            const int s = LastIndexAtOrBelow(X, species.Start.X);
            const int f = species.Finished ? LastIndexAtOrBelow(X, species.Finish.X) : 0;
            const double conc = k < static_cast<int>(standard.Species.size()) ? standard.Species[k].Conc : 0.0;
            if (k + 1 < s_Grid->rowCount())
                s_Grid->setItem(k + 1, 10, new QTableWidgetItem(FloatToText(conc)));
            // A run shorter than the smoothing period has no curve to place the window on.
            if (X.empty())
                continue;
            species.Start.Y = Y[s];
            if (species.Finished) {
                species.Finish.Y = Y[f];
                EvaluateStandardPeak(k, s, f);
            }
            QCPGraph* series = WindowSeries(k);
            if (series) {
                SetWindowPoints(series, species);
                if (!series->visible() && species.Included)
                    series->setVisible(true);
            }
        }
    } else {
        for (int i = FirstWindowSeries; i < s_Graph->graphCount(); ++i)
            s_Graph->graph(i)->setVisible(false);
        // The baseline choices (column 11) belong to the species, not to this run: they stay.
        for (int c = 3; c <= 10; ++c)
            ClearCells(s_Grid, c, 1, _sp);
    }
    CloseRunDatabase();
    if (Index != -1)
        ShowRunList(s_SampleList, FStandards, _scurrent);
    s_Graph->replot(QCustomPlot::rpQueuedReplot);
    return true;
}

void TMain::OpenStandardClick() {
    if (!FStandards.CanAdd())
        return;
    SetupOpenDialog(QStringLiteral("fdbs"), QStringLiteral("Chromatogram File (*.fdbs)|*.fdbs"),
                    DataFolder + QStringLiteral("Data"), QStringLiteral("Open Chromatogram"),
                    ofAllowMultiSelect | ofFileMustExist);
    const QStringList files = ExecuteOpenDialog();
    if (files.isEmpty())
        return;
    AddRuns(FStandards, files);
}

TRunList::TAddResult TMain::AddRuns(TRunList& Runs, const QStringList& Files) {
    const int c = static_cast<int>(Files.size());
    if (Runs.Limit() < Runs.Count() + c)
        return Runs.Add(Files, {});
    Delay(0, 50);
    TProgressFrm progress(this);
    progress.setWindowTitle(QStringLiteral("Loading..."));
    progress.show();
    QTableWidget* list = Runs.Kind() == rkStandards ? s_SampleList : a_SampleList;
    const TRunList::TAddResult result = Runs.Add(
        Files,
        [this, &Runs](const QString& Name, int Index) {
            return Runs.Kind() == rkStandards ? LoadStandardRun(Name, Index) : LoadSampleRun(Name, Index);
        },
        [&] {
            ShowRunList(list, Runs, Runs.Count() - 1);
            progress.ProgressBar->setValue(progress.ProgressBar->value() + 100 / c);
        });
    progress.close();
    // Standards added before a failure stay listed and their copies stay: the project has changed.
    if (result.Added > 0 && Runs.Kind() == rkStandards) {
        MarkCalibrationStale();
        SetModified(true);
    }
    return result;
}

void TMain::s_SampleListSelectCell(int Column, int Row) {
    (void)Column;
    if (Row < 0 || Row >= _s)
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
        ShowRunList(s_SampleList, FStandards, _scurrent);
}

void TMain::s_BtnRemoveSelectedClick() {
    const int r = s_SampleList->currentRow();
    if (r < 0 || r >= _s)
        return;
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
    MarkCalibrationStale();
    SetModified(true);
}

bool TMain::RemoveStandard(int Row) {
    int newRow = -1;
    if (!FStandards.Remove(Row, newRow))
        return false;
    s_Reading->data()->clear();
    s_RawReading->data()->clear();
    s_Curve = TRunCurve();
    ShowRunList(s_SampleList, FStandards, newRow);

    if (_s == 0) {
        EnableStandardControls(false);
        s_EdConcentration->clear();
        // The method dates (rows 12 and 13) keep their texts.
        ClearCells(s_MethodProperty, 1, 0, 11);
        ClearCells(s_MethodProperty, 1, 14, 16);
        SetGraphTitle(s_Graph, QString());
        for (int c = 3; c <= 10; ++c)
            ClearCells(s_Grid, c, 1, _sp);
        s_View->ShowExtremesOfTickedBoxes();
        s_View->Rescale();
    } else {
        // The standard now at the current row is shown at once, so that the list and the chart agree.
        s_SampleListSelectCell(0, newRow);
    }
    s_Graph->replot(QCustomPlot::rpQueuedReplot);
    return true;
}

void TMain::ClearStandards() {
    while (s_Graph->graphCount() > FirstWindowSeries)
        s_Graph->removeGraph(s_Graph->graphCount() - 1);
    s_Reading->data()->clear();
    s_RawReading->data()->clear();
    s_Curve = TRunCurve();
    for (int c = 0; c < s_Grid->columnCount(); ++c)
        ClearCells(s_Grid, c, 1, _sp + _sppair);
    FStandards.Clear();
    ShowRunList(s_SampleList, FStandards, -1);
    s_EdConcentration->clear();
    ClearCells(s_MethodProperty, 1, 0, 16);
    s_View->ShowExtremesOfTickedBoxes();
    s_View->Rescale();
}

void TMain::EnableStandardControls(bool Value) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{s_SampleList, s_BtnRemoveSelected, s_BtnOverlay, s_EdConcentration,
                                         s_TBtnPrint, s_Axis.XApply, s_Axis.YApply, s_ConcApply})
        w->setEnabled(Value);
}
