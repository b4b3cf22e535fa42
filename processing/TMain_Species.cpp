// Species on the standards tab: defined by two clicks on the smoothed curve, their window ends dragged along
// the curve, named, given concentrations and baseline choices in the species grid, deleted and recoloured. The
// results are computed by ProjectEvaluation on the state; the grid shows the shown standard's.

#include "TMain.h"

#include "GridCells.h"
#include "TGuarded.h"

#include "NumberText.h"
#include "ProjectEvaluation.h"
#include "SpeciesColour.h"
#include "TDialogs.h"
#include "TUserLocale.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <qcustomplot.h>

// Being a static std::function, the picker can be reassigned. The default opens a colour dialog
// seeded with the current colour. On cancel the dialog returns an invalid colour, and Colour is
// left unchanged with false returned.
std::function<bool(QColor&)> TMain::ColourPicker = [](QColor& Colour) {
    const QColor c = QColorDialog::getColor(Colour);
    if (!c.isValid())
        return false;
    Colour = c;
    return true;
};

namespace {

// Window series are appended from this index on. s_PopPointPopup counts them from here, and
// ClearSpecies trims back to it.
constexpr int FirstWindowSeries = 2;
// How close (pixels) a press must come to a window end to take it.
constexpr double GripPixels = 8;

// With only the enabled flag, the swatch cannot be selected or edited. Its gradient spans the cell
// from white to the species colour.
QTableWidgetItem* Swatch(qint32 Color) {
    auto* swatch = new QTableWidgetItem();
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, ColorOf(Color));
    swatch->setBackground(QBrush(gradient));
    swatch->setFlags(Qt::ItemIsEnabled);
    return swatch;
}

// The Y/N text is painted transparent, so only the check mark shows.
QTableWidgetItem* IncludeBox(bool Ticked) {
    auto* box = new QTableWidgetItem(Ticked ? QStringLiteral("Y") : QStringLiteral("N"));
    box->setCheckState(Ticked ? Qt::Checked : Qt::Unchecked);
    box->setFlags(Qt::ItemIsEnabled); // toggled by the window on a single click
    box->setForeground(Qt::transparent);
    return box;
}

// Rows outside the grid are ignored. Every column of a valid row is emptied.
void ClearRow(QTableWidget* Grid, int Row) {
    if (Row < 0 || Row >= Grid->rowCount())
        return;
    for (int c = 0; c < Grid->columnCount(); ++c)
        delete Grid->takeItem(Row, c);
}

// The editors of the species grid: plain text for names, a number for concentrations (checked when the edit
// ends, so that a half-typed "-" raises nothing), the baseline choice list.
class TSpeciesGridDelegate : public QStyledItemDelegate {
public:
    // Parented to s_Grid, the delegate goes with the grid. FMain is only referred to, not owned.
    explicit TSpeciesGridDelegate(TMain* Main) : QStyledItemDelegate(Main->s_Grid), FMain(Main) {}

    // Returning no editor blocks editing of any cell TMain rejects. Column 11 gets the baseline
    // choice list; column 2 gets the default line edit.
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override {
        if (!FMain->s_GridCanEditCell(Index.row(), Index.column()))
            return nullptr;
        if (Index.column() == 11) {
            auto* combo = new QComboBox(Parent);
            combo->addItems(FMain->s_BaselineChoices);
            return combo;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && Index.column() == 10) {
            // Checked while typed: only what can still become a number in the user's locale is taken.
            auto* validator = new QDoubleValidator(edit);
            validator->setLocale(UserLocale());
            // StandardNotation refuses exponents, so only plain decimals in the user's locale can
            // be typed.
            validator->setNotation(QDoubleValidator::StandardNotation);
            edit->setValidator(validator);
        }
        return editor;
    }
    // findText gives -1 when the cell's text is not in the list; the combo then falls back to the
    // first choice.
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(Editor)) {
            combo->setCurrentIndex(std::max<int>(0, combo->findText(Index.data().toString())));
            return;
        }
        QStyledItemDelegate::setEditorData(Editor, Index);
    }
    // Nothing is written to the model here. TMain stores the value and rewrites the cell itself:
    // combo choices go to s_GridComboChange, and names and concentrations go to s_GridEditingDone.
    void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(Editor)) {
            Guarded([&] { FMain->s_GridComboChange(Index.row(), combo->currentText()); });
            return;
        }
        if (auto* edit = qobject_cast<QLineEdit*>(Editor))
            Guarded([&] { FMain->s_GridEditingDone(Index.row(), Index.column(), edit->text()); });
    }

