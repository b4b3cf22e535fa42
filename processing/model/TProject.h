#pragma once
// The open project of QuelboCalc+ without a window. It owns the standards, samples and species (it is the
// TProjectState), the runs' curves, the entries shown and every result, and it decides the order in which the
// numbers are computed: an edit marks the results it makes stale, and the Update operations bring them up to
// date from each run's own curve in one order, the standards first, then the calibration line of every species,
// then the samples asked for, whatever a window shows. Every change is reported by Changed; the window, the
// reports and the exports only show or write the numbers held here. A run's problem is data of its entry (kept,
// marked, saved back as listed); the problems an operation meets are given with Changed (ppProblems) and taken by
// whoever shows them (TakeProblems). Nothing here shows a dialog.

#include "ProjectEvaluation.h"
#include "ProjectState.h"
#include "TProjectFolder.h"
#include "TRunCache.h"
#include "TRunList.h"
#include "TRunReadAhead.h"
#include "TRunReader.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

// What a change touched, for those who show the project.
enum TProjectPart : unsigned {
    ppCaption = 1u << 0,       // the caption, which names the project
    ppRuns = 1u << 1,          // the lists of standards and samples
    ppSpecies = 1u << 2,       // species: their number, names, windows, colours, baseline choices, include boxes
    ppResults = 1u << 3,       // concentrations typed in, results to compute again
    ppShownStandard = 1u << 4, // another standard shown, or none
    ppShownSample = 1u << 5,   // another sample shown, or none
    ppModified = 1u << 6,      // the modified flag
    ppProject = (1u << 7) - 1, // everything: a project opened, created or cleared
    ppProblems = 1u << 7,      // problems to take (TakeProblems)
};
using TProjectParts = unsigned;

class TProject : public QObject, public TProjectState, private TProjectHooks {
    Q_OBJECT
public:
    explicit TProject(QObject* Parent = nullptr);
    ~TProject() override;

    // Settings: the limits in Config.ini section "Length", the run cache's bound in section "RunCache".
    QString ConfigFile() const { return AppFolder + QStringLiteral("Config.ini"); }
    void LoadSettings();
    // What to tell once of a Config.ini that could not be read and was kept aside at start-up; empty when it was
    // read.
    const QString& SettingsSetAside() const { return FSettingsSetAside; }
    // Writes new limits and brings them into force: the tables take the new lengths (a table whose count stands
    // above its limit keeps its own) and the open runs' species arrays grow. Returns the lines that report the
    // counts above their new limits, empty when every count fits. Throws EFileStreamError when Config.ini cannot
    // be written; nothing changes then.
    QString ApplyNewLimits(qint32 Species, qint32 Standards, qint32 Samples);

    // The project folder and its files.
    bool NewProject(const QString& Name, qint32 Method);
    // False, with the problem given and nothing changed, when another QuelboCalc+ has the project open.
    bool OpenProject(const QString& FileToOpen);
    // Marks the project as open here before the one open now is left (TProjectFolder::HoldProject).
    bool HoldProject(const QString& Name);
    // Throws ERecordStreamError when a file cannot be written; the flags stay as they were.
    void SaveProject();
    bool SaveProjectAs(const QString& NewName);
    // Whether leaving the project loses something (changes not saved, or a project never saved), and leaving it
    // so: a new project's folder is deleted, a saved one goes back to its last save.
    bool HasUnsavedWork() const { return FFolder.HasUnsavedWork(); }
    void DiscardChanges();
    void RevertProjectFolder();
    void ClearAll();
    void SetModified(bool Value) override;
    QString Caption() const { return FCaption; }
    TProjectFolder& Folder() { return FFolder; }

    // The problems met since they were last taken, in order, each the text the user reads.
    QStringList TakeProblems();

