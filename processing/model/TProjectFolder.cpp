#include "TProjectFolder.h"

#include "Evaluation.h"
#include "ProblemTexts.h"
#include "ProjectFolderUtils.h"
#include "TFileWrite.h"
#include "TRunList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <unistd.h>

namespace {

bool Exists(const QString& Path) {
    return QFileInfo::exists(Path);
}

// Run copies are plain *.fdbs file names; anything else in a list is damage, not a run to look for.
bool LooksLikeRunName(const QString& Name) {
    const bool control = std::any_of(Name.begin(), Name.end(), [](QChar c) { return c.unicode() < 0x20; });
    return !control && IsPlainRunName(Name) && Name.endsWith(QStringLiteral(".fdbs"), Qt::CaseInsensitive);
}

// A record file whose size is not its header and a whole number of records was cut short (or added to).
bool EndsInsideARecord(const QString& FileName, int Header, int RecSize) {
    const qint64 size = QFileInfo(FileName).size();
    return size < Header || (size - Header) % RecSize != 0;
}

// Adds the runs named in ListFile, or, when that list cannot be read, every run file of Folder; the names the
// list holds are checked before they reach a path. Add says whether there was room and is told whether the run
// came from the list. Returns whether the list was read.
bool AddRuns(TProblems& Problems, const QString& ListFile, bool Analysis, const QString& Folder,
             const QString& ListMissing, const QString& NoRoom,
             const std::function<bool(const QString& Name, bool Listed)>& Add) {
    bool listed = false;
    QStringList names;
    if (Exists(ListFile)) {
        try {
            names = ReadRunList(ListFile, Analysis, std::numeric_limits<int>::max());
            listed = true;
        } catch (const ERecordStreamError& e) {
            Problems.Add(e.Message());
        }
    }
    int surplus = 0;
    if (listed) {
        // A list cut inside a record is said, so that the user knows before a save writes the shorter list.
        if (EndsInsideARecord(ListFile, 0, RunListRecSize))
            Problems.Add(DamagedFileText(ListFile, EndsInsideARecordText()));
        bool garbage = false;
        for (const QString& r : names) {
            // A name that is not a plain file name never reaches a path; a file of such names is reported once.
            if (!LooksLikeRunName(r)) {
                garbage = true;
                continue;
            }
            if (!Exists(Folder + r)) {
                Problems.Add(RunNotOpenedText(r));
                continue;
            }
            if (!Add(r, true))
                ++surplus;
        }
        if (garbage)
            Problems.Add(DamagedFileText(ListFile, QStringLiteral("it holds names that are not run files")));
    } else {
        Problems.Add(ListMissing);
        for (const QString& r : ListRunFiles(Folder))
            if (!Add(r, false))
                ++surplus;
    }
    if (surplus > 0)
        Problems.Add(NoRoom + QLatin1Char('\r') + LimitAdvice());
    return listed;
}

// Project methods outside the four known ones name species as numbered.
qint32 KnownMethod(qint32 Method) {
    return Method >= pmNumbered && Method <= pmMercury ? Method : pmNumbered;
}

} // namespace

QString TProjectFolder::CaptionFor(const QString& ProjectName) {
    return QStringLiteral("Quelbo Calc+ - Project: ") + ProjectName;
}

QString TProjectFolder::FolderProblem() const {
    if (FState.ProjectName.isEmpty() || !IsValidProjectName(FState.ProjectName))
        return QString();
    if (!QFileInfo(FState.ProjectFolder()).isDir())
        return ProjectFolderGoneText(FState.ProjectFolder());
    // Asked of the system for this user: permission bits alone do not say it (a read-only file system, a user
    // whom the bits do not bind). A save writes into the folder and into Standards.
    for (const QString& f : {FState.ProjectFolder(), FState.StandardsFolder()})
        if (QFileInfo(f).isDir() && access(QFile::encodeName(f).constData(), W_OK) != 0)
            return ProjectFolderReadOnlyText(f);
    return QString();
}

void TProjectFolder::CreateProjectFolders() {
    if (!IsValidProjectName(FState.ProjectName))
        return;
    EnsureFolder(FState.ProjectsFolder());
    EnsureFolder(FState.ProjectFolder());
    EnsureFolder(FState.SamplesFolder());
    EnsureFolder(FState.StandardsFolder());
}

