// Config.ini read at start-up and written at close, and the port set-up dialog.

#include "TfrmMain.h"

#include "AutoSamplerPort.h"
#include "MyUtils.h"
#include "TCal3300.h"
#include "TComPort.h"
#include "TDialogs.h"
#include "TLiveCharts.h"
#include "TStatusLight.h"
#include "TStringGrid.h"
#include "TfrmComSelect.h"

#include <QFileInfo>
#include <QLabel>

// The five links are always given in this order: instrument, autosampler, pump, PC pump, then
// Cal33001. The settings and set-up functions receive them through this one list.
TStationLinks TfrmMain::Links() const {
    return {ApdComPort_Inst, AutoSamplerPort, ApdComPort_Pump, ApdComPort_PcPump, Cal33001};
}

void TfrmMain::ShowStation() {
    Cal33001->setVisible(thermogramInUse);
    sgrThermogramSeq->setVisible(thermogramInUse);
    aslGradient->setVisible(!thermogramInUse);
    if (thermogramInUse)
        Label1->setText(QStringLiteral("Thermogram Temp"));
    Inspector.InjectionVisible = !thermogramInUse;
    Inspector.RunTimeReadOnly = thermogramInUse;
    Inspector.PumpItemsVisible = pumpInUse;
    // Charts may not exist yet when this runs, so the pressure setting is skipped until they do.
    if (Charts)
        Charts->SetPressureVisible(pumpInUse);
    if (OnInspectorChanged)
        OnInspectorChanged();
}

void TfrmMain::LoadAppSettings() {
    Settings = ::LoadAppSettings(AppFolder);
    ApplyAppSettingsToLinks(Settings, Links());
    if (thermogramInUse) {
        // Grid rows 1 to 5 take ThermogramRows[0] to [4]. Values beyond the grid's column count
        // are dropped, and columns past a short row keep their cells.
        for (int r = 1; r <= 5; ++r) {
            const TThermogramRow& row = Settings.ThermogramRows[static_cast<size_t>(r - 1)];
            for (int c = 0; c < row.size() && c < sgrThermogramSeq->ColCount(); ++c)
                sgrThermogramSeq->SetCells(c, r, row[c]);
        }
    }
    ShowStation();

    ChtProperties.cpXminValue = xMin;
    // Each length falls back to its current value through StepLengthOr. xMax is then derived from
    // xMin, so xMin 0 with a viewWindow of 10 gives an xMax of 10.
    viewWindow = StepLengthOr(ChtProperties.cpViewWindow, viewWindow);
    Step = StepLengthOr(ChtProperties.cpStep, Step);
    Scroll = StepLengthOr(ChtProperties.cpScroll, Scroll);
    xMax = xMin + viewWindow;
    ChtProperties.cpXmaxValue = xMax;

    // A method file that went away, or one that cannot be read, leaves the defaults: start-up carries on.
    if (!Settings.MethodFile.isEmpty() && QFileInfo(Settings.MethodFile).isFile()) {
        try {
            Methods.LoadMethod(Settings.MethodFile);
        } catch (const std::exception& e) {
            AddLogLine(QString::fromLocal8Bit(e.what()));
        }
    }
    // These values are written after LoadMethod, so Config.ini's flow rate and pressure limits
    // override those of the method file.
    TMethodProperties& m = Methods.MthProperties;
    m.mpFlowrate = static_cast<float>(Settings.mpFlowrate);
    m.mpUPlimit = Settings.mpUPlimit;
    m.mpLPlimit = Settings.mpLPlimit;
}

void TfrmMain::SaveAppSettings() {
    Settings.Setup = SetupFromLinks(Settings.Setup, Links());
    const TMethodProperties& m = Methods.MthProperties;
    Settings.mpFlowrate = m.mpFlowrate;
    Settings.mpUPlimit = m.mpUPlimit;
    Settings.mpLPlimit = m.mpLPlimit;
    Settings.MethodFile = m.mpFileName;
    // Rows 1 to 5 are saved with every grid column whether or not the programme is in use, which
    // keeps them for the next start-up.
    for (int r = 1; r <= 5; ++r) {
        TThermogramRow row;
        for (int c = 0; c < sgrThermogramSeq->ColCount(); ++c)
            row << sgrThermogramSeq->Cells(c, r);
        Settings.ThermogramRows[static_cast<size_t>(r - 1)] = row;
    }
    QString error;
    if (!::SaveAppSettings(AppFolder, Settings, &error))
        ErrorBox(QStringLiteral("The settings could not be saved to %1: %2").arg(AppSettingsFile(AppFolder), error));
}

bool TfrmMain::ShowPortSetup() {
    TStationSetup setup = SetupFromLinks(Settings.Setup, Links());
    // A cancelled dialog, or a window closing meanwhile, returns false and leaves the links and
    // Settings unchanged.
    if (!RunPortSetup(this, setup) || FClosing)
        return false;
    ApplyPortSetup(setup, Links());
    Settings.Setup = setup;
    // Pressures read before may come from another pump.
    if (Charts)
        Charts->ClearPressure();
    ShowStation();
    return true;
}