private:
    TMain* FMain;
};

} // namespace

// Row 0 of s_Grid is a header; species k sits on row k + 1. A click on column 1 toggles inclusion
// only for finished species, rows 1 to _sp. The menu's actions are enabled before it pops up.
// Clicks on the reading make species points only while no window end is being dragged.
void TMain::WireSpecies() {
    s_Grid->setItemDelegate(new TSpeciesGridDelegate(this));
    s_Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed);
    s_Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    connect(s_Grid, &QTableWidget::cellClicked, this, [this](int Row, int Column) {
        if (Column == 1 && Row >= 1 && Row <= _sp)
            Guarded([&] { s_GridCheckBoxClick(Row); });
    });
    connect(s_Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        Guarded([&] {
            s_PopPointPopup();
            s_PopPoint->popup(s_Grid->viewport()->mapToGlobal(Pos));
        });
    });
    connect(s_PopPoint, &QMenu::aboutToShow, this, [this] { Guarded([this] { s_PopPointPopup(); }); });
    connect(s_DeleteSpecies, &QAction::triggered, this, [this] { Guarded([this] { s_DeleteSpeciesClick(); }); });
    connect(s_ChangeColour, &QAction::triggered, this, [this] { Guarded([this] { s_ChangeColourClick(); }); });
    connect(s_ConcApply, &QPushButton::clicked, this, [this] { Guarded([this] { s_ConcApplyClick(); }); });
    connect(s_Graph, &QCustomPlot::plottableClick, this,
            [this](QCPAbstractPlottable* Plottable, int DataIndex, QMouseEvent*) {
                if (Plottable == s_Reading && FDragSpecies < 0)
                    Guarded([&] { s_ReadingClick(DataIndex); });
            });
    s_Graph->installEventFilter(this);
}

// A press near a window end takes it; moving drags it along the curve; the release lets it go. The chart does
// not pan meanwhile.
bool TMain::eventFilter(QObject* Watched, QEvent* Event) {
    // Events of other watched objects go to the base class.
    if (Watched != s_Graph)
        return QMainWindow::eventFilter(Watched, Event);
    // Every visible window is searched, including the one in progress (_sp + _sppair). An
    // unfinished window offers only its start. The closest end within GripPixels wins: with ends 5
    // and 3 pixels away, the 3-pixel end is taken, and ties keep the earlier one.
    if (Event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(Event);
        if (e->button() != Qt::LeftButton)
            return false;
        const QPointF at = e->position();
        double best = GripPixels;
        for (int k = 0; k < _sp + _sppair && k < static_cast<int>(SpeciesTable.size()); ++k) {
            const QCPGraph* series = WindowSeries(k);
            if (!series || !series->visible())
                continue;
            const TSpeciesRec& sp = SpeciesTable[k];
            const TSpeciesPlot ends[2] = {sp.Start, sp.Finish};
            for (int m = 0; m < (sp.Finished ? 2 : 1); ++m) {
                const QPointF p(s_Graph->xAxis->coordToPixel(ends[m].X), s_Graph->yAxis->coordToPixel(ends[m].Y));
                const double d = std::hypot(p.x() - at.x(), p.y() - at.y());
                if (d < best) {
                    best = d;
                    FDragSpecies = k;
                    FDragEnd = m;
                }
            }
        }
        // A grabbed end switches panning off and consumes the press.
        if (FDragSpecies >= 0) {
            s_Graph->setInteraction(QCP::iRangeDrag, false);
            s_Graph->setCursor(Qt::PointingHandCursor);
            return true;
        }
        // A press that grabs nothing passes to the chart for panning and clicks.
        return false;
    }
    if (Event->type() == QEvent::MouseMove && FDragSpecies >= 0) {
        const auto* e = static_cast<QMouseEvent*>(Event);
        // Only the pointer's x counts. The end snaps to the nearest reading point and takes that
        // point's height.
        const int p = NearestReadingPoint(s_Graph->xAxis->pixelToCoord(e->position().x()));
        if (p >= 0)
            Guarded([&] { DragPointMoved(FDragSpecies, FDragEnd, p); });
        return true;
    }
    // A release of any button ends the drag. It restores panning and the crosshair cursor, and
    // resets FDragSpecies so the next press starts a fresh search.
    if (Event->type() == QEvent::MouseButtonRelease && FDragSpecies >= 0) {
        FDragSpecies = -1;
        FDragEnd = -1;
        s_Graph->setInteraction(QCP::iRangeDrag, true);
        s_Graph->setCursor(Qt::CrossCursor);
        return true;
    }
    return false;
}

