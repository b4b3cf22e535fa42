// The run controller and the sequence panel in the main window: the controller holds the run state, answers the
// Analysis menu, Demo Mode and the sequence tool bar, takes the detector's data and every link's reports, and is
// told here how the window shows what it does.

#include "TMainPumpParts.h"
#include "TThermogram.h"
#include "TfrmMain.h"

#include "AskSampleProperties.h"
#include "AutoSamplerPort.h"
#include "MyUtils.h"
#include "TAppSettings.h"
#include "TComPort.h"
#include "TLiveCharts.h"
#include "TSegmentDisplay.h"
#include "TSequenceGrid.h"
#include "TSequencePanel.h"
#include "TStatusLight.h"
#include "TfrmLog.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// The station flags are passed as addresses of the window's own fields, so they must outlive the
// controller. A value later stored in those fields, for example by assigning Settings.Setup after
// the port set-up dialog, is what the pointers see.
TRunController* TfrmMain::MakeRunController() {
    TStationFlags station;
    station.systemReady = &systemReady;
    station.samplerInUse = &Settings.Setup.samplerInUse;
    station.pumpInUse = &Settings.Setup.pumpInUse;
    station.thermogramInUse = &Settings.Setup.thermogramInUse;
    station.OffOptions = &Settings.OffOptions;
    // The method store and the run database are members made after this; the controller only keeps them.
    return new TRunController(RunDatabase, Methods, station, this);
}

