// The project commands of the File menu: the project's operations, with their dialogs and errors.

#include "TMain.h"

#include "ProjectDialogParts.h"
#include "ProjectFolderUtils.h"
#include "TDialogs.h"
#include "TNewProjectFrm.h"
#include "TOpenProjectFrm.h"
#include "TSaveProjectAsFrm.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>

void TMain::OpenProject(const QString& FileToOpen) {
    FProject.OpenProject(FileToOpen);
}

bool TMain::SaveProject() {
    try {
        FProject.SaveProject();
        return true;
    } catch (const ERecordStreamError& e) {
        ErrorBox(e.Message());
        return false;
    }
}

bool TMain::ConfirmSaveChanges() {
    if (!FProject.HasUnsavedWork())
        return true;
    switch (MessageDlg(QStringLiteral("Do you want to save changes to the project?"), mtConfirmation, mbYesNoCancel)) {
    case mbYes:
        // A save that failed leaves the caller where it was: nothing unsaved is dropped.
        return SaveProject();
    case mbNo:
        FProject.DiscardChanges();
        return true;
    default:
        return false;
    }
}

void TMain::ShowProblems() {
    for (const QString& text : FProject.TakeProblems())
        ErrorBox(text);
}

void TMain::NewProject1Click() {
    if ((FProject._s > 0 || FProject._a > 0) && !ConfirmSaveChanges())
        return;
    TNewProjectFrm frm(FProject.ProjectsFolder(), this);
    if (frm.exec() != mrOk)
        return;
    FProject.ClearAll();
    if (!FProject.NewProject(frm.np_Name->text(), frm.np_Method->currentIndex()))
        ErrorBox(QStringLiteral("The project folder could not be created."));
}

void TMain::OpenProject1Click() {
    if ((FProject._s > 0 || FProject._a > 0) && !ConfirmSaveChanges())
        return;
    TOpenProjectFrm frm(this);
    FillProjectList(frm.op_Recent, ListProjects(FProject.ProjectsFolder()));
    if (frm.exec() != mrOk)
        return;
    const QString name = CurrentProjectName(frm.op_Recent);
    // A project open in another QuelboCalc+ is refused before the one open here is left.
    if (!name.isEmpty() && !FProject.HoldProject(name))
        return;
    FProject.ClearAll();
    if (!name.isEmpty())
        OpenProject(name);
}

void TMain::SaveProjectClick() {
    SaveProject();
}

void TMain::SaveProjectAs1Click() {
    // With no project open there is no folder to copy.
    if (FProject.ProjectName.isEmpty())
        return;
    TSaveProjectAsFrm frm(FProject.ProjectsFolder(), this);
    if (frm.exec() != mrOk)
        return;
    try {
        FProject.SaveProjectAs(frm.Name->text());
    } catch (const ERecordStreamError& e) {
        ErrorBox(e.Message());
    }
}

void TMain::ProjectChanged(TProjectParts Parts) {
    // The calibration tab is built again only when what it shows has changed since it was last built.
    if ((Parts & CalibrationParts) && !FCalibrationEdit)
        FCalibrationStale = true;
    if ((Parts & ppProject) == ppProject)
        ClearWindow();
    if (Parts & ppCaption)
        setWindowTitle(FProject.Caption());
    if (Parts & ppModified)
        ShowModified();
    if (Parts & ppRuns) {
        StandardsView->ShowRunList();
        SamplesView->ShowRunList();
    }
    if (Parts & (ppShownStandard | ppSpecies | ppResults))
        ShowStandardRun(Parts);
    if (Parts & (ppShownSample | ppSpecies | ppResults))
        ShowSampleRun(Parts);
    if ((Parts & ppSpecies) && FProject._sp == 0 && !FProject.SpeciesInProgress())
        ClearCalibrationTab();
    // A project opened on the calibration or analysis tab shows what that tab shows.
    if ((Parts & ppProject) == ppProject) {
        EnableCalibrationControls(FProject._sp > 0);
        if (PageControl1->currentWidget() == TabSamples)
            TabSamplesShow();
    }
    // Hidden, the tab is brought up to date when it is shown again; shown, at once.
    if (FCalibrationStale && PageControl1->currentWidget() == TabCalibration)
        RefreshCalibrationTab();
    // Said once the window shows the state they concern (a marked entry, what is left); not in the middle of a
    // drag, which a message box would cut off.
    if ((Parts & ppProblems) && FDragSpecies < 0)
        ShowProblems();
}

// Empties what the window shows of a project: the lists, charts, grids and the calibration display.
void TMain::ClearWindow() {
    StandardsView->ClearRun();
    SamplesView->ClearRun();
    c_CmboMeasuredBy->setCurrentIndex(0);
    ClearCalibrationTab();
    EnableStandardControls(false);
    EnableCalibrationControls(false);
    EnableSampleControls(false);
}
