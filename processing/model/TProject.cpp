#include "TProject.h"

#include "Evaluation.h"
#include "ProblemTexts.h"
#include "ProcessingSettings.h"
#include "ProjectFolderUtils.h"
#include "ProjectRecordFiles.h"
#include "TSettingsFile.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>

namespace {

const TRunCurve NoCurve;
const TRunDetails NoDetails;

int Slot(TRunKind Kind) {
    return Kind == rkStandards ? 0 : 1;
}

} // namespace

// Changes made inside one operation are reported once, when the outermost operation ends; none is reported
// while an error is on its way up (the operation did not end).
class TProject::TBatch {
public:
    explicit TBatch(TProject& Project) : FProject(Project) { ++FProject.FBatchDepth; }
    ~TBatch() {
        if (--FProject.FBatchDepth == 0 && std::uncaught_exceptions() == 0)
            FProject.Report(0);
    }
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;

private:
    TProject& FProject;
};

TProject::TProject(QObject* Parent) : QObject(Parent), FFolder(*this, *this) {
    ResetProject();
    SetProgramFolders();
    // Both programs keep Config.ini: one that is no settings is set aside before anything reads it, or writes
    // the grids' widths over it at close.
    FSettingsSetAside = SetAsideUnreadableSettings(AppFolder);
    LoadSettings();
    SizeTables();
}

TProject::~TProject() = default;

void TProject::Report(TProjectParts Parts) {
    FPending |= Parts;
    // Changes made while a change is being shown (the window brings results up to date as it shows them) are
    // reported after it, not inside it: whoever shows the project never sees a change in the middle of another.
    if (FBatchDepth > 0 || FReporting)
        return;
    FReporting = true;
    try {
        for (;;) {
            // Problems added by the folder and list operations inside this one are given with it, once.
            if (Problems.Texts().size() > FProblemsReported) {
                FPending |= ppProblems;
                FProblemsReported = Problems.Texts().size();
            }
            if (FPending == 0)
                break;
            const TProjectParts parts = FPending;
            FPending = 0;
            emit Changed(parts);
        }
    } catch (...) {
        FReporting = false;
        throw;
    }
    FReporting = false;
}

QStringList TProject::TakeProblems() {
    FProblemsReported = 0;
    return Problems.Take();
}

void TProject::LoadSettings() {
    const TLengthSettings s = ReadLengthSettings(ConfigFile());
    MaxSpecies = s.Species;
    MaxStandards = s.Standards;
    MaxSamples = s.Samples;
    RunCache.SetMaxBytes(ReadRunCacheBytes(ConfigFile()));
}

QString TProject::ApplyNewLimits(qint32 Species, qint32 Standards, qint32 Samples) {
    WriteLengthSettings(ConfigFile(), {Species, Standards, Samples});
    MaxSpecies = Species;
    MaxStandards = Standards;
    MaxSamples = Samples;
    QString msg;
    if (_sp > MaxSpecies)
        msg += QStringLiteral("There are more species set than the new Maximum Species value.\r");
    if (_s > MaxStandards)
        msg += QStringLiteral("There are more samples open than the new Maximum Samples value.\r");
    if (_a > MaxSamples)
        msg += QStringLiteral("There are more analysis samples open than the new Maximum Analysis Samples value.\r");
    SizeTables();
    // A raised limit reaches the open runs at once, so that no species index passes the end of their arrays.
    SizeRunSpecies();
    return msg;
}

// ---- the project folder

bool TProject::NewProject(const QString& Name, qint32 Method) {
    TBatch batch(*this);
    if (!FFolder.NewProject(Name, Method))
        return false;
    Report(ppProject);
    return true;
}

