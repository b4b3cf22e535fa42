#pragma once
// The project operations on a TProjectState and its folder: open, save, save as, confirm on leaving, revert,
// clear. What they show goes through a TProjectView (the main window); message boxes through the dialog seam.

#include "ProjectRecordFiles.h"
#include "ProjectState.h"

#include <QString>
#include <vector>

// What the project operations need of the window. Every operation has a harmless default so that the logic
// runs without a window.
class TProjectView {
public:
    virtual ~TProjectView() = default;
    // Empties the window of the open project (species, standards, samples, calibration display, titles) and
    // sets the caption back to the program's name; the project fields of the state are not touched.
    virtual void ClearWindow() {}
    virtual void SetCaption(const QString& Caption) { (void)Caption; }
    // StandardTable[Index] has just been listed as row Index; the first one (Index 0) is also to be shown.
    virtual void StandardListed(int Index) { (void)Index; }
    virtual void LoadStandard(const QString& Name, int Index) { (void)Name, (void)Index; }
    virtual void SampleListed(int Index) { (void)Index; }
    virtual void LoadSample(const QString& Name, int Index) { (void)Name, (void)Index; }
    // The smoothed series of the shown standard, for placing species windows on it.
    virtual void SmoothedStandardSeries(std::vector<double>& X, std::vector<double>& Y) { X.clear(), Y.clear(); }
    // SpeciesTable[k] has been filled again from the project; its chart series, grid row and choice list entry
    // follow, then its evaluation.
    virtual void SpeciesRecreated(int k) { (void)k; }
    virtual void EnableSpeciesControls() {}
    virtual void SetBaselineChoice(int k, const TBaselineChoice& Choice) { (void)k, (void)Choice; }
    virtual TBaselineChoice BaselineChoice(int k) {
        (void)k;
        return {QStringLiteral("Average"), true};
    }
    virtual void EvaluateStandardPeak(int k, int StartIndex, int FinishIndex) {
        (void)k, (void)StartIndex, (void)FinishIndex;
    }
    virtual void RefreshCalibrationTab() {}
    virtual void SetModified(bool Value) { (void)Value; }
};

class TProjectFolder {
public:
    TProjectFolder(TProjectState& State, TProjectView& View) : FState(State), FView(View) {}

    // Starts a new project of that name (already accepted by the name rule): its folders are created.
    // False, and nothing changes, when the name is not a plain project name.
    bool NewProject(const QString& Name, qint32 Method);
    // Opens the project of that name; missing files are reported and fallen back on as the project opens.
    void OpenProject(const QString& FileToOpen);
    // Writes the record files. Throws EFileStreamError when a file cannot be written; files written before stay.
    void SaveProject();
    // Copies the open project to a new folder and goes on under the new name. False (with the message shown)
    // when the copy failed.
    bool SaveProjectAs(const QString& NewName);
    // Asks whether to save; false when the caller must stop.
    bool ConfirmSaveChanges();
    // Brings the folder back to its last saved state; the project in memory is not touched.
    void RevertProjectFolder();
    void ClearAll();
    void CreateProjectFolders();

    static QString CaptionFor(const QString& ProjectName);

private:
    void OpenStandards(const QString& P);
    void OpenSamples(const QString& P);
    // The concentration file is read for a listed standard, not for one found in the folder.
    bool AddStandard(const QString& Name, bool WithConcentrations);
    bool AddSample(const QString& Name);
    void RecreateSpecies(const QString& P);
    void TakeSnapshot();
    void DeleteNewProjectFolder();

    TProjectState& FState;
    TProjectView& FView;
};
