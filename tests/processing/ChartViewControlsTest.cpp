/*
 * Drives TChartViewControls through a small QCustomPlot with simulated clicks and keys, checking
 * the controls' own state, the axis limits it reports and the plot's axis range. The fixture
 * builds a tab with the plot, its series and the controls, fills the visible series and rescales.
 * Tests that expect messages hold a TScopedScriptedDialogs, and read its recorded texts and dialog
 * types. Together they cover edit rounding, the starting state, the automatic boxes, Enter and
 * Apply validation, non-numeric input, zooming and an empty series.
 */
#include "TChartViewControls.h"

#include "TDialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

// A standards tab in miniature: a chart with a hidden raw series and the smoothed series, and the controls.
struct TChartFixture {
    // Parent of the plot and of every control, so findChild can locate the prefixed widgets and
    // destroying the fixture deletes them.
    QWidget Tab;
    QCustomPlot* Graph = new QCustomPlot(&Tab);
    // Members initialise in declaration order, so Graph exists before Raw, Reading and View use
    // it.
    QCPGraph* Raw = Graph->addGraph();
    QCPGraph* Reading = Graph->addGraph();
    // The "s_" prefix starts every object name the tests look up, such as "s_ChkXMin" and
    // "s_EdXMin".
    TChartViewControls View{Graph, TChartViewControls::CreateWidgets(QStringLiteral("s_"), &Tab, true), &Tab};

    TChartFixture() {
        Raw->setVisible(false);
        // The controls are handed their series before any data or rescale, so they track the
        // series that is actually filled.
        View.SetReading(Reading);
        // 0 to 9.996 minutes, signal from -2 to 48.
        for (int i = 0; i <= 2499; ++i)
            Reading->addData(i * 0.004, (i % 500) / 10.0 - 2.0);
        // Fits the axes to the data, giving a bottom axis of 0 to 9.996 and a left axis of -2 to
        // 47.9.
        View.Rescale();
    }

    // The user takes an end over and types a new value, as at the keyboard.
    void Type(TChartViewControls::TAxisEnd End, const QString& Text) {
        // Edits are disabled while their box is ticked, so a ticked box is cleared by a click
        // before typing.
        QCheckBox* box = View.AutoBox(End);
        if (box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton);
        QLineEdit* edit = View.Edit(End);
        // Selecting the text first makes the typed keys replace the old value instead of appending
        // to it.
        edit->selectAll();
        QTest::keyClicks(edit, Text);
    }
    void Enter(TChartViewControls::TAxisEnd End) { QTest::keyClick(View.Edit(End), Qt::Key_Return); }
};

using E = TChartViewControls;

} // namespace

TEST(ChartViewControlsTest, EditTextIsRoundedToHundredthsHalvesToEven) {
    const struct {
        double Value;
        const char* Text;
    } cases[] = {{9.996, "10"},
                 {12.35, "12.35"},
                 {3, "3"},
                 {0.125, "0.12"},
                 {0.375, "0.38"},
                 {-0.004, "0"},
                 {1234.5678, "1234.57"},
                 {-7.126, "-7.13"},
                 // The stored value, not its product with 100, decides: each of these lies just off the half.
                 {1.115, "1.11"},
                 {2.675, "2.67"},
                 {1508.345, "1508.35"},
                 {122.695, "122.69"},
                 {-2.675, "-2.67"},
                 {0.005, "0.01"},
                 {0.015, "0.01"}};
    for (const auto& c : cases)
        EXPECT_EQ(AxisEditText(c.Value), QString::fromLatin1(c.Text)) << c.Value;
}