// The lower_bound search needs the curve's X ascending. Values outside the curve clamp to its
// ends, and an exact midpoint goes to the lower point. For example, with X of {1,2,3}, 2.5 gives
// index 1, 0 gives 0 and 9 gives 2.
int TMain::NearestReadingPoint(double X) const {
    const std::vector<double>& xs = s_Curve.X;
    if (xs.empty())
        return -1;
    const auto above = std::lower_bound(xs.begin(), xs.end(), X);
    if (above == xs.begin())
        return 0;
    if (above == xs.end())
        return static_cast<int>(xs.size()) - 1;
    const auto below = above - 1;
    return static_cast<int>((X - *below <= *above - X ? below : above) - xs.begin());
}

// The series is appended, so it takes the next index, and it is tagged with its species number.
// Its ends are drawn as 4-pixel squares in the species colour, joined by a line.
QCPGraph* TMain::AddWindowSeries(int k) {
    const TSpeciesRec& sp = SpeciesTable[k];
    QCPGraph* series = s_Graph->addGraph();
    series->setProperty("Tag", k);
    series->setPen(QPen(ColorOf(sp.Color)));
    series->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, ColorOf(sp.Color), 4));
    series->removeFromLegend();
    series->setSelectable(QCP::stNone);
    SetWindowPoints(series, sp);
    return series;
}

// The points are rebuilt from scratch: one point while the window is unfinished, two once it is
// finished.
void TMain::SetWindowPoints(QCPGraph* Series, const TSpeciesRec& Species) {
    Series->data()->clear();
    Series->addData(Species.Start.X, Species.Start.Y);
    if (Species.Finished)
        Series->addData(Species.Finish.X, Species.Finish.Y);
}

// Only the swatch, inclusion box, name and baseline cells are written; the measured columns keep
// what they hold.
void TMain::ShowSpeciesRow(int k) {
    const int row = k + 1;
    if (k < 0 || row >= s_Grid->rowCount() || k >= static_cast<int>(SpeciesTable.size()))
        return;
    const QSignalBlocker block(s_Grid);
    const TSpeciesRec& sp = SpeciesTable[k];
    s_Grid->setItem(row, 0, Swatch(sp.Color));
    s_Grid->setItem(row, 1, IncludeBox(sp.Included));
    SetCellText(s_Grid, row, 2, sp.Name);
    SetCellText(s_Grid, row, 11, sp.BaselineType);
}

// The rename and delete code find species k's name at index k + 3 of s_BaselineChoices. This
// append keeps that only when species are recreated in number order.
void TMain::SpeciesRecreated(int k) {
    TSpeciesRec& sp = SpeciesTable[k];
    sp.BaselineType = FixedBaselineChoices().first();
    sp.Included = true;
    AddWindowSeries(k);
    ShowSpeciesRow(k);
    s_BaselineChoices.append(sp.Name);
    s_Graph->replot(QCustomPlot::rpQueuedReplot);
}

