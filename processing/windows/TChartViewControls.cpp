#include "TChartViewControls.h"

#include "NumberText.h"
#include "TDialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

const QString MaximumOutOfOrder = QStringLiteral("Maximum must be greater than or equal to the minimum");
const QString MinimumOutOfOrder = QStringLiteral("Minimum must be less than or equal to the maximum");

// One step of the zoom-in button narrows each axis to 100/110 of its span about the centre of the view.
constexpr double ZoomPercent = 110.0;

struct TEndInfo {
    const char* Name; // without the prefix
    const char* Hint;
    int Axis;
    bool IsMax;
};

constexpr TEndInfo Ends[4] = {
    {"XMin", "X Axis Minimum automatically set", 0, false},
    {"XMax", "X Axis Maximum automatically set", 0, true},
    {"YMin", "Y Axis Minimum automatically set", 1, false},
    {"YMax", "Y Axis Maximum automatically set", 1, true},
};

bool& AutomaticFlag(TAxisLimits& Axis, bool IsMax) {
    return IsMax ? Axis.AutomaticMaximum : Axis.AutomaticMinimum;
}

// Reads an edit as a number; shows the conversion error and answers false when it is not one.
bool ReadEdit(const QLineEdit* Edit, double& Value) {
    if (TryTextToFloat(Edit->text(), Value))
        return true;
    ErrorBox(NotAFloatText(Edit->text()));
    return false;
}

} // namespace

QString AxisEditText(double Value) {
    return FloatToText(RoundToHundredths(Value));
}

TChartViewWidgets TChartViewControls::CreateWidgets(const QString& Prefix, QWidget* Parent, bool AutoBoxHints) {
    TChartViewWidgets w;
    w.Panel = new QWidget(Parent);
    w.Panel->setObjectName(Prefix + QStringLiteral("AxisPanel"));
    auto* row = new QHBoxLayout(w.Panel);
    row->setContentsMargins(0, 0, 0, 0);
    for (int axis : {1, 0}) {
        const QString letter = axis == 0 ? QStringLiteral("X") : QStringLiteral("Y");
        auto* group = new QGroupBox(letter + QStringLiteral(" Axis"), w.Panel);
        group->setObjectName(Prefix + QStringLiteral("Grp") + letter + QStringLiteral("Axis"));
        // Two rows (minimum, maximum) keep every control at its full size down to a 1024-pixel wide window.
        auto* grid = new QGridLayout(group);
        for (int end = 0; end < 4; ++end) {
            if (Ends[end].Axis != axis)
                continue;
            const int line = Ends[end].IsMax ? 1 : 0;
            auto* box = new QCheckBox(Ends[end].IsMax ? QStringLiteral("Auto Max") : QStringLiteral("Auto Min"), group);
            box->setObjectName(Prefix + QStringLiteral("Chk") + QLatin1String(Ends[end].Name));
            box->setChecked(true);
            if (AutoBoxHints)
                box->setToolTip(QLatin1String(Ends[end].Hint));
            box->setMinimumWidth(box->sizeHint().width());
            auto* edit = new QLineEdit(QStringLiteral("0"), group);
            edit->setObjectName(Prefix + QStringLiteral("Ed") + QLatin1String(Ends[end].Name));
            // Wide enough for a value like "-1234.56" at any window size.
            edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-00000.00")) + 12);
            edit->setEnabled(false);
            edit->setToolTip(QStringLiteral("Press Enter to submit changes"));
            grid->addWidget(box, line, 0);
            grid->addWidget(edit, line, 1);
            w.Auto[end] = box;
            w.Edit[end] = edit;
        }
        auto* apply = new QPushButton(QStringLiteral("Apply"), group);
        apply->setObjectName(Prefix + letter + QStringLiteral("Apply"));
        apply->setEnabled(false);
        grid->addWidget(apply, 0, 2, 2, 1);
        (axis == 0 ? w.XApply : w.YApply) = apply;
        row->addWidget(group);
    }
    row->addStretch();
    w.ZoomIn = new QToolButton(Parent);
    w.ZoomIn->setObjectName(Prefix + QStringLiteral("TBtnZoomIn"));
    w.ZoomIn->setText(QStringLiteral("Zoom In"));
    w.ZoomIn->setToolTip(QStringLiteral("Zoom in on the chromatogram"));
    w.ZoomOut = new QToolButton(Parent);
    w.ZoomOut->setObjectName(Prefix + QStringLiteral("TBtnZoomOut"));
    w.ZoomOut->setText(QStringLiteral("Zoom Out"));
    w.ZoomOut->setToolTip(QStringLiteral("Zoom out from the chromatogram"));
    return w;
}

