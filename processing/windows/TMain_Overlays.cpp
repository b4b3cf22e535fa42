// Overlays: the chosen runs of the standards or analysis tab drawn over one another with the species windows, or
// the calibrations of the chosen species in one chart.

#include "TMain.h"

#include "Evaluation.h"
#include "ProjectCharts.h"
#include "SpeciesColour.h"
#include "TDialogs.h"
#include "TEventPump.h"
#include "TOverlayFrm.h"
#include "TOverlayGraphFrm.h"
#include "TProgressFrm.h"
#include "TRunFileReader.h"

#include <QFileInfo>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <qcustomplot.h>

namespace {

// The species that are finished and included.
std::vector<int> OverlaidSpecies(const TProject& Project) {
    // Bounded by both the table size and _sp, whichever is smaller.
    std::vector<int> species;
    for (int k = 0; k < static_cast<int>(Project.SpeciesTable.size()) && k < Project._sp; ++k)
        if (Project.SpeciesTable[k].Finished && Project.SpeciesTable[k].Included)
            species.push_back(k);
    return species;
}

// Runs the choice dialog over the texts; the chosen texts, none when the user cancelled.
QStringList ChooseEntries(const QStringList& Texts) {
    // The choice is taken from the dialog only when it was accepted; a cancel returns an empty
    // list, which callers treat as nothing to do.
    TOverlayFrm frm;
    for (const QString& t : Texts)
        frm.List1->addItem(t);
    if (TOverlayFrm::Execute(frm) != QDialog::Accepted)
        return {};
    return frm.Chosen();
}

// The names of a tab's entries, as its list shows them.
QStringList EntryNames(const std::vector<TResultsEntry>& Entries) {
    QStringList names;
    for (const TResultsEntry& e : Entries)
        names << e.Name;
    return names;
}

} // namespace

void TMain::WireOverlays() {
    connect(StandardsView->BtnOverlay, &QPushButton::clicked, this,
            [this] { RunCommand([this] { s_BtnOverlayClick(); }); });
    connect(SamplesView->BtnOverlay, &QPushButton::clicked, this,
            [this] { RunCommand([this] { a_BtnOverlayClick(); }); });
    connect(c_BtnOverlay, &QPushButton::clicked, this, [this] { RunCommand([this] { c_BtnOverlayClick(); }); });
}

// Shows its own error and returns false on a missing file or a reader exception, and callers then
// stop. Each new graph takes the colour for its index: the third graph added gets
// OverlayColour(2).
bool TMain::AddOverlayChromatogram(QCustomPlot* Chart, const QString& Path) {
    if (!QFileInfo::exists(Path)) {
        ErrorBox(QStringLiteral("The run file \"%1\" was not found.").arg(Path));
        return false;
    }
    std::vector<TRunSignalRow> rows;
    try {
        TRunFileReader reader;
        reader.Open(Path);
        rows = reader.ReadSignal();
        reader.Close();
    } catch (const std::exception& e) {
        ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    QCPGraph* series = Chart->addGraph();
    series->setName(QFileInfo(Path).completeBaseName());
    series->setPen(QPen(OverlayColour(Chart->graphCount() - 1)));
    QVector<QCPGraphData> points;
    points.reserve(static_cast<qsizetype>(rows.size()));
    // Minutes go on increasing past midnight, as the reader counts them.
    for (const TRunSignalRow& row : rows)
        points.append(QCPGraphData(row.Minutes, row.Value));
    // The true flag tells QCustomPlot the keys are already sorted, which the increasing minutes
    // make true, so the data is not sorted again.
    series->data()->set(points, true);
    return true;
}

// The first run that fails ends the command, and the overlay window is never shown.
void TMain::s_BtnOverlayClick() {
    const QStringList chosen = ChooseEntries(EntryNames(ResultsEntries(FProject, rtStandards)));
    if (chosen.isEmpty())
        return;
    TOverlayGraphFrm overlay(this);
    TProgressFrm progress(this);
    progress.Start(QStringLiteral("Loading..."));
    for (const QString& item : chosen) {
        if (!AddOverlayChromatogram(overlay.Graph, FProject.StandardsFolder() + item))
            return;
        // The bar steps by integer division: with 3 runs each step is 33.
        progress.Step(100 / static_cast<int>(chosen.size()));
    }
    // Each species window becomes a two-point graph from Start to Finish in the species' colour,
    // with small square markers, kept out of the legend.
    for (const int k : OverlaidSpecies(FProject)) {
        const TSpeciesRec& sp = FProject.SpeciesTable[k];
        QCPGraph* line = overlay.Graph->addGraph();
        line->setPen(QPen(ColorOf(sp.Color)));
        line->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, ColorOf(sp.Color), 2));
        line->addData(sp.Start.X, sp.Start.Y);
        line->addData(sp.Finish.X, sp.Finish.Y);
        line->removeFromLegend();
    }
    overlay.Graph->rescaleAxes();
    TOverlayGraphFrm::Execute(overlay);
}

// Unlike the standards overlay, this one has no progress window. A failed run ends it in the same
// way.
void TMain::a_BtnOverlayClick() {
    const QStringList chosen = ChooseEntries(EntryNames(ResultsEntries(FProject, rtSamples)));
    if (chosen.isEmpty())
        return;
    TOverlayGraphFrm overlay(this);
    for (const QString& item : chosen)
        if (!AddOverlayChromatogram(overlay.Graph, FProject.SamplesFolder() + item))
            return;
    // The areas are those of the sample shown on the tab, whichever samples are overlaid.
    ShowAreaSeries(*overlay.Graph, FProject, FProject.ShownCurve(rkSamples), overlay.Graph->graphCount());
    overlay.Graph->rescaleAxes();
    TOverlayGraphFrm::Execute(overlay);
}

// Chosen names are matched against the entries by name, so every entry with a matching name is
// drawn. r is also used as the row of c_SampleList, which takes the list rows to be in the order
// of ResultsEntries.
void TMain::c_BtnOverlayClick() {
    const std::vector<TResultsEntry> species = ResultsEntries(FProject, rtCalibration);
    const QStringList chosen = ChooseEntries(EntryNames(species));
    if (chosen.isEmpty())
        return;
    TOverlayGraphFrm overlay(this);
    TProgressFrm progress(this);
    progress.Start(QStringLiteral("Loading..."));
    // The x label is copied from the tab's chart.
    overlay.Graph->xAxis->setLabel(c_Graph->xAxis->label());
    FProject.UpdateCalibration();
    int last = -1;
    for (const QString& item : chosen) {
        for (int r = 0; r < static_cast<int>(species.size()); ++r) {
            if (species[r].Name != item)
                continue;
            // Two graphs per species, the points with no line and the fitted line, both named
            // after the species for the legend.
            QCPGraph* points = overlay.Graph->addGraph();
            QCPGraph* line = overlay.Graph->addGraph();
            points->setLineStyle(QCPGraph::lsNone);
            ShowCalibrationSeries(*overlay.Graph, points, line, FProject, species[r].Entry, false);
            points->setName(item);
            line->setName(item);
            last = r;
        }
        progress.Step(100 / static_cast<int>(chosen.size()));
    }
    // The tab goes on showing the last species overlaid.
    if (last >= 0) {
        {
            const QSignalBlocker block(c_SampleList);
            c_SampleList->setCurrentCell(last, 0);
        }
        c_SampleListSelectCell(0, last);
    }
    overlay.Graph->rescaleAxes();
    TOverlayGraphFrm::Execute(overlay);
}
