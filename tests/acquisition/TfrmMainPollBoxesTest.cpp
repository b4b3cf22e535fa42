// Boxes and dialogs the user opens while no run is under way but the pump's pressure poll is: the program's real
// pump link against the SSI pump simulator. Each box opens without a nested loop, the poll goes on while it is
// open, and Cancel (or No) leaves everything as it was. The scripted boxes are held open (HoldOpen); the program's
// own dialogs are its real ones.

#include "AutoSamplerPort.h"
#include "TAcquisition.h"
#include "TClicks.h"
#include "TInspectorBar.h"
#include "TMainWindowRig.h"
#include "TPumpControl.h"
#include "TSSIPumpSim.h"
#include "TSessionSignals.h"
#include "TStringGrid.h"
#include "TSwitch.h"
#include "TfrmASamplerCtrl.h"
#include "TfrmBinaryPump.h"
#include "TfrmComSelect.h"
#include "TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

enum TPollBox {
    pbRunFileOpen,    // File > Open: its file dialog
    pbExport,         // File > Export To Excel: its file dialog
    pbGradientDialog, // Tools > Binary Pump Configuration: the gradient table
    pbGradientLoad,   // the gradient table's Method > Load: its file dialog
    pbGradientSave,   // the gradient table's Method > Save: its file dialog
    pbGradientBlank,  // the gradient table's Save with a blank cell: the blank-cell message
    pbSamplerSwitch,  // AutoSampler Control's switch: "Switch OFF ?"
    pbCommunication,  // Tools > Communication: the port dialog
    pbPowerSwitch,    // the power switch of a station not set up yet: the port dialog
};
struct TPollBoxCase {
    const char* Name;
    TPollBox Box;
};
// The case's words, not its bytes, name it in the test list.
void PrintTo(const TPollBoxCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class TfrmMainPollBoxTest : public TMainWindowRig, public ::testing::WithParamInterface<TPollBoxCase> {
public:
    void SetUp() override {
        TMainWindowRig::SetUp();
        WriteAll(ConfigPath(),
                 "[SerialPorts]\nCOM1=" + Pump.DevicePath().toLocal8Bit() + "\n[Setup]\nPort_PUMP=1\nUse_PUMP=1\n");
    }
    qsizetype Polls() const { return Pump.Commands().count("PR"); }

    TSSIPumpSim Pump{false};
};

} // namespace

TEST_P(TfrmMainPollBoxTest, ThePumpsPollGoesOnWhileTheBoxIsOpenAndCancelChangesNothing) {
    const TPollBoxCase c = GetParam();
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The pump started by its item's button: its link polls the pressure from now on.
    auto* bar = window.findChild<TInspectorBar*>("InspectorItems");
    ASSERT_NE(bar, nullptr);
    auto* pumpButton = qobject_cast<QPushButton*>(bar->Editor(irPump));
    ASSERT_NE(pumpButton, nullptr);
    pumpButton->click();
    ASSERT_TRUE(WaitUntil([&] { return Polls() >= 1; }));
    TComPort& pumpLink = *window.Core->Station.ApdComPort_Pump;
    const int pumpPort = pumpLink.ComNumber();

    TfrmBinaryPump gradient(&window);
    gradient.SetTable(TGradientTable());
    if (c.Box == pbGradientBlank)
        gradient.AdvStringGrid1->SetCells(TGradientTable::gcFlow, 1, "");
    const QString tableBefore = gradient.Table().FileText(QDateTime());
    TfrmASamplerCtrl sampler(&window);
    if (c.Box == pbGradientLoad || c.Box == pbGradientSave || c.Box == pbGradientBlank)
        gradient.show();
    if (c.Box == pbSamplerSwitch)
        sampler.show();

    // A box that holds the poll is closed in the end, so that the test goes on to tell it.
    QTimer holdLimit;
    holdLimit.setSingleShot(true);
    QObject::connect(&holdLimit, &QTimer::timeout, [&] {
        CloseModalWindows();
        while (Dialogs.Script.AnswerOpen(mbNo)) {
        }
    });
    holdLimit.start(20000);
    Dialogs.Script.HoldOpen = true;
    switch (c.Box) {
    case pbRunFileOpen:
        window.menuOpen->trigger();
        break;
    case pbExport:
        window.menuExportToXls->trigger();
        break;
    case pbGradientDialog:
        menuBinaryPumpConfigClick(&window, window.Core->Pump);
        break;
    case pbGradientLoad:
        gradient.Load1Click();
        break;
    case pbGradientSave:
    case pbGradientBlank:
        gradient.Save1Click();
        break;
    case pbSamplerSwitch:
        ClickSwitch(sampler.RxSwitch1);
        break;
    case pbCommunication:
        window.menuComms->trigger();
        break;
    case pbPowerSwitch:
        ClickSwitch(window.btnOnOff);
        break;
    }
    const bool open = Dialogs.Script.OpenCount() == 1 || QApplication::activeModalWidget() != nullptr;
    EXPECT_TRUE(open) << c.Name << ": the box held the command until it closed";
    const qsizetype before = Polls();
    EXPECT_TRUE(WaitUntil([&] { return Polls() >= before + 3; })) << c.Name << ": the poll waited for the box";
    EXPECT_TRUE(Dialogs.Script.OpenCount() == 1 || QApplication::activeModalWidget() != nullptr) << c.Name;
    holdLimit.stop();

    // Cancel, or No: nothing changes.
    Pump.ClearRecord();
    Dialogs.Script.AnswerOpen(mbNo);
    CloseModalWindows();
    ASSERT_TRUE(WaitForModalsClosed());
    ProcessEventsFor(50);
    EXPECT_EQ(Dialogs.Script.OpenCount(), 0) << c.Name;
    EXPECT_EQ(Dialogs.Script.Texts().size(), c.Box == pbSamplerSwitch || c.Box == pbGradientBlank ? 1 : 0) << c.Name;
    QList<QByteArray> sent = Pump.Commands();
    sent.removeAll("PR");
    sent.removeAll("RF");
    EXPECT_TRUE(sent.isEmpty()) << c.Name << ": " << sent.join(' ').toStdString();
    EXPECT_EQ(pumpLink.ComNumber(), pumpPort);
    EXPECT_TRUE(pumpLink.Open());
    EXPECT_TRUE(sampler.RxSwitch1->StateOn());
    EXPECT_FALSE(window.btnOnOff->StateOn()) << c.Name;
    EXPECT_EQ(gradient.Table().FileText(QDateTime()), tableBefore) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(EachBox, TfrmMainPollBoxTest,
                         ::testing::Values(TPollBoxCase{"File > Open", pbRunFileOpen},
                                           TPollBoxCase{"Export To Excel", pbExport},
                                           TPollBoxCase{"the gradient table", pbGradientDialog},
                                           TPollBoxCase{"the gradient table's Load", pbGradientLoad},
                                           TPollBoxCase{"the gradient table's Save", pbGradientSave},
                                           TPollBoxCase{"the gradient table's blank cell", pbGradientBlank},
                                           TPollBoxCase{"AutoSampler Control's switch", pbSamplerSwitch},
                                           TPollBoxCase{"Communication", pbCommunication},
                                           TPollBoxCase{"the power switch", pbPowerSwitch}),
                         [](const auto& Info) { return std::to_string(Info.index); });