TChartViewControls::TChartViewControls(QCustomPlot* Graph, const TChartViewWidgets& Widgets, QObject* Parent)
    : QObject(Parent), FGraph(Graph), FPanel(Widgets.Panel), FAuto(Widgets.Auto), FEdit(Widgets.Edit),
      FXApply(Widgets.XApply), FYApply(Widgets.YApply), FZoomIn(Widgets.ZoomIn), FZoomOut(Widgets.ZoomOut),
      FZoom(new TChartZoom(Graph, this, [this] {
          return TChartView{QCPRange(FAxis[0].Minimum, FAxis[0].Maximum), QCPRange(FAxis[1].Minimum, FAxis[1].Maximum)};
      })) {
    for (int end = 0; end < 4; ++end) {
        const auto which = static_cast<TAxisEnd>(end);
        connect(FAuto[end], &QCheckBox::clicked, this, [this, which] { AutoBoxClick(which); });
        FEdit[end]->installEventFilter(this);
    }
    connect(FXApply, &QPushButton::clicked, this, &TChartViewControls::XApplyClick);
    connect(FYApply, &QPushButton::clicked, this, &TChartViewControls::YApplyClick);
    connect(FZoomIn, &QToolButton::clicked, this, &TChartViewControls::TBtnZoomInClick);
    connect(FZoomOut, &QToolButton::clicked, this, &TChartViewControls::TBtnZoomOutClick);

    if (FGraph) {
        // A rectangle dragged or the wheel (FZoom's) moves the axes by themselves: the controls follow, and it
        // counts as zooming, which Zoom Out undoes.
        for (int a = 0; a < 2; ++a) {
            QCPAxis* axis = a == 0 ? FGraph->xAxis : FGraph->yAxis;
            connect(axis, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this, [this, a](const QCPRange& Range) {
                if (FPushing)
                    return;
                BeginZoom();
                FAxis[a].Minimum = Range.lower;
                FAxis[a].Maximum = Range.upper;
            });
        }
        FAxis[0].Minimum = FGraph->xAxis->range().lower;
        FAxis[0].Maximum = FGraph->xAxis->range().upper;
        FAxis[1].Minimum = FGraph->yAxis->range().lower;
        FAxis[1].Maximum = FGraph->yAxis->range().upper;
    }
}

void TChartViewControls::SetReading(QCPGraph* Reading) {
    FReading = Reading;
}

bool TChartViewControls::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::KeyPress) {
        for (int end = 0; end < 4; ++end) {
            if (Watched != FEdit[end])
                continue;
            const int key = static_cast<QKeyEvent*>(Event)->key();
            EditKeyDown(static_cast<TAxisEnd>(end), key == Qt::Key_Return || key == Qt::Key_Enter ? VK_RETURN : key);
        }
    }
    return QObject::eventFilter(Watched, Event);
}

double TChartViewControls::SeriesExtreme(TAxisEnd End) const {
    if (!FReading || FReading->data()->isEmpty())
        return 0.0;
    const auto data = FReading->data();
    if (End == aeXMin || End == aeXMax) {
        // The smoothed series is kept in ascending X.
        return End == aeXMin ? data->constBegin()->key : (data->constEnd() - 1)->key;
    }
    double lo = data->constBegin()->value;
    double hi = lo;
    for (auto it = data->constBegin(); it != data->constEnd(); ++it) {
        lo = std::min(lo, it->value);
        hi = std::max(hi, it->value);
    }
    return End == aeYMin ? lo : hi;
}

void TChartViewControls::ShowExtreme(TAxisEnd End) {
    FEdit[End]->setText(AxisEditText(SeriesExtreme(End)));
}

void TChartViewControls::AutoBoxClick(TAxisEnd End) {
    const TEndInfo& info = Ends[End];
    if (FAuto[End]->isChecked()) {
        AutomaticFlag(FAxis[info.Axis], info.IsMax) = true;
        ShowExtreme(End);
        FEdit[End]->setEnabled(false);
        Rescale();
    } else {
        // The axis keeps the value it shows now; the user takes that end over.
        FEdit[End]->setEnabled(true);
        AutomaticFlag(FAxis[info.Axis], info.IsMax) = false;
    }
}

void TChartViewControls::EditKeyDown(TAxisEnd End, int Key) {
    if (Key != VK_RETURN)
        return;
    double value = 0.0;
    if (!ReadEdit(FEdit[End], value))
        return;
    const TEndInfo& info = Ends[End];
    TAxisLimits& axis = FAxis[info.Axis];
    if (info.IsMax ? value >= axis.Minimum : value <= axis.Maximum) {
        (info.IsMax ? axis.Maximum : axis.Minimum) = value;
        PushToChart();
    } else {
        MessageDlg(info.IsMax ? MaximumOutOfOrder : MinimumOutOfOrder, mtWarning, mbOK);
        FEdit[End]->undo();
    }
}