// Each edit starts as a disabled "0" and each Apply button starts disabled, even though the axis
// limits already follow the data.
TEST(ChartViewControlsTest, ControlsCarryTheTabPrefixAndStartAutomatic) {
    TChartFixture f;
    for (const char* name : {"s_ChkXMin", "s_ChkXMax", "s_ChkYMin", "s_ChkYMax"}) {
        auto* box = f.Tab.findChild<QCheckBox*>(QLatin1String(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_TRUE(box->isChecked()) << name;
    }
    for (const char* name : {"s_EdXMin", "s_EdXMax", "s_EdYMin", "s_EdYMax"}) {
        auto* edit = f.Tab.findChild<QLineEdit*>(QLatin1String(name));
        ASSERT_NE(edit, nullptr) << name;
        EXPECT_EQ(edit->text(), QStringLiteral("0")) << name;
        EXPECT_FALSE(edit->isEnabled()) << name;
    }
    for (const char* name : {"s_XApply", "s_YApply"})
        EXPECT_FALSE(f.Tab.findChild<QPushButton*>(QLatin1String(name))->isEnabled()) << name;
    EXPECT_NE(f.Tab.findChild<QToolButton*>(QStringLiteral("s_TBtnZoomIn")), nullptr);
    EXPECT_NE(f.Tab.findChild<QToolButton*>(QStringLiteral("s_TBtnZoomOut")), nullptr);
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Maximum, 9.996);
    EXPECT_DOUBLE_EQ(f.View.LeftAxis().Minimum, -2.0);
}

// Clearing a box keeps the current limit on both the controls and the plot; ticking it again fills
// the edit with the series extreme, rounded, so 9.996 shows as "10".
TEST(ChartViewControlsTest, AutoBoxShowsTheSeriesExtremeAndClearingKeepsTheAxis) {
    TChartFixture f;
    QCheckBox* box = f.View.AutoBox(E::aeXMax);
    QTest::mouseClick(box, Qt::LeftButton); // cleared
    EXPECT_TRUE(f.View.Edit(E::aeXMax)->isEnabled());
    EXPECT_FALSE(f.View.BottomAxis().AutomaticMaximum);
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Maximum, 9.996);
    EXPECT_DOUBLE_EQ(f.Graph->xAxis->range().upper, 9.996);

    QTest::mouseClick(box, Qt::LeftButton); // ticked
    EXPECT_EQ(f.View.Edit(E::aeXMax)->text(), QStringLiteral("10"));
    EXPECT_FALSE(f.View.Edit(E::aeXMax)->isEnabled());
    EXPECT_TRUE(f.View.BottomAxis().AutomaticMaximum);

    QTest::mouseClick(f.View.AutoBox(E::aeYMin), Qt::LeftButton);
    QTest::mouseClick(f.View.AutoBox(E::aeYMin), Qt::LeftButton);
    EXPECT_EQ(f.View.Edit(E::aeYMin)->text(), QStringLiteral("-2"));
}

// Enter checks the typed end against the other end: a refusal raises a warning and puts back the
// earlier text, an equal value is accepted, and a Tab key commits nothing.
TEST(ChartViewControlsTest, EnterSetsAnEndInOrderAndRefusesOneOutOfOrder) {
    TChartFixture f;
    TScopedScriptedDialogs dialogs;
    f.Type(E::aeXMax, QStringLiteral("5"));
    f.Enter(E::aeXMax);
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Maximum, 5.0);
    EXPECT_DOUBLE_EQ(f.Graph->xAxis->range().upper, 5.0);
    EXPECT_TRUE(dialogs.Script.Texts().isEmpty());

    // Below the minimum (0): refused, the edit goes back to what it held before the typing.
    f.Type(E::aeXMax, QStringLiteral("-1"));
    f.Enter(E::aeXMax);
    EXPECT_EQ(dialogs.Script.Texts(),
              QStringList{QStringLiteral("Maximum must be greater than or equal to the minimum")});
    EXPECT_EQ(dialogs.Script.Records.back().Message.DlgType, mtWarning);
    EXPECT_EQ(f.View.Edit(E::aeXMax)->text(), QStringLiteral("5"));
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Maximum, 5.0);

    dialogs.Script.Clear();
    // The maximum is now 5, so a minimum of 6 is refused and the minimum stays 0.
    f.Type(E::aeXMin, QStringLiteral("6"));
    f.Enter(E::aeXMin);
    EXPECT_EQ(dialogs.Script.Texts(), QStringList{QStringLiteral("Minimum must be less than or equal to the maximum")});
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Minimum, 0.0);

    // Equal to the other end: an axis of zero span is accepted.
    dialogs.Script.Clear();
    f.Type(E::aeXMin, QStringLiteral("5"));
    f.Enter(E::aeXMin);
    EXPECT_TRUE(dialogs.Script.Texts().isEmpty());
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Minimum, 5.0);

    // Other keys do nothing.
    f.Type(E::aeXMin, QStringLiteral("1"));
    QTest::keyClick(f.View.Edit(E::aeXMin), Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Minimum, 5.0);
}