void TMain::SetBaselineChoice(int k, const TBaselineChoice& Choice) {
    if (k < 0 || k >= static_cast<int>(SpeciesTable.size()))
        return;
    SpeciesTable[k].BaselineType = Choice.Text;
    SpeciesTable[k].Included = Choice.Included;
    // The window series' visibility follows the inclusion flag.
    if (QCPGraph* series = WindowSeries(k))
        series->setVisible(Choice.Included);
    ShowSpeciesRow(k);
}

// Out of range, the default is the first fixed choice with the species included.
TBaselineChoice TMain::BaselineChoice(int k) {
    if (k < 0 || k >= static_cast<int>(SpeciesTable.size()))
        return {FixedBaselineChoices().first(), true};
    return {SpeciesTable[k].BaselineType, SpeciesTable[k].Included};
}

// Only a finished species on a shown standard, with a slot for it and a non-empty curve, is
// evaluated. The start and finish columns show the curve's minutes at the indices, clamped into
// the curve, so index -1 shows X[0]. The concentration column is left alone.
void TMain::EvaluateStandardPeak(int k, int StartIndex, int FinishIndex) {
    if (k < 0 || k >= static_cast<int>(SpeciesTable.size()) || !SpeciesTable[k].Finished || _scurrent < 0 ||
        _scurrent >= static_cast<int>(StandardTable.size()) ||
        k >= static_cast<int>(StandardTable[_scurrent].Species.size()) || s_Curve.X.empty())
        return;
    const TSpeciesRec& sp = SpeciesTable[k];
    EvaluateStandardPeakOn(*this, s_BaselineChoices, _scurrent, k, s_Curve.X, s_Curve.Y, StartIndex, FinishIndex,
                           {sp.Start.X, sp.Start.Y, sp.Finish.X, sp.Finish.Y});
    const int last = static_cast<int>(s_Curve.X.size()) - 1;
    const TStandardSpeciesRec& r = StandardTable[_scurrent].Species[k];
    const int row = k + 1;
    const QSignalBlocker block(s_Grid);
    SetCellText(s_Grid, row, 3, FixedText(s_Curve.X[std::clamp(StartIndex, 0, last)]));
    SetCellText(s_Grid, row, 4, FixedText(s_Curve.X[std::clamp(FinishIndex, 0, last)]));
    SetCellText(s_Grid, row, 5, FixedText(r.Retention));
    SetCellText(s_Grid, row, 6, FixedText(r.Baseline));
    SetCellText(s_Grid, row, 7, FixedText(r.Signal));
    SetCellText(s_Grid, row, 8, FixedText(r.PeakHeight));
    SetCellText(s_Grid, row, 9, FixedText(r.PeakArea));
    SetCellText(s_Grid, row, 11, sp.BaselineType);
}

