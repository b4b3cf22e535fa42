// The program's objects as the window shows them: the status board in the status bar, lights, LED and log
// window; the station in the power switch, its light and the controller panel; the method inspector; the
// sequence panel; the charts. Each view follows its object and hands the user's clicks to it.

#include "TfrmMain.h"

#include "MyUtils.h"
#include "TAcquisition.h"
#include "TAppSettings.h"
#include "TCal3300Panel.h"
#include "TDialogs.h"
#include "TGuarded.h"
#include "TInspectorBar.h"
#include "TSegmentDisplay.h"
#include "TSequenceGrid.h"
#include "TSequencePanel.h"
#include "TStatusHtml.h"
#include "TStatusLight.h"
#include "TStatusPanel.h"
#include "TSwitch.h"
#include "TThermogramGrid.h"
#include "TfrmLog.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <memory>

void TfrmMain::PlaceStatusBoard() {
    TStatusBoard& board = Core->Status;
    // The countdown is given with every detector value and changes once a second: the same text is not shown
    // again.
    auto shown = std::make_shared<std::array<QString, TStatusBoard::PanelCount>>();
    auto showPanel = [this, shown](int Index, const QString& Html) {
        if (Index < 0 || Index >= int(StatusPanels.size()) || !StatusPanels[Index])
            return;
        QString& last = (*shown)[static_cast<size_t>(Index)];
        if (!last.isNull() && last == Html)
            return;
        last = Html;
        StatusPanels[Index]->SetFragment(Html);
        if (Index == 3)
            FitCountdownPanel();
    };
    for (int i = 0; i < TStatusBoard::PanelCount; ++i)
        showPanel(i, board.Panel(i));
    connect(&board, &TStatusBoard::PanelChanged, this, showPanel);
    const std::array<TStatusLight*, inCount> lights{aslActive, aslGradient, aslOnOff};
    for (int i = 0; i < inCount; ++i)
        lights[i]->SetLit(board.Lit(static_cast<TIndicator>(i)));
    connect(&board, &TStatusBoard::LightChanged, this,
            [lights](TIndicator Light, bool Lit) { lights[Light]->SetLit(Lit); });
    connect(&board, &TStatusBoard::LedChanged, vpLED1, &TSegmentDisplay::SetText);
    connect(&board, &TStatusBoard::LogAdded, frmLog, &TfrmLog::AddLine);
    connect(&board, &TStatusBoard::PumpCountsChanged, frmLog, &TfrmLog::SetCounts);
}

void TfrmMain::PlaceStation() {
    TStation& station = Core->Station;
    // The switch shows the station's; the user's click goes to the station, whose own changes raise no click.
    btnOnOff->OnChanging = [this](TSwitch*, bool, bool& CanChange) {
        CanChange = FSyncingSwitch || Core->Station.SwitchCanChange();
    };
    btnOnOff->OnClick = [this](TSwitch*) {
        // An entry point from the event loop: nothing it throws may end the program.
        try {
            Core->Station.btnOnOffClick(btnOnOff->StateOn());
        } catch (...) {
            ErrorBox(ExceptionText(std::current_exception()));
            if (Core)
                Core->Station.SwitchOff();
        }
    };
    connect(&station, &TStation::SwitchChanged, this, [this](bool On) {
        FSyncingSwitch = true;
        btnOnOff->SetOn(On);
        FSyncingSwitch = false;
    });
    connect(&station, &TStation::Changed, this, &TfrmMain::StationChanged);
    StationChanged();
}

void TfrmMain::StationChanged() {
    const TStation& station = Core->Station;
    Cal33001->setVisible(station.thermogramInUse);
    sgrThermogramSeq->setVisible(station.thermogramInUse);
    aslGradient->setVisible(!station.thermogramInUse);
    Label1->setText(station.ControllerLabel());
}

void TfrmMain::PlaceInspector() {
    TMethodInspector& inspector = Core->Inspector;
    InspectorItems->SetItems(&inspector.Items);
    inspector.OnItemChanged = [bar = QPointer<TInspectorBar>(InspectorItems)](int Item) {
        if (bar)
            bar->Refresh(Item);
    };
    // The inspector receives, so that these connections end with it.
    connect(InspectorItems, &TInspectorBar::EditComboChange, this,
            [this](int Item, int Index) { Core->Inspector.InspectorBar1EditComboChange(Item, Index); });
    connect(InspectorItems, &TInspectorBar::EditText, this, [this](int Item, const QString& Text) {
        QString text = Text;
        Core->Inspector.SetEditText(Item, text);
    });
    connect(InspectorItems, &TInspectorBar::ButtonClick, this, [this](int) { Core->InspectorBar1ButtonClick(); });
    InspectorBar1->setEnabled(Core->InspectorEnabled());
    connect(Core, &TAcquisition::InspectorEnabledChanged, InspectorBar1, &QWidget::setEnabled);
}

void TfrmMain::PlaceSequencePanel() {
    TSequenceGrid* grid = AdvPanelSeq->asgSequence;
    grid->MethodNames = [this] { return Core ? Core->Methods.MthsFileList : QStringList(); };
    grid->SetColumnWidths(LoadGridColumnWidths(AppFolder, grid->ColumnWidths(), grid->devicePixelRatioF()));
    connect(Core, &TAcquisition::SingleRunStarting, this, [this] { ShowSequencePanel(false); });

    // Start and Stop are the run controller's. They show what the run's state allows, from the same values as
    // Analysis > Sequence, each time the program says these may have changed.
    connect(btnSeqStart, &QToolButton::clicked, this,
            [this] { Core->Run.Guarded([this] { Core->Run.btnSeqStartClick(); }); });
    connect(btnSeqStop, &QToolButton::clicked, this,
            [this] { Core->Run.Guarded([this] { Core->Run.btnSeqStopClick(); }); });
    auto showCommands = [this] { AdvPanelSeq->ShowRunCommands(Core->SequenceMayStart(), Core->Run.SequenceActive()); };
    showCommands();
    connect(Core, &TAcquisition::RunCommandsChanged, this, showCommands);
}