void TfrmMain::CreateRunControl() {
    // The sequence panel brings its own tool bar, whose buttons take the window's names.
    SequencePanel = new TSequencePanel(AdvPanelSeq);
    // If no child of that name exists, findChild gives null and the delete does nothing.
    delete AdvPanelSeq->findChild<QToolBar*>(QStringLiteral("ToolBar1"));
    SequencePlace->addWidget(SequencePanel);
    // From here the window's button pointers are the panel's buttons, so code that uses
    // btnSeqStart and the others works on the panel.
    btnSeqStart = SequencePanel->btnSeqStart;
    btnSeqStop = SequencePanel->btnSeqStop;
    btnSeqMultiAdd = SequencePanel->btnSeqMultiAdd;
    TSequenceGrid* grid = SequencePanel->asgSequence;
    // The list is read each time the grid calls this, so methods added later show up among the
    // grid's choices.
    grid->MethodNames = [this] { return Methods.MthsFileList; };
    grid->SetColumnWidths(LoadGridColumnWidths(AppFolder, grid->ColumnWidths(), grid->devicePixelRatioF()));

    // Run must already hold the result of MakeRunController here, since it is used without a null
    // check.
    Run->SetLinks(ApdComPort_Inst, ApdComPort_Pump, ApdComPort_PcPump);
    Run->SetSequencePanel(SequencePanel);

    // The controller reaches the window only through these callbacks. Each one captures this, so
    // the window must outlive the controller's use of them.
    TRunWindow& w = Run->Window;
    w.ConnectInstruments = [this] { return ConnectInstruments(); };
    w.ApplyMethod = [this] { ApplyMethod(); };
    w.AskSampleProperties = [this] {
        // A method picked in the dialog is loaded and then applied at once, so the window shows
        // the method the sample will run with.
        return ::AskSampleProperties(this, RunDatabase,
                                     {Run->curFilename, Run->Sample, Run->Repeat, Methods.MthProperties, Methods.sMode},
                                     [this](const QString& Path) {
                                         Methods.LoadMethod(Path);
                                         ApplyMethod();
                                     });
    };
    w.ControlsEnabled = [this](bool Enabled) { SetControlsEnabled(Enabled); };
    w.ClearCharts = [this] {
        Charts->ClearSignal();
        Charts->ClearPressure();
    };
    // Only the start of the range is used; the second argument is ignored.
    w.ChartWindow = [this](double XMin, double) {
        Charts->SetWindowStart(XMin);
        SyncChartWindow();
    };
    w.ChartSignalPoint = [this](const QTime& Time, float Value) {
        // The time becomes a fraction of a day: milliseconds since midnight divided by 86,400,000.
        // For example, 12:00:00 is 43,200,000 ms, which gives 0.5.
        Charts->AddSignal(Time.msecsSinceStartOfDay() / 86400000.0, Value);
        SyncChartWindow();
    };
    w.StatusText = [this](int Panel, const QString& Html) { SetPanelText(Panel, Html); };
    w.ActiveLight = [this](bool On) { aslActive->SetLit(On); };
    w.GradientLight = [this](bool On) { aslGradient->SetLit(On); };
    w.LedText = [this](const QString& Text) { vpLED1->SetText(Text); };
    w.Log = [this](const QString& Text) { AddLogLine(Text); };
    w.PowerSwitchOff = [this] {
        SetSwitch(false);
        SetPowerLight();
    };
    w.ShowMethodTab = [this] { ShowSequencePanel(false); };
    // With no caption callback set the button reads "Run", and with no click callback the action
    // does nothing.
    w.PumpButtonText = [this] { return PumpButtonCaption ? PumpButtonCaption() : QStringLiteral("Run"); };
    w.PumpButtonAction = [this] {
        if (PumpButtonClick)
            PumpButtonClick();
    };
    // The counts are shown only while a log window exists; otherwise they are dropped.
    w.PumpCounts = [this](int TX, int RX) {
        if (frmLog) {
            frmLog->edtTX->setText(QString::number(TX));
            frmLog->edtRX->setText(QString::number(RX));
        }
    };
    w.Closing = [this] { return Closing(); };
    // The temperature programme as the pump parts hold it; looked up at each call, since those parts are made and
    // dropped with the window's controls.
    auto thermogram = [this]() -> TThermogramControl* { return FPumpParts ? FPumpParts->Thermogram : nullptr; };
    // With no pump parts, the programme counts as not ready and not active, has 0 total minutes,
    // and start and abort do nothing.
    w.ThermogramReadyAndValid = [thermogram] {
        TThermogramControl* t = thermogram();
        return t && t->Thermogram.Ready && t->ThermogramSequenceValid();
    };
    w.ThermogramTotalMinutes = [thermogram] {
        TThermogramControl* t = thermogram();
        return t ? t->ThermogramTotalMinutes() : 0;
    };
    w.StartThermogram = [thermogram] {
        if (TThermogramControl* t = thermogram())
            t->StartProgramme();
    };
    w.ThermogramActive = [thermogram] {
        TThermogramControl* t = thermogram();
        return t && t->Thermogram.SeqActive;
    };
    w.AbortThermogram = [thermogram] {
        if (TThermogramControl* t = thermogram())
            t->StopProgramme();
    };
    // The hook goes only to pump parts that exist at this moment. It checks Run for null, since it
    // may be called when there is no controller.
    if (TThermogramControl* t = thermogram())
        t->RunActive = [this] { return Run && Run->RunActive(); };

    // Wraps a member-function pointer so that a triggered action runs that handler inside
    // Run->Guarded. For example, menuSingle ends up calling Run->Guarded, which then runs
    // menuSingleClick.
    auto guarded = [this](void (TRunController::*Handler)()) {
        return [this, Handler] { Run->Guarded([this, Handler] { (Run->*Handler)(); }); };
    };
    connect(menuSingle, &QAction::triggered, this, guarded(&TRunController::menuSingleClick));
    connect(menuStop, &QAction::triggered, this, guarded(&TRunController::menuStopClick));
    connect(menuDemoMode, &QAction::triggered, this, [this](bool Checked) { Run->menuDemoModeClick(Checked); });
    // Single and Sequence are enabled again from the controller's answer each time the menu opens,
    // so they reflect the run state at that moment.
    connect(menuAnalysis, &QMenu::aboutToShow, this, [this] {
        const TRunController::TAnalysisItems items = Run->menuAnalysisClick();
        menuSingle->setEnabled(items.Single);
        menuSequence->setEnabled(items.Sequence);
    });
}
