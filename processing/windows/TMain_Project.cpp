// The project commands of the File menu and what the project operations show in the window.

#include "TMain.h"

#include "ProjectFolderUtils.h"
#include "ProjectRecordFiles.h"

#include "TDialogs.h"
#include "TNewProjectFrm.h"
#include "TOpenProjectFrm.h"
#include "TSaveProjectAsFrm.h"
#include <QFileInfo>
#include <QScopeGuard>

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

// The first sample is read on a worker thread while the first standard is read here.
void TMain::ReadFirstSampleAhead(const QString& FileToOpen) {
    if (!IsValidProjectName(FileToOpen))
        return;
    const QString p = ProjectsFolder() + FileToOpen + QLatin1Char('/');
    try {
        if (!QFileInfo::exists(p + QStringLiteral("Analysis.sc")) ||
            !QFileInfo::exists(p + QStringLiteral("Calibration.sc")))
            return;
        const QStringList samples = ReadRunList(p + QStringLiteral("Analysis.sc"), true, 1);
        if (!samples.isEmpty() && IsPlainRunName(samples.first()) &&
            QFileInfo::exists(p + QStringLiteral("Samples/") + samples.first()))
            ReadAhead.Start({p + QStringLiteral("Samples/") + samples.first()});
    } catch (const ERecordStreamError&) {
        // The open reports the damaged list itself.
    }
}

void TMain::OpenProject(const QString& FileToOpen) {
    // Only the first standard and the first sample are read while the project opens; every run counts as
    // not yet evaluated with the project's species.
    FOpeningProject = true;
    const auto opened = qScopeGuard([this] { FOpeningProject = false; });
    FStandardResultsStale = true;
    ReadAhead.Clear();
    ReadFirstSampleAhead(FileToOpen);
    FProject.OpenProject(FileToOpen);
    FOpeningProject = false;
    if (PageControl1->currentWidget() == TabSamples)
        TabSamplesShow();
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
    return FProject.ConfirmSaveChanges();
}

void TMain::RevertProjectFolder() {
    FProject.RevertProjectFolder();
}

void TMain::ClearAll() {
    FProject.ClearAll();
}

void TMain::NewProject1Click() {
    if ((_s > 0 || _a > 0) && !ConfirmSaveChanges())
        return;
    TNewProjectFrm frm(ProjectsFolder(), this);
    if (frm.exec() != mrOk)
        return;
    ClearAll();
    if (!FProject.NewProject(frm.np_Name->text(), frm.np_Method->currentIndex()))
        ErrorBox(QStringLiteral("The project folder could not be created."));
}

void TMain::OpenProject1Click() {
    if ((_s > 0 || _a > 0) && !ConfirmSaveChanges())
        return;
    TOpenProjectFrm frm(this);
    FillProjectList(frm.op_Recent, ListProjects(ProjectsFolder()));
    if (frm.exec() != mrOk)
        return;
    ClearAll();
    const QString name = CurrentProjectName(frm.op_Recent);
    if (!name.isEmpty())
        OpenProject(name);
}

void TMain::SaveProjectClick() {
    SaveProject();
}

void TMain::SaveProjectAs1Click() {
    // With no project open there is no folder to copy.
    if (ProjectName.isEmpty())
        return;
    TSaveProjectAsFrm frm(ProjectsFolder(), this);
    if (frm.exec() != mrOk)
        return;
    try {
        FProject.SaveProjectAs(frm.Name->text());
    } catch (const ERecordStreamError& e) {
        ErrorBox(e.Message());
    }
}

void TMain::ClearWindow() {
    ClearSpecies();
    ClearStandards();
    ClearSamples();
    SetGraphTitle(s_Graph, QString());
    SetGraphTitle(a_Graph, QString());
    c_CmboMeasuredBy->setCurrentIndex(0);
    c_EdSlope->clear();
    c_EdIntercept->clear();
    c_EdCoeffitient->clear();
    EnableStandardControls(false);
    EnableCalibrationControls(false);
    EnableSampleControls(false);
}

void TMain::SetCaption(const QString& Caption) {
    setWindowTitle(Caption);
}

// Listing a run while a project opens selects nothing: the current row follows the run shown.
void TMain::StandardListed(int Index) {
    (void)Index;
    ShowRunList(s_SampleList, FStandards, _scurrent);
}

void TMain::SampleListed(int Index) {
    (void)Index;
    ShowRunList(a_SampleList, FSamples, _acurrent);
}

void TMain::EnableSpeciesControls() {
    EnableCalibrationControls(true);
    s_TBtnPoints->setEnabled(true);
}