// Each species takes two clicks. With _sp = 2 and _sppair = 0, a click starts species 2 and sets
// _sppair to 1. The next click finishes and evaluates it, then sets _sp to 3 and _sppair to 0.
void TMain::s_ReadingClick(int v) {
    if (v < 0 || v >= static_cast<int>(s_Curve.X.size()) || _scurrent < 0)
        return;
    // Both MaxSpecies and the table's size cap the number of species.
    if (_sp >= MaxSpecies || _sp >= static_cast<int>(SpeciesTable.size())) {
        ErrorBox(QStringLiteral("Unable to create any more species because the maximum number have been created.\r"
                                "You can change the maximum amount in the Settings."));
        return;
    }
    const int k = _sp;
    TSpeciesRec& sp = SpeciesTable[k];
    const TSpeciesPlot point{s_Curve.X[v], s_Curve.Y[v]};
    if (_sppair == 0) {
        // The whole record is reset, so nothing from an earlier species of this number survives.
        sp = TSpeciesRec();
        sp.Started = true;
        sp.Color = SpeciesColour(k);
        sp.Name = DefaultSpeciesName(ProjectMethod, k);
        sp.Start = point;
        sp.StartIndex = v;
        sp.MeasuredBy = 0;
        // A new species starts at concentration 0 on every standard, as its grid row shows, whatever an earlier
        // species of this number left there.
        for (int i = 0; i < _s; ++i)
            if (k < static_cast<int>(StandardTable[i].Species.size()))
                StandardTable[i].Species[k] = TStandardSpeciesRec();
        AddWindowSeries(k);
        ClearRow(s_Grid, k + 1);
        ShowSpeciesRow(k);
        const QSignalBlocker block(s_Grid);
        SetCellText(s_Grid, k + 1, 3, FixedText(point.X));
        SetCellText(s_Grid, k + 1, 10, QStringLiteral("0"));
        // The baseline cell just written by ShowSpeciesRow is removed again, leaving it empty
        // until the window is finished.
        delete s_Grid->takeItem(k + 1, 11);
    } else {
        sp.Finish = point;
        sp.Finished = true;
        sp.FinishIndex = v;
        if (QCPGraph* series = WindowSeries(k))
            SetWindowPoints(series, sp);
        EvaluateStandardPeak(k, sp.StartIndex, sp.FinishIndex);
        // Names join the choice list only when finished, so the list holds finished species in
        // number order.
        s_BaselineChoices.append(sp.Name);
    }
    _sppair += 1;
    if (_sppair > 1) {
        _sp += 1;
        _sppair = 0;
    }
    // The points button is enabled once any species point exists.
    s_TBtnPoints->setEnabled(true);
    MarkCalibrationStale();
    SetModified(true);
    s_Graph->replot(QCustomPlot::rpQueuedReplot);
}

// m is 0 for the start and 1 for the finish, so the minutes go to grid column 3 or 4.
void TMain::DragPointMoved(int k, int m, int p) {
    if (k < 0 || k >= static_cast<int>(SpeciesTable.size()) || p < 0 || p >= static_cast<int>(s_Curve.X.size()))
        return;
    TSpeciesRec& sp = SpeciesTable[k];
    const TSpeciesPlot point{s_Curve.X[p], s_Curve.Y[p]};
    // The fixed end is brought onto the shown curve from its minutes: its index may stem from another run.
    if (m == 0) {
        sp.Start = point;
        sp.StartIndex = p;
        sp.FinishIndex = LastIndexAtOrBelow(s_Curve.X, sp.Finish.X);
    } else {
        sp.Finish = point;
        sp.FinishIndex = p;
        sp.StartIndex = LastIndexAtOrBelow(s_Curve.X, sp.Start.X);
    }
    if (QCPGraph* series = WindowSeries(k))
        SetWindowPoints(series, sp);
    {
        const QSignalBlocker block(s_Grid);
        SetCellText(s_Grid, k + 1, m + 3, FixedText(point.X));
    }
    EvaluateStandardPeak(k, sp.StartIndex, sp.FinishIndex);
    MarkCalibrationStale();
    SetModified(true);
    s_Graph->replot(QCustomPlot::rpQueuedReplot);
}

// Only finished species rows (1 to _sp) can be edited: the name in column 2, the concentration in
// column 10 and the baseline in column 11.
bool TMain::s_GridCanEditCell(int Row, int Column) const {
    return Row >= 1 && Row <= _sp && (Column == 2 || Column == 10 || Column == 11);
}

bool TMain::s_GridEditingDone(int Row, int Column, const QString& Text) {
    if (!s_GridCanEditCell(Row, Column))
        return false;
    const int k = Row - 1;
    TSpeciesRec& sp = SpeciesTable[k];
    if (Column == 2) {
        const QString old = sp.Name;
        sp.Name = Text;
        // The choice list and every choice naming the species follow the new name; nothing is re-evaluated.
        if (k + 3 < s_BaselineChoices.size())
            s_BaselineChoices[k + 3] = Text;
        // An empty old name is skipped, so species without a baseline type are not all renamed.
        for (int j = 0; j < _sp; ++j)
            if (SpeciesTable[j].BaselineType == old && !old.isEmpty()) {
                SpeciesTable[j].BaselineType = Text;
                ShowSpeciesRow(j);
            }
        ShowSpeciesRow(k);
    } else {
        // With no standard shown there is nowhere to store a concentration.
        if (_scurrent < 0 || k >= static_cast<int>(StandardTable[_scurrent].Species.size()))
            return false;
        double value = 0;
        // Empty text is dropped silently. The cell keeps the text as typed rather than a
        // reformatted number.
        if (Text.trimmed().isEmpty())
            return false;
        if (!TryTextToFloat(Text, value)) {
            ErrorBox(NotAFloatText(Text));
            return false;
        }
        StandardTable[_scurrent].Species[k].Conc = value;
        const QSignalBlocker block(s_Grid);
        SetCellText(s_Grid, Row, 10, Text);
    }
    MarkCalibrationStale();
    SetModified(true);
    return true;
}

