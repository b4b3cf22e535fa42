// The live charts in the chart area, the File menu's run-file and chart commands, and the Tools menu's Chart
// Properties and Shutdown Options.

#include "TfrmMain.h"

#include "AutoSamplerPort.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TGuarded.h"
#include "TLiveCharts.h"
#include "TRunFileDisplay.h"
#include "TfrmChartProperties.h"
#include "TfrmOffOptions.h"

#include <QAction>
#include <QVBoxLayout>
#include <qcustomplot.h>

namespace {

// A menu command is an entry point from the event loop: what it throws is shown, never let out.
template <typename F> void ConnectCommand(QAction* Action, TfrmMain* Window, F Handler) {
    QObject::connect(Action, &QAction::triggered, Window,
                     [Window, Handler] { Guarded([&] { (Window->*Handler)(); }); });
}

} // namespace

void TfrmMain::CreateCharts() {
    Charts = new TLiveCharts(pnlChart);
    // The pressure chart sits above the signal chart, which takes the rest of the area.
    ChartPlace->addWidget(Charts->Chart2);
    ChartPlace->addWidget(Charts->Chart1, 1);
    Charts->SetWindowStart(xMin);
    Charts->ApplySettings(ChtProperties, pumpInUse);
    SyncChartWindow();

    RunFileView = std::make_unique<TRunFileDisplay>(RunDatabase, *Charts);
    RunFileView->OnStatus = [this](const QString& Html) { SetPanelText(1, Html); };
    RunFileView->OnSetControlsEnabled = [this](bool On) { SetControlsEnabled(On); };
    OnShowRunFile = [this](const QString& Path) { DisplayRunFile(Path); };

    ConnectCommand(menuOpen, this, &TfrmMain::menuOpenClick);
    ConnectCommand(menuExportToXls, this, &TfrmMain::menuExportToXlsClick);
    ConnectCommand(menuSaveChartAs, this, &TfrmMain::menuSaveChartAsClick);
    ConnectCommand(menuPrintPreview, this, &TfrmMain::menuPrintPreviewClick);
    ConnectCommand(menuPrint, this, &TfrmMain::menuPrintClick);
    ConnectCommand(menuChartProperties, this, &TfrmMain::menuChartClick);
    ConnectCommand(menuShutdownOptions, this, &TfrmMain::menuShutdownOptClick);
}

void TfrmMain::SyncChartWindow() {
    xMin = Charts->xMin;
    xMax = Charts->xMax;
    viewWindow = Charts->viewWindow;
    Step = Charts->Step;
    Scroll = Charts->Scroll;
}

void TfrmMain::DisplayRunFile(const QString& Path) {
    RunFileView->DisplayRunFile(Path);
    fileToOpen = Path;
    // A shown run is never recorded into: the next single run asks for its sample and makes a file of its own.
    curFilename.clear();
    SyncChartWindow();
}

void TfrmMain::menuOpenClick() {
    const QString before = RunDatabase.FileName();
    RunFileView->menuOpenClick();
    if (RunDatabase.FileName() != before) {
        fileToOpen = RunDatabase.FileName();
        curFilename.clear();
    }
    SyncChartWindow();
}

void TfrmMain::menuExportToXlsClick() {
    RunFileView->menuExportToXlsClick();
}

void TfrmMain::menuSaveChartAsClick() {
    Charts->menuSaveChartAsClick();
}

void TfrmMain::menuPrintPreviewClick() {
    Charts->menuPrintPreviewClick();
}

void TfrmMain::menuPrintClick() {
    Charts->menuPrintClick();
}

void TfrmMain::menuChartClick() {
    if (!EditChartProperties(ChtProperties, xMin, xMax, this))
        return;
    Charts->ApplyChartProperties(ChtProperties);
    SyncChartWindow();
}

void TfrmMain::menuShutdownOptClick() {
    TOffOptionsDevices devices;
    devices.samplerInUse = samplerInUse;
    devices.washPumpInUse = SetupFromLinks(Settings.Setup, Links()).WashPumpInUse;
    devices.pumpInUse = pumpInUse;
    devices.gradientPump = ApdComPort_Pump->GradientPump();
    // The run controller arms the idle timer with ooIdleTime minutes when a run ends; a timer already running
    // starts again with the new time.
    if (EditOffOptions(OffOptions, devices, this))
        Run->IdleTimer->setInterval(IdleTimerInterval(OffOptions));
}