    // The runs of the project.
    TRunList& Runs(TRunKind Kind) { return Kind == rkStandards ? FStandards : FSamples; }
    const TRunList& Runs(TRunKind Kind) const { return Kind == rkStandards ? FStandards : FSamples; }
    // Whether runs may be added to a list at all; false, with the problem given, without a project or room.
    bool CanAdd(TRunKind Kind);
    // Copies the chosen files into the project, reads each and shows it; Step runs after each run added. A run
    // that cannot be read, or holds no usable values, is refused (its copy removed) with its problem given.
    TRunList::TAddResult AddRuns(TRunKind Kind, const QStringList& Files, const std::function<void()>& Step = {});
    // Removes a run (its copy renamed until the next save); nothing is shown afterwards. NewRow: the row the
    // list moves to. False, with the problem given, when the copy cannot be renamed.
    bool RemoveRun(TRunKind Kind, int Row, int& NewRow);

    // The entry shown is the entry selected. Shows entry Index of a list: its run is read (or taken where it is
    // kept), and for a standard the species' window ends take their heights on its curve; the entry already shown
    // is not read again. An entry that is not usable is shown as such: its details as far as they are known, no
    // curve, and its problem given. True when the entry shown is usable.
    bool ShowRun(TRunKind Kind, int Index);
    int Shown(TRunKind Kind) const { return Runs(Kind).Current(); }
    // The entry shown is usable, or a standard marked for its concentration file whose run is shown: edits that
    // store into it are taken.
    bool ShownUsable(TRunKind Kind) const;
    // What is known against entry Index of a list.
    const TRunEntryState& EntryState(TRunKind Kind, int Index) const;
    // The shown run's curve and details; empty when none is shown or the one shown is not usable.
    const TRunCurve& ShownCurve(TRunKind Kind) const;
    const TRunDetails& ShownDetails(TRunKind Kind) const;
    // The curve (and details) of any run of a list, read when it is not kept; null, with the problem given, when
    // it cannot be read or holds no usable values.
    std::shared_ptr<const TRunCurve> Curve(TRunKind Kind, int Index, TRunDetails* Details = nullptr);
    // The full path of a run of a list; empty for no entry.
    QString RunPath(TRunKind Kind, int Index) const;

    // Species. Edits on the shown standard need one (there is nowhere to store otherwise).
    // "Average", "Start Point", "Finish Point", then the names of the finished species in species order.
    QStringList BaselineChoices() const;
    // One point of a species definition: the start of a new species, or the finish of the one in progress, at
    // point v of the shown standard's curve.
    void AddSpeciesPoint(int v);
    // Moves end m (0 start, 1 finish) of species k's window onto point p of the shown standard's curve.
    void MoveWindowEnd(int k, int m, int p);
    void RenameSpecies(int k, const QString& Name);
    // A species' own name as its baseline means the line ("Average").
    void SetBaselineType(int k, const QString& Text);
    void SetIncluded(int k, bool Value);
    void SetColour(int k, qint32 Color);
    void SetMeasuredBy(int k, qint32 MeasuredBy);
    // The shown standard's concentration of species k; false, and nothing stored, while no usable standard is
    // shown.
    bool SetConcentration(int k, double Conc);
    // The same concentration for every species on the shown standard.
    bool ApplyConcentrationToAll(double Conc);
    // The species in progress, when its start is set and its finish awaited.
    bool SpeciesInProgress() const;
    // False, with the problem given, while another species is in progress.
    bool DeleteSpecies(int d);
    void ClearSpecies();

    // Results, brought up to date in the one order: a standard on its own curve; every standard and then the
    // line of every finished species; then a sample, or every sample, with those lines. Runs not kept are read
    // (others ahead on worker threads). An entry that is not usable is left out; one found so now is marked and
    // its problem given. UpdateStandard and UpdateSample answer false when the entry asked for could not be read
    // now (its copy missing or unreadable).
    bool UpdateStandard(int i);
    bool UpdateCalibration();
    bool UpdateSample(int p);
    bool UpdateSamples();
    // Starts reading ahead the runs of a list whose results are stale, for a task that then updates its entries one
    // by one (each takes its run from the pool).
    void ReadRunsAhead(TRunKind Kind) { ReadStaleRunsAhead(Kind); }
    // The residual rows of species k over the open standards (after UpdateCalibration).
    std::vector<TCalibrationRow> CalibrationRows(int k) const { return ::CalibrationRows(*this, k); }