void TChartViewControls::ApplyClick(int Axis) {
    const TAxisEnd maxEnd = Axis == 0 ? aeXMax : aeYMax;
    const TAxisEnd minEnd = Axis == 0 ? aeXMin : aeYMin;
    TAxisLimits& axis = FAxis[Axis];
    QString message;

    double value = 0.0;
    if (!ReadEdit(FEdit[maxEnd], value))
        return;
    if (value >= axis.Minimum) {
        axis.Maximum = value;
    } else {
        message = MaximumOutOfOrder + QLatin1Char('\r');
        FEdit[maxEnd]->undo();
    }
    // A failed conversion of the minimum keeps a maximum already taken and shows no warning.
    const bool minimumRead = ReadEdit(FEdit[minEnd], value);
    if (minimumRead) {
        if (value <= axis.Maximum) {
            axis.Minimum = value;
        } else {
            message += MinimumOutOfOrder + QLatin1Char('\r');
            FEdit[minEnd]->undo();
        }
    }
    // An end left in automatic mode goes back to the data.
    Rescale();
    if (minimumRead && !message.isEmpty())
        MessageDlg(message, mtWarning, mbOK);
}

bool TChartViewControls::AllAutomatic() const {
    return std::all_of(FAuto.begin(), FAuto.end(), [](const QCheckBox* Box) { return Box->isChecked(); });
}

void TChartViewControls::ShowExtremesOfTickedBoxes() {
    for (int end = 0; end < 4; ++end)
        if (FAuto[end]->isChecked())
            ShowExtreme(static_cast<TAxisEnd>(end));
}

void TChartViewControls::SetApplyEnabled(bool Value) {
    FXApply->setEnabled(Value);
    FYApply->setEnabled(Value);
}

void TChartViewControls::Rescale() {
    // While zoomed the view stays where the zoom put it; undoing the zoom rescales.
    if (FGraph && !Zoomed() && FReading && !FReading->data()->isEmpty()) {
        // The automatic ends show the smoothed curve end to end, as its Auto edits say. The species' series are
        // left out: they are drawn from the shown curve, and while another run is being shown they still hold
        // the heights of the one before.
        for (int end = 0; end < 4; ++end) {
            const TEndInfo& info = Ends[end];
            TAxisLimits& axis = FAxis[info.Axis];
            if (AutomaticFlag(axis, info.IsMax))
                (info.IsMax ? axis.Maximum : axis.Minimum) = SeriesExtreme(static_cast<TAxisEnd>(end));
        }
    }
    PushToChart();
}

void TChartViewControls::PushToChart() {
    if (!FGraph)
        return;
    for (int a = 0; a < 2; ++a) {
        double lo = std::min(FAxis[a].Minimum, FAxis[a].Maximum);
        double hi = std::max(FAxis[a].Minimum, FAxis[a].Maximum);
        // An axis of zero span is allowed; the plot needs some span to draw it.
        if (!QCPRange::validRange(lo, hi)) {
            const double pad = std::max(1e-9, std::abs(lo) * 1e-9);
            lo -= pad;
            hi += pad;
        }
        FPushing = true;
        (a == 0 ? FGraph->xAxis : FGraph->yAxis)->setRange(lo, hi);
        FPushing = false;
    }
    FGraph->replot(QCustomPlot::rpQueuedReplot);
}

void TChartViewControls::BeginZoom() {
    FZoom->BeginZoom();
}

void TChartViewControls::TBtnZoomInClick() {
    BeginZoom();
    for (TAxisLimits& axis : FAxis) {
        const double centre = (axis.Minimum + axis.Maximum) / 2.0;
        const double half = (axis.Maximum - axis.Minimum) / 2.0 * (100.0 / ZoomPercent);
        axis.Minimum = centre - half;
        axis.Maximum = centre + half;
    }
    PushToChart();
}

void TChartViewControls::TBtnZoomOutClick() {
    const std::optional<TChartView> before = FZoom->TakeUnzoomed();
    if (!before)
        return;
    // The values come back; a box ticked or cleared while zoomed keeps its new state.
    FAxis[0].Minimum = before->X.lower;
    FAxis[0].Maximum = before->X.upper;
    FAxis[1].Minimum = before->Y.lower;
    FAxis[1].Maximum = before->Y.upper;
    Rescale();
}