bool TProjectFolder::HoldsProject(const QString& Name) const {
    return FProjectLock.Held() && FProjectLock.Path() == FState.ProjectsFolder() + Name;
}

bool TProjectFolder::HoldProject(const QString& Name) {
    // A name that is no project folder's is opened as nothing.
    if (!IsValidProjectName(Name) || HoldsProject(Name))
        return true;
    TFileLock lock;
    if (lock.TryLockFolder(FState.ProjectsFolder() + Name) == lrHeldElsewhere) {
        FState.Problems.Add(ProjectOpenElsewhereText(Name));
        return false;
    }
    // A folder that cannot be locked (missing, or on a file system without such locks) is opened as before.
    FProjectLock = std::move(lock);
    return true;
}

bool TProjectFolder::NewProject(const QString& Name, qint32 Method) {
    // A folder that exists already is never taken over: discarding a new project deletes its folder.
    if (!IsValidProjectName(Name) || Exists(FState.ProjectsFolder() + Name))
        return false;
    FState.ProjectName = Name;
    FState.ProjectMethod = KnownMethod(Method);
    FKeepBeforeSave = false;
    FHooks.SetCaption(CaptionFor(Name));
    CreateProjectFolders();
    HoldProject(Name);
    FState.ProjectIsNew = true;
    FState.SavedStandardRuns.clear();
    FState.SavedSampleRuns.clear();
    return true;
}

void TProjectFolder::ClearAll() {
    FHooks.ClearWindow();
    for (TSpeciesRec& s : FState.SpeciesTable) {
        s.Started = false;
        s.Finished = false;
    }
    FState._sp = 0;
    FState._spcurrent = -1;
    FState._sppair = 0;
    FState._s = 0;
    FState._scurrent = -1;
    FState._a = 0;
    FState._acurrent = -1;
    FHooks.SetCaption(QStringLiteral("Quelbo Calc+"));
}

bool TProjectFolder::AddStandard(const QString& Name, bool WithConcentrations, int SpeciesRecords, bool& HoldsValues) {
    TProjectState& st = FState;
    std::vector<double> concs;
    TReadInfo info;
    QString damage;
    const QString concFile = st.StandardsFolder() + Name + QStringLiteral(".sc");
    if (WithConcentrations && Exists(concFile)) {
        try {
            concs = ReadConcFile(concFile, std::max(st.MaxSpecies, 0), &info);
        } catch (const ERecordStreamError& e) {
            damage = e.Message();
        }
        // Every save writes one concentration a finished species into each standard's file and one window a
        // finished species into IntTimes.sc, all together: more or fewer concentrations than windows, or a file
        // cut inside a record, leave concentrations that belong to no species or species without theirs (read
        // as 0). Records past a lowered species limit are another matter: they are written so and not read.
        const qint64 records = static_cast<qint64>(concs.size()) + info.Surplus;
        HoldsValues = HoldsValues || records > 0;
        QString why;
        if (EndsInsideARecord(concFile, 0, ConcRecSize))
            why = EndsInsideARecordText();
        else if (!std::all_of(concs.begin(), concs.end(), [](double c) { return std::isfinite(c); }))
            why = QStringLiteral("it holds values that cannot be right");
        else if (SpeciesRecords >= 0 && records > SpeciesRecords)
            why = QStringLiteral("it holds more values than IntTimes.sc holds windows");
        else if (SpeciesRecords >= 0 && records < SpeciesRecords)
            why = QStringLiteral("it holds fewer values than IntTimes.sc holds windows");
        if (damage.isEmpty() && !why.isEmpty())
            damage = ConcentrationsLeftOutText(concFile, why);
        else if (!damage.isEmpty())
            damage +=
                QStringLiteral("\rIts standard is left out of the calibration until its concentrations are typed in.");
    }
    TRunList standards(st, rkStandards);
    if (!standards.Append(Name))
        return false;
    const int index = standards.Count() - 1;
    TStandardRec& rec = st.StandardTable[index];
    // The values held soundly are taken by position whatever else is wrong with the file; the others are not
    // known.
    for (size_t j = 0; j < rec.Species.size(); ++j) {
        const bool sound = j < concs.size() && std::isfinite(concs[j]);
        rec.Species[j].Conc = sound ? concs[j] : 0.0;
        rec.Species[j].ConcKnown = sound || damage.isEmpty();
    }
    if (!damage.isEmpty()) {
        // Kept in the list and saved back as listed, its run shown and its concentrations open to typing; it stays
        // out of the calibration, and its file as it is, until the user types for it.
        rec.State = rsConcDamaged;
        rec.Problem = damage;
        rec.Told.append(damage);
        st.Problems.Add(rec.Problem);
    }
    FHooks.StandardListed(index);
    return true;
}