// Apply reads the maximum before the minimum and compares each against the limits as they stand at
// that moment. Every refusal adds a line ending in "\r", and one dialog carries them all.
TEST(ChartViewControlsTest, ApplyTakesTheMaximumFirstAndShowsOneWarningForBothEnds) {
    TChartFixture f;
    TScopedScriptedDialogs dialogs;
    // Apply buttons start disabled, so they are enabled first or the click would do nothing.
    f.View.SetApplyEnabled(true);
    // Axis at -2..47.9. New maximum -5 is below the minimum; new minimum -10 is below both.
    f.Type(E::aeYMax, QStringLiteral("-5"));
    f.Type(E::aeYMin, QStringLiteral("-10"));
    QTest::mouseClick(f.View.YApply(), Qt::LeftButton);
    EXPECT_EQ(dialogs.Script.Texts(),
              QStringList{QStringLiteral("Maximum must be greater than or equal to the minimum\r")});
    EXPECT_DOUBLE_EQ(f.View.LeftAxis().Maximum, 47.9);
    EXPECT_DOUBLE_EQ(f.View.LeftAxis().Minimum, -10.0);
    EXPECT_EQ(f.View.Edit(E::aeYMax)->text(), QStringLiteral("0"));

    dialogs.Script.Clear();
    // Now -20 is below the minimum of -10 and 100 is above the maximum of 47.9, so both are
    // refused in one message.
    f.Type(E::aeYMax, QStringLiteral("-20"));
    f.Type(E::aeYMin, QStringLiteral("100"));
    QTest::mouseClick(f.View.YApply(), Qt::LeftButton);
    EXPECT_EQ(dialogs.Script.Texts(),
              QStringList{QStringLiteral("Maximum must be greater than or equal to the minimum\r"
                                         "Minimum must be less than or equal to the maximum\r")});
    EXPECT_DOUBLE_EQ(f.View.LeftAxis().Minimum, -10.0);
    EXPECT_DOUBLE_EQ(f.View.LeftAxis().Maximum, 47.9);
}

// Type clears only the minimum's box, so the maximum's "10" is applied while that end stays
// automatic and the axis keeps the data's 9.996.
TEST(ChartViewControlsTest, ApplyKeepsAnAutomaticEndWithTheData) {
    TChartFixture f;
    TScopedScriptedDialogs dialogs;
    // As after a load: the ticked boxes' edits show the curve's extremes. Only the minimum is taken over; the
    // maximum edit's 10 is applied too, yet its end stays automatic and goes back to the data.
    f.View.ShowExtremesOfTickedBoxes();
    EXPECT_EQ(f.View.Edit(E::aeXMax)->text(), QStringLiteral("10"));
    f.Type(E::aeXMin, QStringLiteral("1"));
    f.View.XApplyClick();
    EXPECT_TRUE(dialogs.Script.Texts().isEmpty());
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Minimum, 1.0);
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Maximum, 9.996);
}

