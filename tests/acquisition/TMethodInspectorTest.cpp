// The method inspector's rows, their limits and their coupling to the method in force.

#include "TMethodInspector.h"
#include "TDialogs.h"
#include "TInspectorBar.h"
#include "TMethodStore.h"

#include <QDoubleSpinBox>
#include <QLocale>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh store, an inspector bound to it, and scripted dialogs that record any
// message instead of showing it.
class TMethodInspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The C locale makes texts such as "22.5" parse and display with a decimal point, whatever
        // the machine's locale is.
        QLocale::setDefault(QLocale::c());
        // The UP and LP rows are clamped against each other, 100 apart. LP 0 raises UP "50" to
        // 100, and UP 2500 lowers LP "2450" to 2400.
        Store.MthProperties.mpUPlimit = 2500;
        Store.MthProperties.mpLPlimit = 0;
    }
    // Restores the system locale so later tests run under it.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    TScopedScriptedDialogs Dialogs;
    TMethodStore Store;
    // Store is declared before Inspector, so it is built first and already exists when the
    // inspector takes it.
    TMethodInspector Inspector{Store};
};

} // namespace

// Out-of-range text is not refused. The row clamps or rounds it, shows the corrected text, and
// stores that value.
TEST_F(TMethodInspectorTest, EditorsCorrectTypedValuesToTheirLimits) {
    using M = TMethodProperties;
    struct TCase {
        int Item;
        const char* Typed;
        const char* Shown;
        // Reads the field that the case's row writes to.
        std::function<double(const M&)> Stored;
        double Expected;
    };
    const auto p1 = [](const M& m) { return m.mpPump1Speed; };
    const auto p2 = [](const M& m) { return m.mpPump2Speed; };
    const auto filter = [](const M& m) { return m.mpFilterFactor; };
    const auto primary = [](const M& m) { return m.mpPrimary; };
    const auto boost = [](const M& m) { return m.mpBoost; };
    const auto flow = [](const M& m) { return m.mpFlowrate; };
    const auto up = [](const M& m) { return m.mpUPlimit; };
    const auto lp = [](const M& m) { return m.mpLPlimit; };
    const auto load = [](const M& m) { return m.mpLoadTime; };
    const auto run = [](const M& m) { return m.mpRunTime; };
    // For example, filter factor "65" becomes 64 and "-3" becomes 1. Flow rate "0.015" rounds to
    // hundredths, giving 0.02, and "1.50" is shown as "1.5".
    const TCase cases[] = {
        {irPump1Speed, "150", "100", p1, 100},
        {irPump1Speed, "0", "1", p1, 1},
        {irPump2Speed, "42", "42", p2, 42},
        {irFilterFactor, "65", "64", filter, 64},
        {irFilterFactor, "-3", "1", filter, 1},
        {irPrimary, "41.5", "40", primary, 40},
        {irPrimary, "-2", "0", primary, 0},
        {irPrimary, "22.5", "22.5", primary, 22.5},
        {irBoost, "65", "60", boost, 60},
        {irFlowrate, "12", "9.99", flow, 9.99},
        {irFlowrate, "0", "0.01", flow, 0.01},
        {irFlowrate, "1.25", "1.25", flow, 1.25},
        {irFlowrate, "1.50", "1.5", flow, 1.5},
        {irFlowrate, "0.015", "0.02", flow, 0.02}, // the row keeps hundredths
        {irBoost, "35.0", "35", boost, 35},
        {irUPlimit, "50", "100", up, 100}, // LP is 0
        {irUPlimit, "3000", "2500", up, 2500},
        {irLPlimit, "2450", "2400", lp, 2400}, // UP is 2500
        {irLPlimit, "-3", "0", lp, 0},
        {irLoadTime, "40000", "32767", load, 32767},
        {irLoadTime, "-1", "0", load, 0},
        {irRunTime, "0", "1", run, 1},
        {irRunTime, "99999", "32767", run, 32767},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(Inspector.Items[c.Item].Caption.toStdString()) + " <- " + c.Typed);
        // The UP and LP cases change the limits, so they are reset before each case, which expects
        // UP 2500 and LP 0.
        Store.MthProperties.mpUPlimit = 2500;
        Store.MthProperties.mpLPlimit = 0;
        QString text = c.Typed;
        // SetEditText takes a modifiable QString, so a local copy is passed. It returns true even
        // when it had to correct the value.
        EXPECT_TRUE(Inspector.SetEditText(c.Item, text));
        EXPECT_EQ(Inspector.Items[c.Item].Text, c.Shown);
        EXPECT_NEAR(c.Stored(Store.MthProperties), c.Expected, 1e-5);
    }
    // runTime follows the last run-time edit in days: 32767 minutes / 1440.
    EXPECT_DOUBLE_EQ(Store.runTime, 32767 / 1440.0);
    // Clamping is silent: no dialog was shown for any case.
    EXPECT_TRUE(Dialogs.Script.Records.empty());
}

