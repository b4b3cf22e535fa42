#pragma once
// Quelbo+ apart from its window: every object of the program, made in the order they need one another, and the
// one wiring between them (who listens to whom). The main window makes one and shows it; every test that checks
// behaviour across these objects makes one too, so that it runs the program's own connections. A test may put a
// simulator behind a link's port; it never connects anything itself.
//
// The live charts are controls as well: they start on a shelf of their own, and the window takes them into its
// layout. Every other object is free of widgets; the window makes the views of them it shows (the sequence panel
// over Sequence among them) and hands them the user's clicks.

#include "TAppSettings.h"
#include "TLiveCharts.h"
#include "TMethodInspector.h"
#include "TMethodStore.h"
#include "TPumpControl.h"
#include "TRunController.h"
#include "TRunDatabase.h"
#include "TRunFeed.h"
#include "TRunFileDisplay.h"
#include "TSequence.h"
#include "TSignalTable.h"
#include "TStation.h"
#include "TStatusBoard.h"
#include "TThermogram.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class TAcquisition : public QObject {
    Q_OBJECT
    // First of all: the program folders and the serial ports their Config.ini maps, which the objects below read
    // (a Config.ini that is no settings file set aside first, and what to tell of it).
    const QString FSettingsSetAside;
    // Then the charts' home until the window places them.
    QWidget FShelf;

public:
    // Sets the program folders (the executable's folder, or QUELBO_HOME) and the serial ports of their Config.ini,
    // then makes and wires the objects. Nothing is read from Config.ini yet and no device is contacted.
    explicit TAcquisition(QObject* Parent = nullptr);
    ~TAcquisition() override;

    // What to tell once of a Config.ini that could not be read and was kept aside; empty when it was read.
    const QString& SettingsSetAside() const { return FSettingsSetAside; }

    TAppSettings Settings;
    TStatusBoard Status;
    TMethodStore Methods;
    TRunDatabase RunDatabase;
    TRunFeed Feed;
    TSignalTable SignalTable;
    TStation Station;
    TMethodInspector Inspector;
    TPumpControl Pump;
    TThermogramControl Thermogram;
    TLiveCharts Charts;
    TSequence Sequence;
    TRunFileDisplay RunFile;
    TRunController Run;

    // Config.ini into the objects, as start-up reads it: the station's set-up into the links, the programme rows,
    // what the window shows of the station, the chart settings, the method in force and the pump's values.
    void LoadSettings();
    // The objects into Config.ini, as the window's close writes it; false, with Error saying why, on failure.
    bool SaveSettings(QString* Error = nullptr);

    // The window's controls that must not be used during a run: the power switch's Tag, the method inspector and
    // the window's own menus (ControlsEnabledChanged).
    bool ControlsEnabled() const { return FControlsEnabled; }
    bool InspectorEnabled() const { return FInspectorEnabled; }

    // "A sequence may start": an autosampler in use, the station switched on and ready, the controls enabled and
    // nothing under way (no run, start, stop or idle routine, no gradient download, no connection). The sequence
    // Start button and Analysis > Sequence both show it; the sequence Stop button shows Run.SequenceActive().
    bool SequenceMayStart() const;
    // The Analysis menu's items: Single (nothing records, and in demo mode or with the station ready outside an
    // aborted sequence), Sequence (SequenceMayStart) and Stop (while a run has the controls).
    struct TAnalysisItems {
        bool Single, Sequence, Stop;
    };
    TAnalysisItems AnalysisItems() const;

    // The Pump item's button: starts or stops the pump with the method's flow and limits.
    void InspectorBar1ButtonClick();
    // Tools > Demo Mode.
    void menuDemoModeClick(bool Checked);
    // Shows a stored run; the next single run still records into a new file of its own.
    void DisplayRunFile(const QString& Path);

    // A close must wait: a stop is under way, or the temperature controller is being written (its keypad is locked
    // until the write ends). A program that ended meanwhile would leave the instrument hot, its keypad locked. And
    // while the end-of-analysis notice is open: the close goes ahead once it is answered.
    bool CloseMustWait() const;
    // A close was asked while it must wait: CloseReleased tells once it may be asked again.
    void HoldClose();
    // Closing goes ahead: a temperature programme still running is aborted on the controller, the instruments are
    // quietened, and from now on nothing starts or shows a box.
    void SetClosing();
    bool Closing() const { return FClosing; }
    // The window closes: the run state ends, the settings are written (false, with Error, on failure) and the run
    // file is closed.
    bool FormClose(QString* Error = nullptr);

    // The parent of the dialogs the objects show (port set-up, sample properties).
    void SetDialogParent(QWidget* Parent);

signals:
    void ControlsEnabledChanged(bool Enabled);
    void InspectorEnabledChanged(bool Enabled);
    // A single run starts: the sequence panel gives way to the method and chart panels.
    void SingleRunStarting();
    // What SequenceMayStart, AnalysisItems or Run.SequenceActive give may have changed: the commands that start and
    // stop a run show it again.
    void RunCommandsChanged();
    // The close held by HoldClose may go ahead now.
    void CloseReleased();

private:
    void Wire();
    void WireLinks();
    void WireRun();
    void WirePump();
    void WireMethods();
    void WireFeed();
    void ShowStation();
    void SetControlsEnabled(bool Value);
    void ShowInspectorEnabled();
    void ShowRunCommands();
    void ReleaseHeldClose();

    QPointer<QWidget> FDialogParent;
    bool FControlsEnabled = true;
    bool FInspectorEnabled = true;
    bool FDownloading = false; // a gradient table is being downloaded: no run may start meanwhile
    int FMethodLoads = 0;      // loads under way (a load may run inside another's waits)
    bool FClosing = false;
    bool FCloseHeld = false;
};