// Enter reports the bad maximum once; Apply reports it again and stops before reading the minimum,
// so there are two identical error-type messages and neither end changes.
TEST(ChartViewControlsTest, TextThatIsNotANumberChangesNothing) {
    TChartFixture f;
    TScopedScriptedDialogs dialogs;
    f.Type(E::aeXMax, QStringLiteral("abc"));
    f.Enter(E::aeXMax);
    f.Type(E::aeXMin, QStringLiteral("4"));
    f.View.XApplyClick(); // the maximum fails first: the minimum is not read
    EXPECT_EQ(dialogs.Script.Texts(), (QStringList{QStringLiteral("'abc' is not a valid floating point value"),
                                                   QStringLiteral("'abc' is not a valid floating point value")}));
    EXPECT_EQ(dialogs.Script.Records.back().Message.DlgType, mtError);
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Maximum, 9.996);
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Minimum, 0.0);
}

// Two zoom-ins narrow the X span each time and keep the Y centre fixed to within 1e-9; a single
// zoom-out restores every limit from before the first zoom.
TEST(ChartViewControlsTest, ZoomOutAfterTwoZoomInsRestoresTheViewInOneStep) {
    TChartFixture f;
    const TAxisLimits x = f.View.BottomAxis();
    const TAxisLimits y = f.View.LeftAxis();
    QTest::mouseClick(f.View.ZoomInButton(), Qt::LeftButton);
    const double span1 = f.View.BottomAxis().Maximum - f.View.BottomAxis().Minimum;
    EXPECT_LT(span1, x.Maximum - x.Minimum);
    QTest::mouseClick(f.View.ZoomInButton(), Qt::LeftButton);
    EXPECT_LT(f.View.BottomAxis().Maximum - f.View.BottomAxis().Minimum, span1);
    EXPECT_NEAR((f.View.LeftAxis().Minimum + f.View.LeftAxis().Maximum) / 2, (y.Minimum + y.Maximum) / 2, 1e-9);
    EXPECT_TRUE(f.View.Zoomed());

    QTest::mouseClick(f.View.ZoomOutButton(), Qt::LeftButton);
    EXPECT_FALSE(f.View.Zoomed());
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Minimum, x.Minimum);
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Maximum, x.Maximum);
    EXPECT_DOUBLE_EQ(f.View.LeftAxis().Minimum, y.Minimum);
    EXPECT_DOUBLE_EQ(f.View.LeftAxis().Maximum, y.Maximum);
    EXPECT_DOUBLE_EQ(f.Graph->xAxis->range().upper, x.Maximum);

    // Dragging or wheeling the chart is zooming too: the controls follow the axis and Zoom Out undoes it.
    f.Graph->xAxis->setRange(2.0, 3.0);
    EXPECT_TRUE(f.View.Zoomed());
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Minimum, 2.0);
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Maximum, 3.0);
    QTest::mouseClick(f.View.ZoomOutButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(f.View.BottomAxis().Minimum, x.Minimum);
    EXPECT_DOUBLE_EQ(f.Graph->xAxis->range().upper, x.Maximum);
}

// With no data points, the ticked boxes' edits show "0". This fixture passes false to
// CreateWidgets and uses the "a_" prefix.
TEST(ChartViewControlsTest, EmptySeriesShowsZero) {
    QWidget tab;
    auto* graph = new QCustomPlot(&tab);
    TChartViewControls view(graph, TChartViewControls::CreateWidgets(QStringLiteral("a_"), &tab, false), &tab);
    view.SetReading(graph->addGraph());
    view.ShowExtremesOfTickedBoxes();
    EXPECT_EQ(view.Edit(E::aeYMax)->text(), QStringLiteral("0"));
    // With the false flag the box has no tooltip.
    EXPECT_TRUE(view.AutoBox(E::aeXMin)->toolTip().isEmpty());
    EXPECT_EQ(view.Edit(E::aeXMin)->objectName(), QStringLiteral("a_EdXMin"));
}