    TRunReader EmbeddedConnection; // the run copy being read; open only while a run is read
    TRunCache RunCache;            // runs read before, by path, size and modification time
    TRunReadAhead ReadAhead;       // runs being read on worker threads

signals:
    void Changed(TProjectParts Parts);

private:
    // TProjectHooks: what the project operations ask of the project.
    void ClearWindow() override;
    void SetCaption(const QString& Caption) override;
    void LoadStandard(const QString& Name, int Index) override;
    void LoadSample(const QString& Name, int Index) override;
    void SmoothedStandardSeries(std::vector<double>& X, std::vector<double>& Y) override;
    void SpeciesRecreated(int k) override;
    void EvaluateStandardPeak(int k, int StartIndex, int FinishIndex) override;

    // Reports a change now, or with the rest of an operation that is still running.
    void Report(TProjectParts Parts);
    class TBatch;
    friend class TBatch;

    // What an edit makes stale: the standards' results (and all that follows from them), the lines (and the
    // samples), or the samples alone.
    void StandardsEdited();
    void LinesEdited();
    void SamplesEdited();
    // Says once that species k's window has come to end before it starts; one that runs forward again before that
    // was taken says nothing.
    void NoteWindowTurn(int k, bool WasReversed);

    void ReadFirstSampleAhead(const QString& FileToOpen);
    // Starts reading, on worker threads, the runs of a list whose results are stale and that are not kept.
    void ReadStaleRunsAhead(TRunKind Kind);
    // A run's details and curve with its raw points, from the cache, the worker pool or the file. The answer is
    // what the read says of the run; Problem says why it is not usable. Details are known when the answer is
    // rsUsable or rsNoValues.
    TRunState ReadRun(const QString& Path, TRunDetails& Details, TRunCurve& Curve, QString& Problem);
    // Reads entry Index of a list and keeps what the read says of it in the entry (a problem found is given once,
    // when found). Answers what the read said of the run.
    TRunState ReadEntry(TRunKind Kind, int Index, TRunDetails& Details, TRunCurve& Curve);
    TRunEntryState& Entry(TRunKind Kind, int Index);
    void SetEntryState(TRunKind Kind, int Index, TRunState State, const QString& Problem);
    // What is doubtful about a run read whole (no SAMPLE row, a dilution of 0), said once for its entry.
    void NoteRemarks(TRunKind Kind, int Index, const TRunDetails& Details);
    // Gives a problem of an entry unless it was told of that entry already.
    void TellOnce(TRunEntryState& Entry, const QString& Text);
    // Gives a problem of the project unless the one of that Key was told while the project is open; Forget lets it
    // be told again once it has stopped holding.
    void TellOnce(const QString& Key, const QString& Text);
    void Forget(const QString& Key) { FTold.removeAll(Key); }
    // What the results of an entry just evaluated show of its species: a window that lies wholly outside its run,
    // a line that gives a sample no concentration. Told once a species.
    void NoteWindowsOutside(TRunKind Kind, int Index, const TRunCurve& Curve);
    void NoteFlatLines(int Sample);
    // Standard i has had concentrations typed: one marked for its concentration file is mended.
    void ConcentrationsTyped(int i);
    // Makes entry Index the one shown, with its curve (empty for an entry that is not usable) and details.
    void Show(TRunKind Kind, int Index, std::shared_ptr<const TRunCurve> Curve, const TRunDetails& Details);
    void ForgetShown(TRunKind Kind);

    TProjectFolder FFolder;
    TRunList FStandards{*this, rkStandards};
    TRunList FSamples{*this, rkSamples};
    QString FCaption = QStringLiteral("Quelbo Calc+");
    QString FSettingsSetAside;
    // What was told of the project's folder as a whole (it is gone): once, not once a run.
    QString FFolderTold;
    std::array<std::shared_ptr<const TRunCurve>, 2> FShownCurve;
    std::array<TRunDetails, 2> FShownDetails;
    bool FLinesStale = true;
    QStringList FTold; // the keys of the project's problems told (TellOnce)
    int FBatchDepth = 0;
    TProjectParts FPending = 0;
    bool FReporting = false;         // Changed is being emitted
    qsizetype FProblemsReported = 0; // problems already reported with Changed and not yet taken
};