bool TProjectFolder::AddSample(const QString& Name) {
    TRunList samples(FState, rkSamples);
    if (!samples.Append(Name))
        return false;
    FHooks.SampleListed(samples.Count() - 1);
    return true;
}

namespace {

// The number of windows in IntTimes.sc; -1 when it is not known: the file is missing, cut inside a record, holds
// its header alone, or more windows than the Room species there are (a limit lowered since, or a file grown by
// damage: which, only IntTimes.sc can tell, and it is the file said). The concentration files are measured by it
// only when it is known: a damaged IntTimes.sc must not make every intact concentration file look damaged.
int WindowRecordsIn(const QString& IntTimesFile, int Room) {
    const QFileInfo info(IntTimesFile);
    if (!info.isFile() || EndsInsideARecord(IntTimesFile, IntTimesHeaderSize, IntTimesRecSize) ||
        info.size() == IntTimesHeaderSize)
        return -1;
    const qint64 windows = (info.size() - IntTimesHeaderSize) / IntTimesRecSize;
    return windows > Room ? -1 : static_cast<int>(windows);
}

// The species the tables have room for.
int SpeciesRoom(const TProjectState& State) {
    return std::min<int>(std::max(State.MaxSpecies, 0), static_cast<int>(State.SpeciesTable.size()));
}

} // namespace

void TProjectFolder::OpenStandards(const QString& P) {
    TProjectState& st = FState;
    const int speciesRecords = WindowRecordsIn(P + QStringLiteral("IntTimes.sc"), SpeciesRoom(st));
    bool concValues = false;
    const bool listed =
        AddRuns(st.Problems, P + QStringLiteral("Calibration.sc"), false, st.StandardsFolder(),
                QStringLiteral("The Calibration file could not be opened."),
                QStringLiteral("Unable to open any more standards because the maximum number have been opened."),
                [&](const QString& r, bool Listed) {
                    if (!AddStandard(r, Listed, speciesRecords, concValues))
                        return false;
                    if (Listed && st._s == 1)
                        FHooks.LoadStandard(r, 0);
                    return true;
                });
    // Without the list, neither the concentrations nor the windows are read: a save would write them empty.
    if (!listed) {
        FKeepBeforeSave = true;
        return;
    }

    if (st._s > 0)
        RecreateSpecies(P, concValues);
}

