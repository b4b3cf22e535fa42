// The method inspector, the Pump item and the pump replies, Tools > Binary Pump Configuration, Method > Editor
// and the thermogram, wired into the main window.

#include "TfrmMain.h"

#include "LogLine.h"
#include "TCal3300.h"
#include "TDialogs.h"
#include "TInspectorBar.h"
#include "TLiveCharts.h"
#include "TMainPumpParts.h"
#include "TPumpLink.h"
#include "TStationSetup.h"
#include "TStatusLight.h"
#include "TStringGrid.h"
#include "TThermogram.h"
#include "TfrmBinaryPump.h"
#include "TfrmLog.h"
#include "TfrmMethodEditor.h"

#include <QAction>
#include <QPointer>
#include <QScopeGuard>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

TPumpLink* PumpLinkOf(TComPort* Link) {
    // Gives null when the link is null or is not a TPumpLink, so the pump control can receive null
    // links.
    return dynamic_cast<TPumpLink*>(Link);
}

} // namespace

// The parts are children of the window, so Qt deletes them with it if DestroyPumpParts has not.
// The inspector works on the window's Methods, and the pump control gets both pump links, either
// of which may be null.
TMainPumpParts::TMainPumpParts(TfrmMain& Main)
    : QObject(&Main), Inspector(Main.Methods),
      Pump(PumpLinkOf(Main.ApdComPort_Pump), PumpLinkOf(Main.ApdComPort_PcPump)) {}

