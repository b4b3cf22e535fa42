// Species on the standards tab: defined by two clicks on the smoothed curve, their window ends dragged along
// the curve, named, given concentrations and baseline choices in the species grid, deleted and recoloured. Each
// is an edit of the project; the grid and the window series show the species and the shown standard's results.

#include "TMain.h"

#include "TGuarded.h"

#include "NumberText.h"
#include "ProblemTexts.h"
#include "ProjectCharts.h"
#include "ResultGrids.h"
#include "ResultTables.h"
#include "SpeciesColour.h"
#include "TChartZoom.h"
#include "TDialogs.h"
#include "TUserLocale.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <qcustomplot.h>

std::function<bool(QColor&)> TMain::ColourPicker = [](QColor& Colour) {
    const QColor c = QColorDialog::getColor(Colour);
    if (!c.isValid())
        return false;
    Colour = c;
    return true;
};

namespace {

// How close (pixels) a press must come to a window end to take it.
constexpr double GripPixels = 8;

// The baseline choice editor, which knows whether a choice was picked at all (an editor closed without a pick
// changes nothing) and whether it comes from its open list: the list is hidden just before the pick is reported.
class TChoiceBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    bool Picked() const { return FPicked; }
    void SetPicked() { FPicked = true; }
    bool FromList() const { return FListOpen; }
    void showPopup() override {
        FListOpen = true;
        QComboBox::showPopup();
    }
    void hidePopup() override {
        QComboBox::hidePopup();
        QTimer::singleShot(0, this, [this] { FListOpen = view()->isVisible(); });
    }

private:
    bool FPicked = false;
    bool FListOpen = false;
};