namespace {

// A name as the program saves one: no control characters (which no editor puts in a name).
bool CanBeSpeciesName(const QString& Name) {
    return std::none_of(Name.begin(), Name.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

void TProjectFolder::RecreateSpecies(const QString& P, bool ConcentrationsHeld) {
    TProjectState& st = FState;
    const QString intFile = P + QStringLiteral("IntTimes.sc");
    // Whatever of IntTimes.sc cannot be used whole, a save would write without it, and the concentrations of the
    // species it leaves out with it: the files that save replaces are kept.
    if (!Exists(intFile)) {
        st.Problems.Add(QStringLiteral("The Integration Times file could not be opened."));
        FKeepBeforeSave = true;
        return;
    }
    std::vector<TIntTimesRecord> recs;
    TReadInfo info;
    qint32 method = st.ProjectMethod;
    const int room = SpeciesRoom(st);
    try {
        recs = ReadIntTimes(intFile, method, room, &info);
    } catch (const ERecordStreamError& e) {
        st.Problems.Add(e.Message());
        FKeepBeforeSave = true;
        return;
    }
    st.ProjectMethod = KnownMethod(method);
    // The damage the file shows is said in one message, however much there is of it.
    QStringList damage;
    // A species whose record is cut is not made again; the whole records before it are.
    if (EndsInsideARecord(intFile, IntTimesHeaderSize, IntTimesRecSize))
        damage.append(DamagedFileText(intFile, EndsInsideARecordText()));
    else if (recs.empty() && info.Surplus == 0 && ConcentrationsHeld)
        damage.append(DamagedFileText(
            intFile, QStringLiteral("it holds no windows, yet the standards' concentration files hold values")));
    // A record that cannot be a window is damage: no species is made from the file, since the concentration files
    // hold their values by the windows' places.
    const bool values = std::any_of(recs.begin(), recs.end(), [](const TIntTimesRecord& r) {
        return !std::isfinite(r.StartX) || !std::isfinite(r.FinishX);
    });
    const bool names =
        std::any_of(recs.begin(), recs.end(), [](const TIntTimesRecord& r) { return !CanBeSpeciesName(r.Name); });
    if (values)
        damage.append(DamagedFileText(intFile, QStringLiteral("it holds values that cannot be right")));
    if (names)
        damage.append(DamagedFileText(intFile, QStringLiteral("it holds species names that cannot be right")));
    if (values || names)
        recs.clear();
    // The windows past the limit are ignored, and said once by the file's name; no other file is blamed for them.
    else if (info.Surplus > 0)
        damage.append(WindowsPastTheLimitText(intFile, static_cast<qint64>(recs.size()) + info.Surplus, room) +
                      QLatin1Char('\r') + LimitAdvice());
    if (!damage.isEmpty()) {
        st.Problems.Add(FileProblemsText(intFile, damage));
        FKeepBeforeSave = true;
    }

    std::vector<double> X, Y;
    FHooks.SmoothedStandardSeries(X, Y);
    for (size_t k = 0; k < recs.size(); ++k) {
        TSpeciesRec& sp = st.SpeciesTable[k];
        sp.Name = recs[k].Name;
        sp.MeasuredBy = recs[k].MeasuredBy;
        sp.Color = recs[k].Color;
        sp.Start.X = recs[k].StartX;
        sp.Finish.X = recs[k].FinishX;
        sp.Started = true;
        sp.Finished = true;
        sp.BaselineType = QStringLiteral("Average");
        sp.Included = true;
        sp.StartIndex = LastIndexAtOrBelow(X, sp.Start.X);
        sp.FinishIndex = LastIndexAtOrBelow(X, sp.Finish.X);
        // An empty curve (a run shorter than its smoothing period) has no point to take a height from.
        sp.Start.Y = Y.empty() ? 0 : Y[sp.StartIndex];
        sp.Finish.Y = Y.empty() ? 0 : Y[sp.FinishIndex];
        // The program lets a finish be set before its start and saves it so: the user's window, kept, but said,
        // since it is not evaluated.
        if (sp.WindowReversed())
            st.Problems.Add(ReversedWindowText(sp.Name));
        FHooks.SpeciesRecreated(static_cast<int>(k));
        FHooks.EvaluateStandardPeak(static_cast<int>(k), sp.StartIndex, sp.FinishIndex);
        ++st._sp;
    }
    if (st._sp == 0)
        return;

    const QString baseFile = P + QStringLiteral("Baselines.sc");
    if (!Exists(baseFile))
        return;
    std::vector<TBaselineChoice> choices;
    try {
        choices = ReadBaselines(baseFile, st._sp);
    } catch (const ERecordStreamError& e) {
        st.Problems.Add(e.Message());
        return;
    }
    // A species whose choice is cut keeps the line baseline and its include box ticked, as a species made anew.
    if (EndsInsideARecord(baseFile, 0, BaselineRecSize))
        st.Problems.Add(DamagedFileText(baseFile, EndsInsideARecordText()));
    for (size_t r = 0; r < choices.size(); ++r) {
        st.SpeciesTable[r].BaselineType = choices[r].Text;
        st.SpeciesTable[r].Included = choices[r].Included;
    }
    for (size_t r = 0; r < choices.size(); ++r)
        FHooks.EvaluateStandardPeak(static_cast<int>(r), st.SpeciesTable[r].StartIndex, st.SpeciesTable[r].FinishIndex);
}

void TProjectFolder::OpenSamples(const QString& P) {
    TProjectState& st = FState;
    AddRuns(st.Problems, P + QStringLiteral("Analysis.sc"), true, st.SamplesFolder(),
            QStringLiteral("The Analysis file could not be opened."),
            QStringLiteral("Unable to open any more samples because the maximum number have been opened."),
            [&](const QString& r, bool Listed) {
                if (!AddSample(r))
                    return false;
                if (Listed && st._a == 1)
                    FHooks.LoadSample(r, 0);
                return true;
            });
}

bool TProjectFolder::OpenProject(const QString& FileToOpen) {
    if (IsValidProjectName(FileToOpen) && !HoldProject(FileToOpen))
        return false;
    // Whatever happens below, the project being opened has been saved before: it is never deleted as new.
    FState.ProjectIsNew = false;
    if (!IsValidProjectName(FileToOpen))
        return true;
    ClearAll();
    FKeepBeforeSave = false;
    FState.ProjectName = FileToOpen;
    FHooks.SetCaption(CaptionFor(FileToOpen));
    const QString p = FState.ProjectFolder();
    FinishInterruptedSave();
    // Said once, before the runs: a folder that cannot be written is read all the same.
    if (QFileInfo(p).isDir()) {
        const QString folderProblem = FolderProblem();
        if (!folderProblem.isEmpty())
            FState.Problems.Add(folderProblem);
    }
    OpenStandards(p);
    OpenSamples(p);
    FState.ProjectModified = false;
    FHooks.SetModified(false);
    FState.ProjectIsNew = false;
    TakeSnapshot();
    return true;
}

void TProjectFolder::TakeSnapshot() {
    FState.SavedStandardRuns = ListRunFiles(FState.StandardsFolder());
    FState.SavedSampleRuns = ListRunFiles(FState.SamplesFolder());
}

namespace {

void DeleteRemovedRuns(const QString& Folder) {
    QStringList removed;
    ListRemovedRuns(Folder, removed);
    for (const QString& x : removed) {
        QFile::remove(Folder + x);
        QFile::remove(Folder + ChangeFileExt(x, QStringLiteral(".fdbs.~sc")));
    }
}

} // namespace

namespace {

// A save writes each record file beside the one it replaces (its name + ".~new"), then the journal: the list of
// those files, written whole. From the moment the journal exists the save counts as made, and the new files are
// moved over the old ones. Opening or saving first finishes a save whose journal is there and drops new files
// that have none, so a save cut short at any point leaves the project as last saved or as saved now, never a mix
// of the two; the files keep their names and layout.
const QString NewSuffix = QStringLiteral(".~new");
const QString JournalName = QStringLiteral("Save.~journal");
// A file kept by a save: its name followed by this, and a number when that name is taken.
const QString KeptSuffix = QStringLiteral(".kept");

// Only the record files of a project may be named in a journal: a damaged one moves nothing else.
bool IsRecordFileEntry(const QString& Entry) {
    static const QStringList root{QStringLiteral("Calibration.sc"), QStringLiteral("Analysis.sc"),
                                  QStringLiteral("IntTimes.sc"), QStringLiteral("Baselines.sc")};
    if (root.contains(Entry))
        return true;
    const QString prefix = QStringLiteral("Standards/");
    const QString name = Entry.mid(prefix.size());
    return Entry.startsWith(prefix) && name.endsWith(QStringLiteral(".sc")) && LooksLikeRunName(name.chopped(3));
}

// Replaces To by From in one step (a rename over an existing file).
bool ReplaceFile(const QString& From, const QString& To) {
    return std::rename(QFile::encodeName(From).constData(), QFile::encodeName(To).constData()) == 0;
}

// New files of a save that never reached its journal, and the temporaries of writes cut short.
void DropUnfinishedFiles(const QString& Folder) {
    const QStringList names = QDir(Folder).entryList({QStringLiteral("*") + NewSuffix + QStringLiteral("*")},
                                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& n : names)
        QFile::remove(Folder + n);
}

} // namespace

std::function<void(int Step)> TProjectFolder::SaveStepDone;

QStringList TProjectFolder::KeepFilesBeside(const QString& P, const QStringList& Entries) {
    QStringList kept;
    for (const QString& e : Entries) {
        if (!QFileInfo(P + e).isFile())
            continue;
        QString aside = e + KeptSuffix;
        for (int n = 2; QFileInfo::exists(P + aside) || QFileInfo(P + aside).isSymLink(); ++n)
            aside = e + KeptSuffix + QString::number(n);
        if (const QString reason = CopyFileWhole(P + e, P + aside); !reason.isEmpty())
            throw EFileStreamError(
                QStringLiteral("Cannot keep file \"%1\" as \"%2\". %3").arg(P + e, P + aside, reason));
        kept.append(QStringLiteral("\"%1\" as \"%2\"").arg(e, aside));
    }
    return kept;
}

void TProjectFolder::FinishInterruptedSave() {
    const QString p = FState.ProjectFolder();
    // A journal that is no regular file was not written by a save: it is never opened (a pipe would hold the
    // program) but said and taken away, so that a save can write its own.
    const QFileInfo journalInfo(p + JournalName);
    if (journalInfo.exists() && !journalInfo.isFile()) {
        FState.Problems.Add(NotARegularFileText(p + JournalName));
        QFile::remove(p + JournalName);
        QDir(p).rmdir(JournalName);
    }
    QFile journal(p + JournalName);
    if (journal.open(QIODevice::ReadOnly)) {
        bool moved = true;
        const QStringList entries = QString::fromUtf8(journal.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        journal.close();
        for (const QString& e : entries)
            if (IsRecordFileEntry(e) && Exists(p + e + NewSuffix) && !ReplaceFile(p + e + NewSuffix, p + e))
                moved = false;
        // A journal whose files could not all be moved stays, so that the next open or save finishes the move.
        if (!moved)
            return;
        QFile::remove(p + JournalName);
    }
    DropUnfinishedFiles(p);
    DropUnfinishedFiles(FState.StandardsFolder());
}

void TProjectFolder::SaveProject() {
    TProjectState& st = FState;
    if (st.ProjectName.isEmpty() || !IsValidProjectName(st.ProjectName))
        return;
    const QString p = st.ProjectFolder();
    // A folder gone would otherwise be told as an internal file that cannot be made, and nothing may be written
    // elsewhere in its place.
    const QString folderProblem = FolderProblem();
    if (!folderProblem.isEmpty())
        throw EFileStreamError(folderProblem);
    FinishInterruptedSave();

    int step = 0;
    const auto stepDone = [&step]() {
        if (SaveStepDone)
            SaveStepDone(step);
        ++step;
    };
    QStringList written; // relative to the project folder
    QStringList kept;
    const auto target = [&](const QString& Entry) {
        written.append(Entry);
        return p + Entry + NewSuffix;
    };
    try {
        // Finished species in table order; their position in every record file is their species number.
        std::vector<int> finished;
        for (int k = 0; k < static_cast<int>(st.SpeciesTable.size()); ++k)
            if (st.SpeciesTable[k].Finished)
                finished.push_back(k);

        QStringList standards;
        for (int i = 0; i < st._s; ++i)
            standards.append(st.StandardTable[i].Filename);
        for (int i = 0; i < st._s; ++i) {
            const TStandardRec& rec = st.StandardTable[i];
            // A damaged concentration file is left as it is: its concentrations are not known here to write back.
            if (rec.State == rsConcDamaged)
                continue;
            std::vector<double> concs;
            for (int k : finished)
                concs.push_back(k < static_cast<int>(rec.Species.size()) ? rec.Species[k].Conc : 0.0);
            WriteConcFile(target(QStringLiteral("Standards/") + rec.Filename + QStringLiteral(".sc")), concs);
            stepDone();
        }
        WriteRunList(target(QStringLiteral("Calibration.sc")), false, standards);
        stepDone();

        std::vector<TIntTimesRecord> windows;
        std::vector<TBaselineChoice> baselines;
        for (int k : finished) {
            const TSpeciesRec& sp = st.SpeciesTable[k];
            windows.push_back({sp.Name, sp.Start.X, sp.Finish.X, sp.MeasuredBy, sp.Color});
            baselines.push_back({sp.BaselineType, sp.Included});
        }
        WriteIntTimes(target(QStringLiteral("IntTimes.sc")), st.ProjectMethod, windows);
        stepDone();
        WriteBaselines(target(QStringLiteral("Baselines.sc")), baselines);
        stepDone();

        QStringList samples;
        for (int i = 0; i < st._a; ++i)
            samples.append(st.SampleTable[i].Filename);
        WriteRunList(target(QStringLiteral("Analysis.sc")), true, samples);
        stepDone();

        // Kept before the journal makes the save count: a file that cannot be kept stops the save with nothing
        // replaced.
        kept = FKeepBeforeSave ? KeepFilesBeside(p, written) : QStringList();
        if (const QString reason = WriteFileWhole(p + JournalName, written.join(QLatin1Char('\n')).toUtf8());
            !reason.isEmpty())
            throw EFileStreamError(NotSavedText(p, reason), p, reason);
    } catch (const EFileStreamError& e) {
        // Nothing is replaced: the new files go, so that a full disk gets back the room they took.
        for (const QString& n : written)
            QFile::remove(p + n + NewSuffix);
        if (e.Reason().isEmpty())
            throw;
        QString name = e.FileName();
        if (name.endsWith(NewSuffix))
            name.chop(NewSuffix.size());
        throw EFileStreamError(NotSavedText(name, e.Reason()), name, e.Reason());
    }
    stepDone();
    for (const QString& e : written) {
        ReplaceFile(p + e + NewSuffix, p + e);
        stepDone();
    }
    QFile::remove(p + JournalName);
    stepDone();

    // Removed runs go only once the save that leaves them out is made.
    DeleteRemovedRuns(st.StandardsFolder());
    DeleteRemovedRuns(st.SamplesFolder());

    FState.ProjectModified = false;
    FHooks.SetModified(false);
    st.ProjectIsNew = false;
    TakeSnapshot();
    if (FKeepBeforeSave) {
        FKeepBeforeSave = false;
        if (!kept.isEmpty())
            st.Problems.Add(FilesKeptText(p, kept));
    }
}

bool TProjectFolder::SaveProjectAs(const QString& NewName) {
    TProjectState& st = FState;
    if (st.ProjectName.isEmpty() || !IsValidProjectName(NewName))
        return false;
    if (!CopyFolder(st.ProjectFolder(), st.ProjectsFolder() + NewName)) {
        st.Problems.Add(QStringLiteral("Could not copy the project directory."));
        return false;
    }
    RevertProjectFolder();
    HoldProject(NewName);
    st.ProjectName = NewName;
    FHooks.SetCaption(CaptionFor(NewName));
    SaveProject();
    return true;
}

void TProjectFolder::DeleteNewProjectFolder() {
    // Only a folder this program created for a project that was never saved, directly under Projects.
    if (FState.ProjectIsNew && IsValidProjectName(FState.ProjectName)) {
        FProjectLock.Unlock();
        DeleteFolder(FState.ProjectFolder());
    }
}

bool TProjectFolder::HasUnsavedWork() const {
    return FState.ProjectModified || FState.ProjectIsNew;
}

void TProjectFolder::DiscardChanges() {
    if (FState.ProjectIsNew)
        DeleteNewProjectFolder();
    else
        RevertProjectFolder();
}

namespace {

// Runs listed now but not at the last save were added since: their copies go. Runs removed since the last save
// get their names back; runs both added and removed since are deleted.
void RevertRuns(const QString& Folder, const QStringList& Saved, const QStringList& Listed) {
    for (const QString& r : Listed)
        if (IsPlainRunName(r) && !Saved.contains(r)) {
            QFile::remove(Folder + r);
            QFile::remove(Folder + r + QStringLiteral(".sc"));
        }
    QStringList removed;
    ListRemovedRuns(Folder, removed);
    for (const QString& x : removed) {
        const QString run = ChangeFileExt(x, QStringLiteral(".fdbs"));
        const QString conc = ChangeFileExt(x, QStringLiteral(".fdbs.~sc"));
        if (Saved.contains(run)) {
            RenameFile(Folder + x, Folder + run);
            RenameFile(Folder + conc, Folder + run + QStringLiteral(".sc"));
        } else {
            QFile::remove(Folder + x);
            QFile::remove(Folder + conc);
        }
    }
}

} // namespace

void TProjectFolder::RevertProjectFolder() {
    TProjectState& st = FState;
    if (!IsValidProjectName(st.ProjectName))
        return;
    QStringList standards;
    for (int i = 0; i < st._s && i < static_cast<int>(st.StandardTable.size()); ++i)
        standards.append(st.StandardTable[i].Filename);
    RevertRuns(st.StandardsFolder(), st.SavedStandardRuns, standards);
    QStringList samples;
    for (int i = 0; i < st._a && i < static_cast<int>(st.SampleTable.size()); ++i)
        samples.append(st.SampleTable[i].Filename);
    RevertRuns(st.SamplesFolder(), st.SavedSampleRuns, samples);
}