// Builds the parts, puts the inspector bar in its panel, and binds the inspector, the pump hooks,
// two menu commands and the thermogram to the window. DestroyPumpParts clears the window-side
// callbacks set here.
void TfrmMain::CreatePumpParts() {
    FPumpParts = new TMainPumpParts(*this);
    TMethodInspector& inspector = FPumpParts->Inspector;
    TPumpControl& pump = FPumpParts->Pump;

    // The inspector's rows, in the panel the layout keeps for them.
    auto* bar = new TInspectorBar(InspectorBar1);
    bar->setObjectName(QStringLiteral("InspectorItems"));
    bar->SetItems(&inspector.Items);
    InspectorPlace->addWidget(bar);
    FPumpParts->Bar = bar;
    // Redraws only the row that changed.
    inspector.OnItemChanged = [bar](int Item) { bar->Refresh(Item); };
    // Only an edit of the filter factor changes the live average; a loaded method does not.
    inspector.OnFilterFactorChanged = [this](int Period) {
        if (Charts)
            Charts->SetPeriod(Period);
    };
    // The parts receive, so that these connections end with them.
    connect(bar, &TInspectorBar::EditComboChange, FPumpParts,
            [this](int Item, int Index) { FPumpParts->Inspector.InspectorBar1EditComboChange(Item, Index); });
    connect(bar, &TInspectorBar::EditText, FPumpParts, [this](int Item, const QString& Text) {
        QString text = Text;
        FPumpParts->Inspector.SetEditText(Item, text);
    });
    connect(bar, &TInspectorBar::ButtonClick, FPumpParts, [this](int) { InspectorBar1ButtonClick(); });
    Methods.OnItemsChanged = [this] { FPumpParts->Inspector.ShowMethod(); };
    Methods.OnInspectorEnabled = [this](bool Enabled) { InspectorBar1->setEnabled(Enabled); };
    // Row visibility follows the window's Inspector flags. The pump rows run from irPump through
    // irPumpPressure inclusive and are shown or hidden together.
    OnInspectorChanged = [this] {
        TMethodInspector& i = FPumpParts->Inspector;
        i.Items[irPrimary].Visible = Inspector.LampsVisible;
        i.Items[irBoost].Visible = Inspector.LampsVisible;
        i.Items[irInjectPort].Visible = Inspector.InjectionVisible;
        i.Items[irInjectTwice].Visible = Inspector.InjectionVisible;
        i.Items[irRunTime].ReadOnly = Inspector.RunTimeReadOnly;
        for (int r = irPump; r <= irPumpPressure; ++r)
            i.Items[r].Visible = Inspector.PumpItemsVisible;
        const TMethodProperties& m = Methods.MthProperties;
        // Shows the current method's flow rate and pressure limits in the pump rows.
        i.ShowPumpValues(m.mpFlowrate, m.mpUPlimit, m.mpLPlimit);
        // The programme is checked and started against the controller as the settings describe it.
        if (TThermogramControl* t = FPumpParts->Thermogram) {
            const TThermogramSetup& setup = Settings.Setup.Thermogram;
            t->Thermogram.ComNumber = setup.ComNumber;
            t->Thermogram.Address1 = setup.Address1;
            t->Thermogram.InitialTemp = setup.InitialTemp;
            t->Thermogram.MaxTemp = setup.MaxTemp;
        }
    };
    PumpButtonCaption = [this] { return FPumpParts->Pump.PumpItemText(); };
    PumpButtonClick = [this] { InspectorBar1ButtonClick(); };

    // The pump control reports through the window's controls.
    TPumpHooks& h = pump.Hooks;
    h.Log = [this](const QString& Line) {
        if (frmLog)
            frmLog->AddLine(Line);
    };
    h.Status = [this](int Panel, const QString& Html) { SetPanelText(Panel, Html); };
    h.ShowPumpItem = [this](const QString& Text) { FPumpParts->Inspector.ShowPumpItem(Text); };
    h.EnablePumpItem = [this](bool Enabled) {
        FPumpParts->Inspector.Items[irPump].ReadOnly = !Enabled;
        FPumpParts->Bar->Refresh(irPump);
    };
    h.ShowPressure = [this](const QString& Text) { FPumpParts->Inspector.ShowPressure(Text); };
    // The chart takes the time as a fraction of a day. For example, 12:00:00 is 43,200,000 ms /
    // 86,400,000 = 0.5. The run database gets the same point with the QTime itself.
    h.AddPressurePoint = [this](int Psi) {
        const QTime now = QTime::currentTime();
        if (Charts)
            Charts->AddPressure(now.msecsSinceStartOfDay() / 86400000.0, Psi);
        RunDatabase.AddPressurePoint(Psi, now);
    };
    h.GradientLight = [this](bool On) { aslGradient->SetLit(On); };
    // While the pump downloads, neither kind of run can be started, from the menu or from the
    // sequence panel's Start button.
    h.Downloading = [this](bool Busy) {
        for (QAction* a : {menuSingle, menuSequence})
            a->setEnabled(!Busy);
        btnSeqStart->setEnabled(!Busy);
    };
    h.Stopped = [this] { return stopped; };
    h.AnalyseSequence = [this] { return analyseSequence; };
    // Stopping goes through the existing button and menu action, so their usual handlers do the
    // work.
    h.StopSequence = [this] { btnSeqStop->click(); };
    h.StopAnalysis = [this] { menuStop->trigger(); };

    connect(menuBinaryPump, &QAction::triggered, FPumpParts, [this] {
        SyncPumpIn();
        // The guard copies the pump's state back even if the dialog throws.
        const auto out = qScopeGuard([this] { SyncPumpOut(); });
        menuBinaryPumpConfigClick(this, FPumpParts->Pump);
    });
    connect(menuMthEditor, &QAction::triggered, this, [this] {
        try {
            // An exception from the editor is shown in an error box and goes no further.
            menuMthEditorClick(this, Methods, InstrumentTypeName(ApdComPort_Inst->InstrumentType()));
        } catch (const std::exception& e) {
            ErrorBox(QString::fromUtf8(e.what()));
        }
    });
    frmLog->SetMainWindow(this);

    // The programme grid and the controller's events.
    auto* thermogram = new TThermogramControl(Cal33001, pnlMth, sgrThermogramSeq);
    // Parenting the control to the parts makes it die with them in DestroyPumpParts.
    thermogram->setParent(FPumpParts);
    FPumpParts->Thermogram = thermogram;
    thermogram->OnLog = [this](const QString& Line) {
        if (frmLog)
            frmLog->AddLine(Line);
    };
    thermogram->OnRunTime = [this](int Minutes) { FPumpParts->Inspector.ShowRunTime(Minutes); };
    connect(Cal33001, &TCal3300::OnReady, this, [this] { ThermogramReady = true; });
    // Any cell edit in the programme grid recomputes the total run time, which OnRunTime then
    // shows in the inspector.
    connect(sgrThermogramSeq, &QTableWidget::cellChanged, FPumpParts,
            [this] { FPumpParts->Thermogram->ThermogramTotalMinutes(); });
}