TEST_F(TMethodInspectorTest, ATextThatDoesNotConvertShowsTheErrorAndKeepsTheRecord) {
    for (const int item : {int(irPump1Speed), int(irPrimary), int(irFlowrate), int(irUPlimit), int(irRunTime)}) {
        SCOPED_TRACE(item);
        Dialogs.Script.Clear();
        const TMethodProperties before = Store.MthProperties;
        const QString shown = Inspector.Items[item].Text;
        // Both an empty text and "1x" are refused, each with its own message, which is why two
        // texts are expected.
        QString text = "";
        EXPECT_FALSE(Inspector.SetEditText(item, text));
        text = "1x";
        EXPECT_FALSE(Inspector.SetEditText(item, text));
        EXPECT_EQ(Dialogs.Script.Texts().size(), 2);
        // The row's text and every checked field stay as they were.
        EXPECT_EQ(Inspector.Items[item].Text, shown);
        EXPECT_EQ(Store.MthProperties.mpPump1Speed, before.mpPump1Speed);
        EXPECT_EQ(Store.MthProperties.mpPrimary, before.mpPrimary);
        EXPECT_EQ(Store.MthProperties.mpRunTime, before.mpRunTime);
        EXPECT_EQ(Store.MthProperties.mpUPlimit, before.mpUPlimit);
    }
}

// Each combo index maps to a value: Mode 1 gives mrReference, Gain 2 gives 100, Port 3 gives 'D'
// and Inject Twice 1 gives true. The texts in Store.Items are set too, and saving reads those.
TEST_F(TMethodInspectorTest, ListChoicesSetTheMethodAndTheTextsItIsSavedFrom) {
    Inspector.InspectorBar1EditComboChange(irMode, 1);
    EXPECT_EQ(Store.MthProperties.mpMode, mrReference);
    EXPECT_EQ(Store.sMode, "Reference");
    EXPECT_EQ(Store.Items.Mode, "Reference");
    Inspector.InspectorBar1EditComboChange(irGain, 2);
    EXPECT_EQ(Store.MthProperties.mpGain, 100);
    Inspector.InspectorBar1EditComboChange(irInjectPort, 3);
    EXPECT_EQ(Store.MthProperties.mpInjectPort, u'D');
    Inspector.InspectorBar1EditComboChange(irInjectTwice, 1);
    EXPECT_TRUE(Store.MthProperties.mpInjectTwice);
    EXPECT_EQ(Store.Items.InjectTwice, "Yes");
}

// OnFilterFactorChanged fires only for a user edit. ShowMethod shows the new value without calling
// it.
TEST_F(TMethodInspectorTest, OnlyAnEditedFilterFactorRecomputesTheMovingAverage) {
    QList<int> periods;
    Inspector.OnFilterFactorChanged = [&](int Period) { periods.append(Period); };
    QString text = "32";
    Inspector.SetEditText(irFilterFactor, text);
    EXPECT_EQ(periods, (QList<int>{32}));
    Store.MthProperties.mpFilterFactor = 8;
    Inspector.ShowMethod();
    EXPECT_EQ(Inspector.Items[irFilterFactor].Text, "8");
    EXPECT_EQ(periods.size(), 1);
}

TEST_F(TMethodInspectorTest, StartUpTextsAndRowsThatFollowTheConfiguration) {
    // The start-up texts of rows 0 to 10, in row order.
    const QStringList startUp = {"10", "Ratio", "50", "50", "27.5", "35", "16", "B", "No", "60", "5"};
    for (int i = 0; i < startUp.size(); ++i)
        EXPECT_EQ(Inspector.Items[i].Text, startUp[i]) << i;
    Inspector.ShowPumpValues(1.5f, 2000, 100);
    EXPECT_EQ(Inspector.Items[irFlowrate].Text, "1.5");
    EXPECT_EQ(Inspector.Items[irUPlimit].Text, "2000");
    // A thermogram in use hides the port rows and makes Run Time read-only, so an edit to it is
    // refused.
    Inspector.SetThermogramInUse(true);
    EXPECT_FALSE(Inspector.Items[irInjectPort].Visible);
    EXPECT_FALSE(Inspector.Items[irInjectTwice].Visible);
    EXPECT_TRUE(Inspector.Items[irRunTime].ReadOnly);
    QString text = "9";
    EXPECT_FALSE(Inspector.SetEditText(irRunTime, text));
    Inspector.SetPumpInUse(false);
    EXPECT_FALSE(Inspector.Items[irPumpPressure].Visible);
}

// Drives the real widget with Qt key events. The bar's EditText signal goes to SetEditText, and
// the spin box then shows the corrected "100".
TEST_F(TMethodInspectorTest, TheWidgetShowsTheCorrectedText) {
    TInspectorBar bar;
    bar.SetItems(&Inspector.Items);
    QObject::connect(&bar, &TInspectorBar::EditText, [&](int Item, const QString& Text) {
        QString text = Text;
        Inspector.SetEditText(Item, text);
    });
    bar.show();
    auto* edit = qobject_cast<QDoubleSpinBox*>(bar.Editor(irPump1Speed));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "150");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->text(), "100");
    EXPECT_EQ(Store.MthProperties.mpPump1Speed, 100);
    EXPECT_EQ(bar.rowCount(), irCount);
}