// The editors of the species grid: plain text for names, a number for concentrations (checked when the edit
// ends, so that a half-typed "-" raises nothing), the baseline choice list.
class TSpeciesGridDelegate : public QStyledItemDelegate {
public:
    explicit TSpeciesGridDelegate(TMain* Main) : QStyledItemDelegate(Main->StandardsView->Grid), FMain(Main) {}

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                          const QModelIndex& Index) const override {
        if (!FMain->s_GridCanEditCell(Index.row(), Index.column()))
            return nullptr;
        if (Index.column() == 11) {
            auto* combo = new TChoiceBox(Parent);
            combo->addItems(FMain->Project().BaselineChoices());
            // A choice picked is the edit: it is taken at the pick. Picked from the open list it also ends the
            // edit; stepped through with the arrow keys the editor stays for the next step.
            auto* self = const_cast<TSpeciesGridDelegate*>(this);
            connect(combo, &QComboBox::activated, self, [self, combo] {
                combo->SetPicked();
                emit self->commitData(combo);
                if (combo->FromList())
                    emit self->closeEditor(combo, QAbstractItemDelegate::NoHint);
            });
            return combo;
        }
        QWidget* editor = QStyledItemDelegate::createEditor(Parent, Option, Index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor); edit && Index.column() == 10) {
            // Checked while typed: only what can still become a number in the user's locale is taken.
            auto* validator = new QDoubleValidator(edit);
            validator->setLocale(UserLocale());
            validator->setNotation(QDoubleValidator::StandardNotation);
            edit->setValidator(validator);
        }
        return editor;
    }
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(Editor)) {
            // A text the list does not hold (from a file) is shown as it stands, with no entry chosen.
            const QString text = Index.data().toString();
            combo->setPlaceholderText(text);
            combo->setCurrentIndex(combo->findText(text));
            return;
        }
        QStyledItemDelegate::setEditorData(Editor, Index);
    }
    void setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const override {
        if (auto* combo = dynamic_cast<TChoiceBox*>(Editor)) {
            if (combo->Picked())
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

void TMain::WireSpecies() {
    StandardsView->Grid->setItemDelegate(new TSpeciesGridDelegate(this));
    // As in a spreadsheet, typing onto a chosen cell begins its edit with what is typed.
    StandardsView->Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                         QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    StandardsView->Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    connect(StandardsView->Grid, &QTableWidget::cellClicked, this, [this](int Row, int Column) {
        if (Column == 1 && Row >= 1 && Row <= FProject._sp)
            RunCommand([&] { s_GridCheckBoxClick(Row); });
    });
    connect(StandardsView->Grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& Pos) {
        RunCommand([&] {
            s_PopPointPopup();
            s_PopPoint->popup(StandardsView->Grid->viewport()->mapToGlobal(Pos));
        });
    });
    connect(s_PopPoint, &QMenu::aboutToShow, this, [this] { RunCommand([this] { s_PopPointPopup(); }); });
    connect(s_DeleteSpecies, &QAction::triggered, this, [this] { RunCommand([this] { s_DeleteSpeciesClick(); }); });
    connect(s_ChangeColour, &QAction::triggered, this, [this] { RunCommand([this] { s_ChangeColourClick(); }); });
    connect(StandardsView->ConcApply, &QPushButton::clicked, this,
            [this] { RunCommand([this] { s_ConcApplyClick(); }); });
    StandardsView->Graph->installEventFilter(this);
    StandardsView->Grid->installEventFilter(this);
}

// Space on an include box that has the keyboard focus toggles it, as a click does.
bool TMain::GridKeyPress(const QKeyEvent* Event) {
    QTableWidget* grid = StandardsView->Grid;
    if (Event->key() != Qt::Key_Space || Event->modifiers() != Qt::NoModifier || grid->currentColumn() != 1)
        return false;
    const int row = grid->currentRow();
    if (row >= 1 && row <= FProject._sp)
        RunCommand([&] { s_GridCheckBoxClick(row); });
    return true;
}

// A press near a window end takes it; moving drags it along the curve; the release lets it go. A press and
// release without moving between is a click: on the curve it places a species point. A press elsewhere that
// moves draws the chart's zoom rectangle, which a click cancels.
bool TMain::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched == StandardsView->Grid && Event->type() == QEvent::KeyPress)
        return GridKeyPress(static_cast<QKeyEvent*>(Event));
    if (Watched != StandardsView->Graph)
        return QMainWindow::eventFilter(Watched, Event);
    QCustomPlot* graph = StandardsView->Graph;
    if (Event->type() == QEvent::MouseButtonPress) {
        const auto* e = static_cast<QMouseEvent*>(Event);
        if (e->button() != Qt::LeftButton)
            return false;
        const QPointF at = e->position();
        FPressAt = at;
        FPressMoved = false;
        double best = GripPixels;
        for (int k = 0; k < FProject._sp + FProject._sppair && k < static_cast<int>(FProject.SpeciesTable.size());
             ++k) {
            const QCPGraph* series = WindowSeries(k);
            if (!series || !series->visible())
                continue;
            const TSpeciesRec& sp = FProject.SpeciesTable[k];
            const TSpeciesPlot ends[2] = {sp.Start, sp.Finish};
            for (int m = 0; m < (sp.Finished ? 2 : 1); ++m) {
                const QPointF p(graph->xAxis->coordToPixel(ends[m].X), graph->yAxis->coordToPixel(ends[m].Y));
                const double d = std::hypot(p.x() - at.x(), p.y() - at.y());
                if (d < best) {
                    best = d;
                    FDragSpecies = k;
                    FDragEnd = m;
                }
            }
        }
        if (FDragSpecies >= 0) {
            graph->setCursor(Qt::PointingHandCursor);
            return true;
        }
        return false;
    }
    if (Event->type() == QEvent::MouseMove) {
        const auto* e = static_cast<QMouseEvent*>(Event);
        if (!IsClick(FPressAt, e->position()))
            FPressMoved = true;
        if (FDragSpecies < 0)
            return false;
        if (FPressMoved) {
            const int p = NearestReadingPoint(graph->xAxis->pixelToCoord(e->position().x()));
            if (p >= 0)
                RunCommand([&] { DragPointMoved(FDragSpecies, FDragEnd, p); });
        }
        return true;
    }
    if (Event->type() == QEvent::MouseButtonRelease) {
        const auto* e = static_cast<QMouseEvent*>(Event);
        if (e->button() != Qt::LeftButton)
            return false;
        const bool click = !FPressMoved && IsClick(FPressAt, e->position());
        const bool dragging = FDragSpecies >= 0;
        if (dragging) {
            FDragSpecies = -1;
            FDragEnd = -1;
            graph->setCursor(Qt::CrossCursor);
            // What the drag came to (a window that ends before it starts) is said once it is let go.
            RunCommand([this] { ShowProblems(); });
        }
        if (click) {
            const int v = StandardsView->ReadingPointAt(FPressAt);
            if (v >= 0)
                RunCommand([&] { s_ReadingClick(v); });
        }
        // A release that ends no drag of a window end goes on to the chart, which ends its zoom rectangle.
        return dragging;
    }
    return false;
}

