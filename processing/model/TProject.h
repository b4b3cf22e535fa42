#pragma once
// The open project of QuelboCalc+ without a window. It owns the standards, samples and species (it is the
// TProjectState), the runs' curves, the entries shown and every result, and it decides the order in which the
// numbers are computed: an edit marks the results it makes stale, and the Update operations bring them up to
// date from each run's own curve in one order, the standards first, then the calibration line of every species,
// then the samples asked for, whatever a window shows. Every change is reported by Changed; the window, the
// reports and the exports only show or write the numbers held here.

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
    void OpenProject(const QString& FileToOpen);
    // Throws ERecordStreamError when a file cannot be written; the flags stay as they were.
    void SaveProject();
    bool SaveProjectAs(const QString& NewName);
    bool ConfirmSaveChanges();
    void RevertProjectFolder();
    void ClearAll();
    void SetModified(bool Value) override;
    QString Caption() const { return FCaption; }
    TProjectFolder& Folder() { return FFolder; }

    // The runs of the project.
    TRunList& Runs(TRunKind Kind) { return Kind == rkStandards ? FStandards : FSamples; }
    const TRunList& Runs(TRunKind Kind) const { return Kind == rkStandards ? FStandards : FSamples; }
    // Copies the chosen files into the project, reads each and shows it; Step runs after each run added.
    TRunList::TAddResult AddRuns(TRunKind Kind, const QStringList& Files, const std::function<void()>& Step = {});
    // Removes a run (its copy renamed until the next save); nothing is shown afterwards. NewRow: the row the
    // list moves to. False, with the message shown, when the copy cannot be renamed.
    bool RemoveRun(TRunKind Kind, int Row, int& NewRow);

    // Shows entry Index of a list: its run is read (or taken where it is kept), and for a standard the species'
    // window ends take their heights on its curve. The entry already shown is not read again. False, with the
    // error shown, when the run cannot be read; what was shown stays.
    bool ShowRun(TRunKind Kind, int Index);
    int Shown(TRunKind Kind) const { return Runs(Kind).Current(); }
    // The shown run's curve and details; empty when none is shown.
    const TRunCurve& ShownCurve(TRunKind Kind) const;
    const TRunDetails& ShownDetails(TRunKind Kind) const;
    // The curve (and details) of any run of a list, read when it is not kept; null, with the error shown, when
    // it cannot be read.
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
    // The shown standard's concentration of species k; false when no standard is shown.
    bool SetConcentration(int k, double Conc);
    // The same concentration for every species on the shown standard.
    bool ApplyConcentrationToAll(double Conc);
    // The species in progress, when its start is set and its finish awaited.
    bool SpeciesInProgress() const;
    // False, with the message shown, while another species is in progress.
    bool DeleteSpecies(int d);
    void ClearSpecies();

    // Results, brought up to date in the one order: a standard on its own curve; every standard and then the
    // line of every finished species; then a sample, or every sample, with those lines. Runs not kept are read
    // (others ahead on worker threads); false, with the error shown, when one cannot be read.
    bool UpdateStandard(int i);
    bool UpdateCalibration();
    bool UpdateSample(int p);
    bool UpdateSamples();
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

    void ReadFirstSampleAhead(const QString& FileToOpen);
    // Starts reading, on worker threads, the runs of a list whose results are stale and that are not kept.
    void ReadStaleRunsAhead(TRunKind Kind);
    // A run's details and curve with its raw points, from the cache, the worker pool or the file; false with the
    // error shown, when it cannot be read or holds no usable values (NoValues then set).
    bool ReadRun(const QString& Path, TRunDetails& Details, TRunCurve& Curve, bool* NoValues = nullptr);
    // Reads entry Index of a list; a run without usable values is marked so, and left out from then on.
    bool ReadEntry(TRunKind Kind, int Index, TRunDetails& Details, TRunCurve& Curve);
    void ForgetShown(TRunKind Kind);

    TProjectFolder FFolder;
    TRunList FStandards{*this, rkStandards};
    TRunList FSamples{*this, rkSamples};
    QString FCaption = QStringLiteral("Quelbo Calc+");
    QString FSettingsSetAside;
    std::array<std::shared_ptr<const TRunCurve>, 2> FShownCurve;
    std::array<TRunDetails, 2> FShownDetails;
    bool FLinesStale = true;
    int FBatchDepth = 0;
    TProjectParts FPending = 0;
};