void TMain::s_GridComboChange(int Row, const QString& Text) {
    if (!s_GridCanEditCell(Row, 11))
        return;
    const int k = Row - 1;
    // A species cannot take itself as baseline; choosing its own name falls back to the first
    // choice.
    SpeciesTable[k].BaselineType = Text == SpeciesTable[k].Name ? s_BaselineChoices.first() : Text;
    ShowSpeciesRow(k);
    EvaluateStandardPeak(k, SpeciesTable[k].StartIndex, SpeciesTable[k].FinishIndex);
    // Every finished species is evaluated again, since any of them may use species k as its
    // baseline.
    for (int j = 0; j < _sp; ++j)
        EvaluateStandardPeak(j, SpeciesTable[j].StartIndex, SpeciesTable[j].FinishIndex);
    MarkCalibrationStale();
    SetModified(true);
}

// Visibility is flipped from the series' own state, not set from Included.
void TMain::s_GridCheckBoxClick(int Row) {
    const int k = Row - 1;
    if (k < 0 || k >= _sp)
        return;
    TSpeciesRec& sp = SpeciesTable[k];
    sp.Included = !sp.Included;
    if (QCPGraph* series = WindowSeries(k))
        series->setVisible(!series->visible());
    ShowSpeciesRow(k);
    MarkCalibrationStale();
    // The calibration tab is refreshed at once, since inclusion changes which species it shows.
    RefreshCalibrationTab();
    SetModified(true);
    s_Graph->replot(QCustomPlot::rpQueuedReplot);
}

// One concentration goes to every started species on the shown standard, including one still in
// progress. Each cell shows the text as typed.
void TMain::s_ConcApplyClick() {
    if (_scurrent < 0)
        return;
    const QString text = s_EdConcentration->text();
    if (text.isEmpty())
        return;
    double value = 0;
    if (!TryTextToFloat(text, value)) {
        ErrorBox(NotAFloatText(text));
        return;
    }
    const QSignalBlocker block(s_Grid);
    for (int k = 0; k < static_cast<int>(SpeciesTable.size()); ++k) {
        if (!SpeciesTable[k].Started || k >= static_cast<int>(StandardTable[_scurrent].Species.size()))
            continue;
        StandardTable[_scurrent].Species[k].Conc = value;
        SetCellText(s_Grid, k + 1, 10, text);
    }
    MarkCalibrationStale();
    SetModified(true);
}

void TMain::s_PopPointPopup() {
    const int r = s_Grid->currentRow();
    const int series = s_Graph->graphCount() - FirstWindowSeries;
    // The actions are enabled only for a row that has a window series, the in-progress species
    // included.
    const bool enable = s_Graph->graphCount() > FirstWindowSeries && r >= 1 && r - 1 < series;
    s_DeleteSpecies->setEnabled(enable);
    s_ChangeColour->setEnabled(enable);
}