int TMain::NearestReadingPoint(double X) const {
    const std::vector<double>& xs = FProject.ShownCurve(rkStandards).X;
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

// The species rows of the grid and the species' window series on the chart, from the project: names, include
// boxes and baseline choices, the shown standard's concentrations and results, the windows at their minutes.
void TMain::ShowSpecies() {
    TProject& p = FProject;
    // The shown standard's numbers follow the species as they stand.
    p.UpdateStandard(p._scurrent);
    ShowResultTable(StandardsView->Grid, StandardResults(p, p._scurrent), 1);
    MarkReversedWindows();
    ShowWindowSeries(*StandardsView->Graph, p, p.ShownCurve(rkStandards));
    StandardsView->TBtnPoints->setEnabled(p._sp > 0 || p.SpeciesInProgress());
}

// A species whose window ends before it starts is left out of the results: its name is marked as a run left out
// is in the run lists, with why at hand.
void TMain::MarkReversedWindows() {
    const int rows = std::min<int>(FProject._sp, static_cast<int>(FProject.SpeciesTable.size()));
    for (int k = 0; k < rows && k + 1 < StandardsView->Grid->rowCount(); ++k) {
        const TSpeciesRec& sp = FProject.SpeciesTable[k];
        QTableWidgetItem* name = StandardsView->Grid->item(k + 1, 2);
        if (!name || !sp.WindowReversed())
            continue;
        TChromatogramTabView::MarkLeftOut(name, ReversedWindowText(sp.Name));
    }
}

void TMain::s_ReadingClick(int v) {
    FProject.AddSpeciesPoint(v);
}

void TMain::DragPointMoved(int k, int m, int p) {
    FProject.MoveWindowEnd(k, m, p);
}

bool TMain::s_GridCanEditCell(int Row, int Column) const {
    // A concentration is stored into the standard shown: none while no usable standard is shown.
    if (Column == 10 && !FProject.ShownUsable(rkStandards))
        return false;
    return Row >= 1 && Row <= FProject._sp && (Column == 2 || Column == 10 || Column == 11);
}

bool TMain::s_GridEditingDone(int Row, int Column, const QString& Text) {
    if (!s_GridCanEditCell(Row, Column))
        return false;
    const int k = Row - 1;
    if (Column == 2) {
        FProject.RenameSpecies(k, Text);
        return true;
    }
    if (Text.trimmed().isEmpty())
        return false;
    double value = 0;
    if (!TryTextToFloat(Text, value)) {
        ErrorBox(NotAFloatText(Text));
        return false;
    }
    return FProject.SetConcentration(k, value);
}

void TMain::s_GridComboChange(int Row, const QString& Text) {
    if (s_GridCanEditCell(Row, 11))
        FProject.SetBaselineType(Row - 1, Text);
}

void TMain::s_GridCheckBoxClick(int Row) {
    const int k = Row - 1;
    if (k < 0 || k >= FProject._sp)
        return;
    // The calibration tab lists the included species once it is shown again.
    FProject.SetIncluded(k, !FProject.SpeciesTable[k].Included);
}

void TMain::s_ConcApplyClick() {
    if (!FProject.ShownUsable(rkStandards))
        return;
    const QString text = StandardsView->EdConcentration->text();
    if (text.isEmpty())
        return;
    double value = 0;
    if (!TryTextToFloat(text, value)) {
        ErrorBox(NotAFloatText(text));
        return;
    }
    FProject.ApplyConcentrationToAll(value);
}

void TMain::s_PopPointPopup() {
    const int r = StandardsView->Grid->currentRow();
    const int series = StandardsView->Graph->graphCount() - FirstSpeciesSeries;
    const bool enable = StandardsView->Graph->graphCount() > FirstSpeciesSeries && r >= 1 && r - 1 < series;
    s_DeleteSpecies->setEnabled(enable);
    s_ChangeColour->setEnabled(enable);
}

void TMain::s_DeleteSpeciesClick() {
    FProject.DeleteSpecies(StandardsView->Grid->currentRow() - 1);
}

void TMain::s_ChangeColourClick() {
    const int k = StandardsView->Grid->currentRow() - 1;
    if (k < 0 || k > FProject._sp || k >= static_cast<int>(FProject.SpeciesTable.size()) ||
        !FProject.SpeciesTable[k].Started)
        return;
    QColor colour = ColorOf(FProject.SpeciesTable[k].Color);
    if (ColourPicker(colour))
        FProject.SetColour(k, ColorValue(colour));
}
