#pragma once
// The project operations on a TProjectState and its folder: open, save, save as, discard, revert, clear. What
// they need beyond the state (reading a run, telling of a change) they ask of TProjectHooks, which the project
// (TProject) answers. What goes wrong (a file missing or damaged, a limit reached) is added to the state's
// problems and kept with the entry it concerns; nothing is shown here.

#include "ProjectRecordFiles.h"
#include "ProjectState.h"
#include "TFileLock.h"

#include <QString>
#include <functional>
#include <vector>

// What the project operations need of the project that holds the state. Every operation has a harmless default
// so that the operations run on a bare state.
class TProjectHooks {
public:
    virtual ~TProjectHooks() = default;
    // Forgets what is shown of the open project (runs, curves); the project fields of the state are not touched.
    virtual void ClearWindow() {}
    virtual void SetCaption(const QString& Caption) { (void)Caption; }
    // StandardTable[Index] has just been listed as row Index; the first one (Index 0) is also to be shown.
    virtual void StandardListed(int Index) { (void)Index; }
    virtual void LoadStandard(const QString& Name, int Index) { (void)Name, (void)Index; }
    virtual void SampleListed(int Index) { (void)Index; }
    virtual void LoadSample(const QString& Name, int Index) { (void)Name, (void)Index; }
    // The smoothed series of the shown standard, for placing species windows on it.
    virtual void SmoothedStandardSeries(std::vector<double>& X, std::vector<double>& Y) { X.clear(), Y.clear(); }
    // SpeciesTable[k] has been filled again from the project (its baseline choice "Average", included); its
    // evaluation follows.
    virtual void SpeciesRecreated(int k) { (void)k; }
    virtual void EvaluateStandardPeak(int k, int StartIndex, int FinishIndex) {
        (void)k, (void)StartIndex, (void)FinishIndex;
    }
    virtual void SetModified(bool Value) { (void)Value; }
};

class TProjectFolder {
public:
    TProjectFolder(TProjectState& State, TProjectHooks& Hooks) : FState(State), FHooks(Hooks) {}

    // Starts a new project of that name (already accepted by the name rule): its folders are created.
    // False, and nothing changes, when the name is not a plain project name.
    bool NewProject(const QString& Name, qint32 Method);
    // Opens the project of that name; missing and damaged files are given as problems and fallen back on as the
    // project opens, and a folder that cannot be written is told once. A standard whose concentration file is damaged
    // is listed, marked and left out of the calibration; its file is left as it is by every save until its
    // concentrations are typed in. When IntTimes.sc or the standards list could not be used whole, the next save keeps
    // the files it replaces. False, with the problem given and nothing changed, when another QuelboCalc+ has the
    // project open (HoldProject).
    bool OpenProject(const QString& FileToOpen);
    // Marks the project of that name as open in this program for as long as it stays open here, letting go of the
    // one held before; the mark goes with the program however it ends. False, with the problem given and the
    // project held before still held, when another QuelboCalc+ has the project open: opening it here too would
    // let each save over the other's work.
    bool HoldProject(const QString& Name);
    bool HoldsProject(const QString& Name) const;
    // Writes the record files as one: a save cut short leaves the project as last saved or as saved now (a later
    // open or save finishes or drops it). Throws EFileStreamError when a file cannot be written, or, before anything
    // is written, when the folder cannot take the save (FolderProblem); the project stays as last saved.
    void SaveProject();
    // Copies the open project to a new folder and goes on under the new name. False (with the problem given)
    // when the copy failed.
    bool SaveProjectAs(const QString& NewName);
    // Whether leaving the project loses something: unsaved changes, or a project never saved.
    bool HasUnsavedWork() const;
    // Leaves the unsaved work: a project never saved loses its folder, a saved one goes back to its last save.
    void DiscardChanges();
    // Brings the folder back to its last saved state; the project in memory is not touched.
    void RevertProjectFolder();
    void ClearAll();
    void CreateProjectFolders();

    static QString CaptionFor(const QString& ProjectName);

    // Why nothing can be saved in the open project's folder: it is gone, or it or its Standards folder cannot be
    // written (the text names which). Empty when a save can write there.
    QString FolderProblem() const;

    // Called after each step of a save with its number from 0; tests stand for a save cut short at that step by
    // throwing from it.
    static std::function<void(int Step)> SaveStepDone;

private:
    void OpenStandards(const QString& P);
    void OpenSamples(const QString& P);
    // The concentration file is read for a listed standard, not for one found in the folder. SpeciesRecords: the
    // windows IntTimes.sc holds, -1 when unknown. HoldsValues is set when the concentration file holds a record.
    bool AddStandard(const QString& Name, bool WithConcentrations, int SpeciesRecords, bool& HoldsValues);
    bool AddSample(const QString& Name);
    // ConcentrationsHeld: a listed standard's concentration file holds values, so the windows cannot be none.
    void RecreateSpecies(const QString& P, bool ConcentrationsHeld);
    void TakeSnapshot();
    // Completes a save whose journal was written, drops the files of one that was not.
    void FinishInterruptedSave();
    // Copies each of the files Entries names (relative to the project folder P) that exists beside it, under its
    // name + ".kept" (a number follows when that is taken); returns them as the user reads them. Throws
    // EFileStreamError when one cannot be copied.
    static QStringList KeepFilesBeside(const QString& P, const QStringList& Entries);
    void DeleteNewProjectFolder();

    TProjectState& FState;
    TProjectHooks& FHooks;
    // The project was opened from files it could not use whole (IntTimes.sc, or the standards list): the next
    // save would write what it holds without what could not be used, so it keeps the files it replaces, once.
    bool FKeepBeforeSave = false;
    // The open project's folder, locked while it is open here.
    TFileLock FProjectLock;
};