// d runs from 0 to _sp. Row _sp can be deleted only while it holds the species in progress. No
// other species can be deleted until that one is finished or removed.
void TMain::s_DeleteSpeciesClick() {
    const int d = s_Grid->currentRow() - 1;
    if (d < 0 || d > _sp || d >= static_cast<int>(SpeciesTable.size()))
        return;
    const bool inProgress = _sppair == 1 && _sp < static_cast<int>(SpeciesTable.size()) && SpeciesTable[_sp].Started &&
                            !SpeciesTable[_sp].Finished;
    if (d == _sp && !inProgress)
        return;
    if (d != _sp && inProgress) {
        ErrorBox(QStringLiteral("You must first complete or remove Species: \"%1\"").arg(SpeciesTable[_sp].Name));
        return;
    }
    // Only a finished species has its name in the choice list at d + 3.
    if (d < _sp && d + 3 < s_BaselineChoices.size())
        s_BaselineChoices.removeAt(d + 3);
    if (QCPGraph* series = WindowSeries(d))
        s_Graph->removeGraph(series);
    DeleteSpeciesEntries(*this, d);
    // Later window series take their new numbers; the grid rows move up with them.
    for (int i = FirstWindowSeries; i < s_Graph->graphCount(); ++i) {
        const int tag = s_Graph->graph(i)->property("Tag").toInt();
        if (tag > d)
            s_Graph->graph(i)->setProperty("Tag", tag - 1);
    }
    // Rows below d move up one by cloning the row below, and the last used row is cleared. With
    // _sp = 3 and nothing in progress, deleting d = 1 copies row 3 into row 2, clears row 3, and
    // leaves _sp at 2.
    const int lastRow = inProgress ? _sp + 1 : _sp;
    {
        const QSignalBlocker block(s_Grid);
        for (int row = d + 1; row < lastRow; ++row)
            for (int c = 0; c < s_Grid->columnCount(); ++c) {
                const QTableWidgetItem* below = s_Grid->item(row + 1, c);
                if (below)
                    s_Grid->setItem(row, c, below->clone());
                else
                    delete s_Grid->takeItem(row, c);
            }
        ClearRow(s_Grid, lastRow);
    }
    if (_sp < static_cast<int>(SpeciesTable.size())) {
        SpeciesTable[_sp].Started = false;
        SpeciesTable[_sp].Finished = false;
    }
    // A species in progress was never counted in _sp, so _sp drops only when a finished one goes.
    // Resetting _sppair ends any pair under way.
    if (!inProgress)
        _sp -= 1;
    _spcurrent = -1;
    _sppair = 0;
    MarkCalibrationStale();
    SetModified(true);
    s_Graph->replot(QCustomPlot::rpQueuedReplot);
}

void TMain::s_ChangeColourClick() {
    const int k = s_Grid->currentRow() - 1;
    // The species in progress can be recoloured too, as long as it is started.
    if (k < 0 || k > _sp || k >= static_cast<int>(SpeciesTable.size()) || !SpeciesTable[k].Started)
        return;
    QColor colour = ColorOf(SpeciesTable[k].Color);
    // A cancelled pick leaves the species unchanged. A colour change alone does not mark the
    // calibration stale.
    if (!ColourPicker(colour))
        return;
    SpeciesTable[k].Color = ColorValue(colour);
    if (QCPGraph* series = WindowSeries(k)) {
        series->setPen(QPen(colour));
        series->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, colour, 4));
    }
    ShowSpeciesRow(k);
    SetModified(true);
    s_Graph->replot(QCustomPlot::rpQueuedReplot);
}

// The counters are reset last, because the row loops above still read _sp and _sppair. The choice
// list goes back to its fixed entries, and the calibration tab is cleared.
void TMain::ClearSpecies() {
    for (TSpeciesRec& s : SpeciesTable) {
        s.Started = false;
        s.Finished = false;
    }
    while (s_Graph->graphCount() > FirstWindowSeries)
        s_Graph->removeGraph(s_Graph->graphCount() - 1);
    {
        const QSignalBlocker block(s_Grid);
        for (int row = 1; row <= _sp + _sppair; ++row)
            ClearRow(s_Grid, row);
        for (int row = 1; row <= _sp; ++row)
            ClearRow(a_Grid, row);
    }
    RemoveAreaSeries();
    s_BaselineChoices = FixedBaselineChoices();
    ClearCalibrationTab();
    s_TBtnPoints->setEnabled(false);
    _sp = 0;
    _spcurrent = -1;
    _sppair = 0;
    s_Graph->replot(QCustomPlot::rpQueuedReplot);
}