void TfrmMain::DestroyPumpParts() {
    // The callbacks are cleared before the parts are deleted, so nothing calls into deleted parts.
    // The bar drops its pointer to the inspector's items for the same reason. When FPumpParts is
    // already null, only the callbacks are cleared.
    Methods.OnItemsChanged = nullptr;
    Methods.OnInspectorEnabled = nullptr;
    OnInspectorChanged = nullptr;
    PumpButtonCaption = nullptr;
    PumpButtonClick = nullptr;
    if (FPumpParts)
        FPumpParts->Bar->SetItems(nullptr);
    delete FPumpParts;
    FPumpParts = nullptr;
}

TMainPumpParts* TfrmMain::PumpParts() const {
    return FPumpParts;
}

// A pump reply handled inside one of the pump control's own waits (the one-second pauses of a start) comes here
// nested: the window's copies are stale until the outer call ends, so only the outermost call copies them in.
void TfrmMain::SyncPumpIn() {
    // The depth counts nested calls. For example, the outer call goes from 0 to 1 and copies; a
    // nested call goes from 1 to 2 and copies nothing. Without parts, the depth is not raised.
    if (!FPumpParts || FPumpSyncDepth++ > 0)
        return;
    TPumpControl& pump = FPumpParts->Pump;
    pump.pumpInit = pumpInit;
    pump.pumpErCount = pumpErCount;
    pump.statusFlag = statusFlag;
}

void TfrmMain::SyncPumpOut() {
    if (!FPumpParts)
        return;
    // The depth never drops below 0. Unlike SyncPumpIn, every call, nested or not, copies the
    // pump's state back.
    FPumpSyncDepth = std::max(FPumpSyncDepth - 1, 0);
    const TPumpControl& pump = FPumpParts->Pump;
    pumpInit = pump.pumpInit;
    pumpErCount = pump.pumpErCount;
    statusFlag = pump.statusFlag;
    // The log window also shows the main pump link's sent and received counts.
    if (auto* link = PumpLinkOf(ApdComPort_Pump); link && frmLog)
        frmLog->SetCounts(link->PumpTX(), link->PumpRX());
}

void TfrmMain::InspectorBar1ButtonClick() {
    if (!FPumpParts)
        return;
    // The pointer becomes null if the window is deleted during the pump call. The guard and the
    // error box then leave the window untouched.
    QPointer<TfrmMain> self(this);
    SyncPumpIn();
    const auto out = qScopeGuard([&] {
        if (self)
            SyncPumpOut();
    });
    try {
        const TMethodProperties& m = Methods.MthProperties;
        FPumpParts->Pump.InspectorBar1ButtonClick(m.mpFlowrate, m.mpUPlimit, m.mpLPlimit);
    } catch (const std::exception& e) {
        if (self)
            ErrorBox(QString::fromUtf8(e.what()));
    }
}

// Same bracket as InspectorBar1ButtonClick, for replies on the main pump link. The sender is not
// needed, because the parts already hold both links.
void TfrmMain::PumpReplyHandler(QObject* Sender, const QString& Packet, const QString& Command) {
    Q_UNUSED(Sender);
    if (!FPumpParts)
        return;
    QPointer<TfrmMain> self(this);
    SyncPumpIn();
    const auto out = qScopeGuard([&] {
        if (self)
            SyncPumpOut();
    });
    FPumpParts->Pump.PumpReplyHandler(Packet, Command);
}

// Same bracket for the second pump link's replies.
void TfrmMain::PreConcPumpReplyHandler(QObject* Sender, const QString& Packet, const QString& Command) {
    Q_UNUSED(Sender);
    if (!FPumpParts)
        return;
    QPointer<TfrmMain> self(this);
    SyncPumpIn();
    const auto out = qScopeGuard([&] {
        if (self)
            SyncPumpOut();
    });
    FPumpParts->Pump.PreConcPumpReplyHandler(Packet, Command);
}
