// The File menu's run-file and chart commands, and the Tools menu's Chart Properties and Shutdown Options.

#include "TfrmMain.h"

#include "TAcquisition.h"
#include "TComPort.h"
#include "TPumpLink.h"
#include "TfrmChartProperties.h"
#include "TfrmOffOptions.h"

#include <QPointer>

void TfrmMain::DisplayRunFile(const QString& Path) {
    // If this throws, fileToOpen keeps the file shown before.
    Core->DisplayRunFile(Path);
    fileToOpen = Path;
}

void TfrmMain::menuOpenClick() {
    const QString before = Core->RunDatabase.FileName();
    Core->RunFile.menuOpenClick();
    // Only a file name that changed counts as opened, so a cancelled dialog or the same file again
    // leaves fileToOpen and the run controller untouched.
    if (Core->RunDatabase.FileName() != before) {
        fileToOpen = Core->RunDatabase.FileName();
        Core->Run.RunFileShown();
    }
}

void TfrmMain::menuExportToXlsClick() {
    Core->RunFile.menuExportToXlsClick();
}

void TfrmMain::menuSaveChartAsClick() {
    Core->Charts.menuSaveChartAsClick();
}

void TfrmMain::menuPrintPreviewClick() {
    Core->Charts.menuPrintPreviewClick();
}

void TfrmMain::menuPrintClick() {
    Core->Charts.menuPrintClick();
}

void TfrmMain::menuChartClick() {
    TLiveCharts& charts = Core->Charts;
    // The dialog calls back later; if the window or its Core is gone by then (FormDestroy clears
    // Core), the callback does nothing.
    QPointer<TfrmMain> self(this);
    OpenChartProperties(Core->Settings.ChtProperties, charts.xMin, charts.xMax, this,
                        [self](const TfrmChartProperties& Dialog) {
                            if (!self || !self->Core)
                                return;
                            Dialog.Read(self->Core->Settings.ChtProperties);
                            self->Core->Charts.ApplyChartProperties(self->Core->Settings.ChtProperties);
                        });
}

void TfrmMain::menuShutdownOptClick() {
    const TStation& station = Core->Station;
    TOffOptionsDevices devices;
    devices.samplerInUse = station.samplerInUse;
    // Taken from the setup and links together, not from a station field.
    devices.washPumpInUse = SetupFromLinks(station.Setup, station.Links()).WashPumpInUse;
    devices.pumpInUse = station.pumpInUse;
    devices.gradientPump = station.ApdComPort_Pump->GradientPump();
    // The run controller arms the idle timer with ooIdleTime minutes when a run ends; a timer already running
    // starts again with the new time.
    QPointer<TfrmMain> self(this);
    // devices is captured by value so Read gets the same device set the dialog was built with.
    OpenOffOptions(Core->Settings.OffOptions, devices, this, [self, devices](const TfrmOffOptions& Dialog) {
        if (!self || !self->Core)
            return;
        Dialog.Read(self->Core->Settings.OffOptions, devices);
        self->Core->Run.OffOptionsChanged();
    });
}