void TProject::ReadFirstSampleAhead(const QString& FileToOpen) {
    // The first sample is read on a worker thread while the first standard is read here.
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

bool TProject::HoldProject(const QString& Name) {
    TBatch batch(*this);
    return FFolder.HoldProject(Name);
}

bool TProject::OpenProject(const QString& FileToOpen) {
    TBatch batch(*this);
    // Refused, the project open here stays as it is, shown as it was.
    if (IsValidProjectName(FileToOpen) && !FFolder.HoldProject(FileToOpen))
        return false;
    // Only the first standard and the first sample are read while the project opens; every result is computed
    // when it is asked for.
    ReadAhead.Clear();
    FFolderTold.clear();
    ReadFirstSampleAhead(FileToOpen);
    FFolder.OpenProject(FileToOpen);
    StandardsEdited();
    Report(ppProject);
    return true;
}

void TProject::SaveProject() {
    TBatch batch(*this);
    FFolder.SaveProject();
}

bool TProject::SaveProjectAs(const QString& NewName) {
    TBatch batch(*this);
    return FFolder.SaveProjectAs(NewName);
}

void TProject::DiscardChanges() {
    TBatch batch(*this);
    FFolder.DiscardChanges();
}

void TProject::RevertProjectFolder() {
    FFolder.RevertProjectFolder();
}

void TProject::ClearAll() {
    TBatch batch(*this);
    FFolder.ClearAll();
    Report(ppProject);
}

void TProject::SetModified(bool Value) {
    ProjectModified = Value;
    Report(ppModified);
}

void TProject::ClearWindow() {
    FStandards.Clear();
    FSamples.Clear();
    ForgetShown(rkStandards);
    ForgetShown(rkSamples);
    FTold.clear();
    Report(ppProject);
}

void TProject::SetCaption(const QString& Caption) {
    FCaption = Caption;
    Report(ppCaption);
}

void TProject::LoadStandard(const QString& Name, int Index) {
    (void)Name;
    ShowRun(rkStandards, Index);
}

void TProject::LoadSample(const QString& Name, int Index) {
    (void)Name;
    ShowRun(rkSamples, Index);
}

void TProject::SmoothedStandardSeries(std::vector<double>& X, std::vector<double>& Y) {
    const TRunCurve& c = ShownCurve(rkStandards);
    X = c.X;
    Y = c.Y;
}

void TProject::SpeciesRecreated(int k) {
    TSpeciesRec& sp = SpeciesTable[k];
    sp.BaselineType = FixedBaselineChoices().first();
    sp.Included = true;
    Report(ppSpecies);
}

void TProject::EvaluateStandardPeak(int k, int StartIndex, int FinishIndex) {
    (void)k, (void)StartIndex, (void)FinishIndex;
    // Computed when asked for, from the curve of each standard.
    StandardsEdited();
}

// ---- what an edit makes stale

void TProject::StandardsEdited() {
    for (TStandardRec& r : StandardTable)
        r.ResultsStale = true;
    LinesEdited();
}

void TProject::LinesEdited() {
    FLinesStale = true;
    SamplesEdited();
}

void TProject::NoteWindowTurn(int k, bool WasReversed) {
    const TSpeciesRec& sp = SpeciesTable[k];
    const QString text = ReversedWindowText(sp.Name);
    if (sp.WindowReversed() && !WasReversed) {
        Problems.AddOnce(text);
    } else if (!sp.WindowReversed() && WasReversed && Problems.Remove(text)) {
        FProblemsReported = std::min(FProblemsReported, Problems.Texts().size());
    }
}

void TProject::SamplesEdited() {
    for (TSampleRec& r : SampleTable)
        r.ResultsStale = true;
    Report(ppResults);
}

// ---- runs

QString TProject::RunPath(TRunKind Kind, int Index) const {
    const QString name = Runs(Kind).Name(Index);
    return name.isEmpty() ? QString() : Runs(Kind).Folder() + name;
}

TRunState TProject::ReadRun(const QString& Path, TRunDetails& Details, TRunCurve& Curve, QString& Problem) {
    // Only runs with usable values are kept.
    if (const std::shared_ptr<const TRunCurve> kept = RunCache.Find(Path, &Details)) {
        Curve = *kept;
        return rsUsable;
    }
    const QFileInfo file(Path);
    if (!file.exists()) {
        // A folder gone takes every run with it: that is what the user is told, by the folder's name.
        const QString folder = QFileInfo(ProjectFolder()).isDir() ? QString() : FFolder.FolderProblem();
        Problem = folder.isEmpty() ? RunNotOpenedText(file.fileName()) : folder;
        return rsRunMissing;
    }
    if (!file.isFile()) {
        Problem = NotARegularFileText(Path);
        return rsRunUnreadable;
    }
    // A run read ahead is taken as it was read; one that failed there is read here, which says why.
    TReadAheadRun ahead;
    if (ReadAhead.Take(Path, ahead) && ahead.Ok) {
        Details = std::move(ahead.Details);
        Curve = std::move(ahead.Curve);
    } else {
        try {
            EmbeddedConnection.OpenRunDatabase(Path);
            EmbeddedConnection.ReadRun(Details, Curve);
        } catch (const std::exception& e) {
            EmbeddedConnection.CloseRunDatabase();
            Problem = QString::fromUtf8(e.what());
            return rsRunUnreadable;
        }
        EmbeddedConnection.CloseRunDatabase();
    }
    if (!HoldsUsableValues(Curve)) {
        Problem = NoUsableValuesText(Path);
        return rsNoValues;
    }
    RunCache.Store(Path, Details, Curve);
    return rsUsable;
}

TRunEntryState& TProject::Entry(TRunKind Kind, int Index) {
    if (Kind == rkStandards)
        return StandardTable[Index];
    return SampleTable[Index];
}

const TRunEntryState& TProject::EntryState(TRunKind Kind, int Index) const {
    return Runs(Kind).Entry(Index);
}

void TProject::SetEntryState(TRunKind Kind, int Index, TRunState State, const QString& Problem) {
    TRunEntryState& e = Entry(Kind, Index);
    // A damaged concentration file is not mended by reading the run: the entry stays marked until the user types
    // for it. What the read finds wrong with the run itself is told once.
    if (e.State == rsConcDamaged) {
        if (State != rsUsable)
            TellOnce(e, Problem);
        return;
    }
    if (e.State == State && (State == rsUsable || e.Problem == Problem))
        return;
    const bool wasUsable = e.Usable();
    e.State = State;
    e.Problem = State == rsUsable ? QString() : Problem;
    // Usable again, a problem found later is news.
    if (e.Usable())
        e.Told.clear();
    else
        TellOnce(e, Problem);
    if (wasUsable != e.Usable()) {
        // Results from before no longer stand for the entry, and the lines change with the standards counted.
        if (Kind == rkStandards) {
            StandardTable[Index].Evaluated = false;
            StandardTable[Index].ResultsStale = true;
            LinesEdited();
        } else {
            SampleTable[Index].Evaluated.clear();
            SampleTable[Index].ResultsStale = true;
        }
    }
    Report(ppRuns);
}

void TProject::NoteRemarks(TRunKind Kind, int Index, const TRunDetails& Details) {
    const QString path = RunPath(Kind, Index);
    QString remark;
    if (!Details.HasSampleRow)
        remark = NoSampleRowText(path, Kind == rkSamples);
    else if (Kind == rkSamples && Details.Dilution == 0)
        remark = ZeroDilutionText(path);
    TRunEntryState& e = Entry(Kind, Index);
    if (remark.isEmpty() || e.Remark == remark)
        return;
    e.Remark = remark;
    TellOnce(e, remark);
    Report(ppRuns);
}

void TProject::TellOnce(TRunEntryState& Entry, const QString& Text) {
    if (Text.isEmpty() || Entry.Told.contains(Text))
        return;
    Entry.Told.append(Text);
    if (Text == ProjectFolderGoneText(ProjectFolder())) {
        if (FFolderTold == Text)
            return;
        FFolderTold = Text;
    }
    Problems.Add(Text);
}

void TProject::TellOnce(const QString& Key, const QString& Text) {
    if (FTold.contains(Key))
        return;
    FTold.append(Key);
    Problems.AddOnce(Text);
}

void TProject::NoteWindowsOutside(TRunKind Kind, int Index, const TRunCurve& Curve) {
    if (Curve.X.empty())
        return;
    QStringList windows;
    for (int k = 0; k < _sp && k < static_cast<int>(SpeciesTable.size()); ++k) {
        const TSpeciesRec& sp = SpeciesTable[k];
        if (!sp.Evaluable() || (Kind == rkSamples && (!sp.Included || !HasCalibrationLine(*this, k))) ||
            WindowMeetsCurve(sp.Start.X, sp.Finish.X, Curve.X))
            continue;
        // Once for the window, whichever run it falls outside of first: a project of many such runs is no flood.
        const QString key =
            QStringLiteral("window %1 %2 %3").arg(sp.Name).arg(sp.Start.X, 0, 'g', 17).arg(sp.Finish.X, 0, 'g', 17);
        if (FTold.contains(key))
            continue;
        FTold.append(key);
        windows.append(SpeciesWindowText(sp.Name, sp.Start.X, sp.Finish.X));
    }
    if (!windows.isEmpty())
        Problems.Add(WindowsOutsideRunText(windows, Runs(Kind).Name(Index), Curve.X.front(), Curve.X.back()));
}

void TProject::NoteFlatLines(int Sample) {
    const TSampleRec& sample = SampleTable[Sample];
    if (!sample.GivesConcentration())
        return;
    for (const int k : sample.Evaluated)
        if (!GivesSampleConcentrations(*this, k)) {
            const QString text = OneConcentrationText(SpeciesTable[k].Name);
            TellOnce(text, text);
        }
}

TRunState TProject::ReadEntry(TRunKind Kind, int Index, TRunDetails& Details, TRunCurve& Curve) {
    QString problem;
    const TRunState read = ReadRun(RunPath(Kind, Index), Details, Curve, problem);
    SetEntryState(Kind, Index, read, problem);
    if (read == rsUsable)
        NoteRemarks(Kind, Index, Details);
    return read;
}

std::shared_ptr<const TRunCurve> TProject::Curve(TRunKind Kind, int Index, TRunDetails* Details) {
    if (Index < 0 || Index >= Runs(Kind).Count())
        return nullptr;
    TBatch batch(*this);
    const TRunEntryState& entry = Entry(Kind, Index);
    // A run found without usable values stays so: it is not read again for nothing. Whoever asks for its curve
    // (a report of that entry) is told why there is none; looking at the entry tells nothing again.
    if (entry.State == rsNoValues) {
        Problems.AddOnce(entry.Problem);
        return nullptr;
    }
    if (Index == Shown(Kind) && FShownCurve[Slot(Kind)] && ShownUsable(Kind)) {
        if (Details)
            *Details = FShownDetails[Slot(Kind)];
        return FShownCurve[Slot(Kind)];
    }
    const QString path = RunPath(Kind, Index);
    TRunDetails details;
    // A run kept is taken as it is; one whose copy was missing or unreadable is looked for again.
    if (entry.Usable() || entry.State == rsConcDamaged)
        if (std::shared_ptr<const TRunCurve> kept = RunCache.Find(path, &details)) {
            NoteRemarks(Kind, Index, details);
            if (Details)
                *Details = details;
            return kept;
        }
    auto curve = std::make_shared<TRunCurve>();
    if (ReadEntry(Kind, Index, details, *curve) != rsUsable) {
        // A standard marked for its concentration file has had its run's problem told by the read, once.
        if (Entry(Kind, Index).State != rsConcDamaged)
            Problems.AddOnce(Entry(Kind, Index).Problem);
        return nullptr;
    }
    if (Details)
        *Details = details;
    return curve;
}

bool TProject::ShownUsable(TRunKind Kind) const {
    const int shown = Shown(Kind);
    if (shown < 0 || shown >= Runs(Kind).Count())
        return false;
    const TRunEntryState& entry = EntryState(Kind, shown);
    // A standard whose concentration file is damaged is shown on its own run, to have its concentrations typed.
    return entry.Usable() || (entry.State == rsConcDamaged && HoldsUsableValues(ShownCurve(Kind)));
}

const TRunCurve& TProject::ShownCurve(TRunKind Kind) const {
    const auto& c = FShownCurve[Slot(Kind)];
    return c && Shown(Kind) >= 0 ? *c : NoCurve;
}

const TRunDetails& TProject::ShownDetails(TRunKind Kind) const {
    return FShownCurve[Slot(Kind)] && Shown(Kind) >= 0 ? FShownDetails[Slot(Kind)] : NoDetails;
}

void TProject::ForgetShown(TRunKind Kind) {
    FShownCurve[Slot(Kind)].reset();
    FShownDetails[Slot(Kind)] = TRunDetails();
}

void TProject::Show(TRunKind Kind, int Index, std::shared_ptr<const TRunCurve> Curve, const TRunDetails& Details) {
    FShownCurve[Slot(Kind)] = std::move(Curve);
    FShownDetails[Slot(Kind)] = Details;
    // The details shown are the shown run's own: a run without a SAMPLE table shows none, not those of the run
    // shown before (a sample's dilution shown there would not be the one its concentrations are computed with).
    FShownDetails[Slot(Kind)].HasSample = true;
    Runs(Kind).SetCurrent(Index);
    if (Kind == rkSamples) {
        Report(ppShownSample);
        return;
    }
    // The windows are fixed in minutes: on this curve their ends stand at the points that fall there.
    const std::vector<double>& X = FShownCurve[Slot(Kind)]->X;
    const std::vector<double>& Y = FShownCurve[Slot(Kind)]->Y;
    if (!X.empty())
        for (TSpeciesRec& sp : SpeciesTable) {
            if (!sp.Started)
                continue;
            sp.Start.Y = Y[LastIndexAtOrBelow(X, sp.Start.X)];
            if (sp.Finished)
                sp.Finish.Y = Y[LastIndexAtOrBelow(X, sp.Finish.X)];
        }
    Report(ppShownStandard);
}

bool TProject::ShowRun(TRunKind Kind, int Index) {
    TRunList& runs = Runs(Kind);
    if (Index < 0 || Index >= runs.Count())
        return false;
    if (Index == runs.Current())
        return ShownUsable(Kind);
    TBatch batch(*this);
    TRunDetails details;
    auto curve = std::make_shared<TRunCurve>();
    const TRunState read = ReadEntry(Kind, Index, details, *curve);
    const TRunEntryState& entry = Entry(Kind, Index);
    if (read == rsUsable && (entry.Usable() || entry.State == rsConcDamaged)) {
        Show(Kind, Index, curve, details);
        return true;
    }
    // Shown as it is: what is known of it, no curve to work on; why was told when it was found, and the entry is
    // marked with it. Details of a run that could not be read are not known: none are shown rather than those of
    // the run shown before.
    Show(Kind, Index, std::make_shared<TRunCurve>(), read == rsUsable || read == rsNoValues ? details : TRunDetails());
    return false;
}

bool TProject::CanAdd(TRunKind Kind) {
    TBatch batch(*this);
    return Runs(Kind).CanAdd();
}

TRunList::TAddResult TProject::AddRuns(TRunKind Kind, const QStringList& Files, const std::function<void()>& Step) {
    TBatch batch(*this);
    // Each run is copied into the folder: a folder gone or that cannot be written is told, once, not once a run.
    if (const QString folder = FFolder.FolderProblem(); !folder.isEmpty()) {
        Problems.AddOnce(folder);
        return {};
    }
    // A run is taken only when it reads whole; one that does not is given as a problem and its copy removed,
    // while what was shown stays shown.
    const auto load = [this, Kind](const QString&, int Index) {
        TRunDetails details;
        auto curve = std::make_shared<TRunCurve>();
        if (ReadEntry(Kind, Index, details, *curve) != rsUsable)
            return false;
        Show(Kind, Index, curve, details);
        return true;
    };
    const TRunList::TAddResult result = Runs(Kind).Add(Files, load, Step);
    if (result.Added > 0) {
        Report(ppRuns);
        // Standards added before a failure stay listed and their copies stay: the project has changed.
        if (Kind == rkStandards) {
            LinesEdited();
            SetModified(true);
        }
    }
    return result;
}

bool TProject::RemoveRun(TRunKind Kind, int Row, int& NewRow) {
    TBatch batch(*this);
    if (!Runs(Kind).Remove(Row, NewRow))
        return false;
    ForgetShown(Kind);
    Report(ppRuns | (Kind == rkStandards ? ppShownStandard : ppShownSample));
    if (Kind == rkStandards)
        LinesEdited();
    SetModified(true);
    return true;
}

// ---- species

QStringList TProject::BaselineChoices() const {
    QStringList choices = FixedBaselineChoices();
    for (const TSpeciesRec& sp : SpeciesTable)
        if (sp.Finished)
            choices.append(sp.Name);
    return choices;
}

bool TProject::SpeciesInProgress() const {
    return _sppair == 1 && _sp < static_cast<int>(SpeciesTable.size()) && SpeciesTable[_sp].Started &&
           !SpeciesTable[_sp].Finished;
}

void TProject::AddSpeciesPoint(int v) {
    const TRunCurve& curve = ShownCurve(rkStandards);
    if (v < 0 || v >= static_cast<int>(curve.X.size()) || _scurrent < 0)
        return;
    TBatch batch(*this);
    if (_sp >= MaxSpecies || _sp >= static_cast<int>(SpeciesTable.size())) {
        Problems.Add(QStringLiteral("Unable to create any more species because the maximum number have been "
                                    "created.\rYou can change the maximum amount in the Settings."));
        return;
    }
    const int k = _sp;
    TSpeciesRec& sp = SpeciesTable[k];
    const TSpeciesPlot point{curve.X[v], curve.Y[v]};
    if (_sppair == 0) {
        sp = TSpeciesRec();
        sp.Started = true;
        sp.Color = SpeciesColour(k);
        sp.Name = DefaultSpeciesName(ProjectMethod, k);
        sp.Start = point;
        sp.StartIndex = v;
        sp.MeasuredBy = 0;
        sp.BaselineType.clear();
        // A new species starts at concentration 0 on every standard, whatever an earlier species of this number
        // left there.
        for (int i = 0; i < _s && i < static_cast<int>(StandardTable.size()); ++i)
            if (k < static_cast<int>(StandardTable[i].Species.size()))
                StandardTable[i].Species[k] = TStandardSpeciesRec();
    } else {
        sp.Finish = point;
        sp.Finished = true;
        sp.FinishIndex = v;
        NoteWindowTurn(k, false);
        // The start may have been set on another standard's curve: its index is taken on this one.
        sp.StartIndex = LastIndexAtOrBelow(curve.X, sp.Start.X);
        sp.Start.Y = curve.Y[sp.StartIndex];
        sp.BaselineType = FixedBaselineChoices().first();
        StandardsEdited();
    }
    _sppair += 1;
    if (_sppair > 1) {
        _sp += 1;
        _sppair = 0;
    }
    Report(ppSpecies);
    SetModified(true);
}

void TProject::MoveWindowEnd(int k, int m, int p) {
    const TRunCurve& curve = ShownCurve(rkStandards);
    if (k < 0 || k >= static_cast<int>(SpeciesTable.size()) || !SpeciesTable[k].Started || p < 0 ||
        p >= static_cast<int>(curve.X.size()))
        return;
    TBatch batch(*this);
    TSpeciesRec& sp = SpeciesTable[k];
    const bool wasReversed = sp.WindowReversed();
    const TSpeciesPlot point{curve.X[p], curve.Y[p]};
    // The fixed end is brought onto the shown curve from its minutes: its index may stem from another run.
    if (m == 0) {
        sp.Start = point;
        sp.StartIndex = p;
        sp.FinishIndex = LastIndexAtOrBelow(curve.X, sp.Finish.X);
    } else {
        sp.Finish = point;
        sp.FinishIndex = p;
        sp.StartIndex = LastIndexAtOrBelow(curve.X, sp.Start.X);
    }
    NoteWindowTurn(k, wasReversed);
    StandardsEdited();
    Report(ppSpecies);
    SetModified(true);
}

void TProject::RenameSpecies(int k, const QString& Name) {
    if (k < 0 || k >= _sp)
        return;
    TBatch batch(*this);
    const QString old = SpeciesTable[k].Name;
    SpeciesTable[k].Name = Name;
    // Every choice naming the species follows the new name; nothing is computed again.
    if (!old.isEmpty())
        for (int j = 0; j < _sp; ++j)
            if (SpeciesTable[j].BaselineType == old)
                SpeciesTable[j].BaselineType = Name;
    Report(ppSpecies);
    SetModified(true);
}

void TProject::SetBaselineType(int k, const QString& Text) {
    if (k < 0 || k >= _sp)
        return;
    TBatch batch(*this);
    SpeciesTable[k].BaselineType = Text == SpeciesTable[k].Name ? FixedBaselineChoices().first() : Text;
    StandardsEdited();
    Report(ppSpecies);
    SetModified(true);
}

void TProject::SetIncluded(int k, bool Value) {
    if (k < 0 || k >= _sp)
        return;
    TBatch batch(*this);
    SpeciesTable[k].Included = Value;
    SamplesEdited();
    Report(ppSpecies);
    SetModified(true);
}

void TProject::SetColour(int k, qint32 Color) {
    if (k < 0 || k >= static_cast<int>(SpeciesTable.size()) || !SpeciesTable[k].Started)
        return;
    TBatch batch(*this);
    SpeciesTable[k].Color = Color;
    Report(ppSpecies);
    SetModified(true);
}

void TProject::SetMeasuredBy(int k, qint32 MeasuredBy) {
    if (k < 0 || k >= static_cast<int>(SpeciesTable.size()))
        return;
    TBatch batch(*this);
    SpeciesTable[k].MeasuredBy = MeasuredBy;
    LinesEdited();
    // The choice is saved with the project: a change alone must be offered for saving.
    SetModified(true);
}

bool TProject::SetConcentration(int k, double Conc) {
    // Only into the standard shown, and only while it is usable: a concentration typed while a standard without
    // usable values is shown must not land in another one.
    if (!ShownUsable(rkStandards) || k < 0 || k >= static_cast<int>(StandardTable[_scurrent].Species.size()))
        return false;
    TBatch batch(*this);
    StandardTable[_scurrent].Species[k].Conc = Conc;
    StandardTable[_scurrent].Species[k].ConcKnown = true;
    ConcentrationsTyped(_scurrent);
    LinesEdited();
    SetModified(true);
    return true;
}

void TProject::ConcentrationsTyped(int i) {
    TStandardRec& rec = StandardTable[i];
    if (rec.State != rsConcDamaged)
        return;
    // Typed for, the standard holds what it shows: the values read soundly and those typed; one the file did not
    // hold and the user left empty counts as a new standard's 0. It enters the fit, unmarked, and the next save
    // writes its file whole.
    for (TStandardSpeciesRec& r : rec.Species)
        if (!r.ConcKnown) {
            r.Conc = 0;
            r.ConcKnown = true;
        }
    rec.State = rsUsable;
    rec.Problem.clear();
    rec.Told.clear();
    rec.ResultsStale = true;
    Report(ppRuns | ppResults);
}

bool TProject::ApplyConcentrationToAll(double Conc) {
    if (!ShownUsable(rkStandards))
        return false;
    TBatch batch(*this);
    auto& results = StandardTable[_scurrent].Species;
    for (int k = 0; k < static_cast<int>(SpeciesTable.size()) && k < static_cast<int>(results.size()); ++k)
        if (SpeciesTable[k].Started) {
            results[k].Conc = Conc;
            results[k].ConcKnown = true;
        }
    ConcentrationsTyped(_scurrent);
    LinesEdited();
    SetModified(true);
    return true;
}

bool TProject::DeleteSpecies(int d) {
    if (d < 0 || d > _sp || d >= static_cast<int>(SpeciesTable.size()))
        return false;
    const bool inProgress = SpeciesInProgress();
    if (d == _sp && !inProgress)
        return false;
    TBatch batch(*this);
    if (d != _sp && inProgress) {
        Problems.Add(QStringLiteral("You must first complete or remove Species: \"%1\"").arg(SpeciesTable[_sp].Name));
        return false;
    }
    DeleteSpeciesEntries(*this, d);
    if (_sp < static_cast<int>(SpeciesTable.size())) {
        SpeciesTable[_sp].Started = false;
        SpeciesTable[_sp].Finished = false;
    }
    if (!inProgress)
        _sp -= 1;
    _spcurrent = -1;
    _sppair = 0;
    StandardsEdited();
    Report(ppSpecies);
    SetModified(true);
    return true;
}

void TProject::ClearSpecies() {
    TBatch batch(*this);
    for (TSpeciesRec& s : SpeciesTable) {
        s.Started = false;
        s.Finished = false;
    }
    _sp = 0;
    _spcurrent = -1;
    _sppair = 0;
    StandardsEdited();
    Report(ppSpecies);
}

// ---- results

bool TProject::UpdateStandard(int i) {
    if (i < 0 || i >= _s || i >= static_cast<int>(StandardTable.size()) || !StandardTable[i].ResultsStale)
        return true;
    TBatch batch(*this);
    // An entry that is not usable is left out of the calibration; its problem was given when it was found. One
    // whose concentrations are not known yet is evaluated all the same, to be shown while they are typed.
    if (!StandardTable[i].Usable() && StandardTable[i].State != rsConcDamaged)
        return true;
    const std::shared_ptr<const TRunCurve> curve = Curve(rkStandards, i);
    if (!curve)
        return StandardTable[i].State == rsNoValues;
    EvaluateStandardRun(*this, BaselineChoices(), i, curve->X, curve->Y);
    NoteWindowsOutside(rkStandards, i, *curve);
    StandardTable[i].ResultsStale = false;
    if (!curve->X.empty())
        StandardTable[i].Evaluated = true;
    return true;
}

void TProject::ReadStaleRunsAhead(TRunKind Kind) {
    QStringList toRead;
    for (int i = 0; i < Runs(Kind).Count(); ++i) {
        const bool stale = Kind == rkStandards
                               ? StandardTable[i].ResultsStale &&
                                     (StandardTable[i].Usable() || StandardTable[i].State == rsConcDamaged)
                               : SampleTable[i].ResultsStale && SampleTable[i].Usable();
        const QString path = RunPath(Kind, i);
        // A kept run whose file has changed since is read again when it is needed, not ahead: the files of every
        // run are looked at once a refresh, not twice.
        if (stale && i != Shown(Kind) && !RunCache.Contains(path))
            toRead.append(path);
    }
    // The first of them is read here meanwhile.
    if (toRead.size() > 1)
        ReadAhead.Start(toRead.mid(1));
}

bool TProject::UpdateCalibration() {
    TBatch batch(*this);
    ReadStaleRunsAhead(rkStandards);
    // A standard whose run cannot be read now is marked and left out like any other that is not usable.
    for (int i = 0; i < _s; ++i)
        UpdateStandard(i);
    if (FLinesStale) {
        for (int k = 0; k < static_cast<int>(SpeciesTable.size()); ++k)
            if (SpeciesTable[k].Finished) {
                ComputeCalibration(*this, k);
                // A line that gives concentrations again is news when it next stops doing so.
                if (GivesSampleConcentrations(*this, k))
                    Forget(OneConcentrationText(SpeciesTable[k].Name));
            }
        FLinesStale = false;
    }
    return true;
}

bool TProject::UpdateSample(int p) {
    TBatch batch(*this);
    UpdateCalibration();
    if (p < 0 || p >= _a || p >= static_cast<int>(SampleTable.size()) || !SampleTable[p].ResultsStale ||
        !SampleTable[p].Usable())
        return true;
    TRunDetails details;
    const std::shared_ptr<const TRunCurve> curve = Curve(rkSamples, p, &details);
    if (!curve)
        return SampleTable[p].State == rsNoValues;
    TSampleRec& sample = SampleTable[p];
    sample.Dilution = details.Dilution;
    sample.Evaluated = EvaluateSampleRun(*this, p, curve->X, curve->Y, sample.Dilution);
    sample.ResultsStale = false;
    NoteWindowsOutside(rkSamples, p, *curve);
    NoteFlatLines(p);
    return true;
}

bool TProject::UpdateSamples() {
    TBatch batch(*this);
    UpdateCalibration();
    ReadStaleRunsAhead(rkSamples);
    for (int p = 0; p < _a; ++p)
        UpdateSample(p);
    return true;
}
