/*
 * Works on the project state through one of its two run tables, chosen by the kind given at
 * construction: every accessor picks the standards or the samples fields, so a TRunList holds no
 * run data of its own. Adding checks the room for all chosen files first. It then copies each file
 * into the kind's folder, resets and counts its entry, and only after that calls the caller's load
 * step. Removing renames the copy aside and shifts the later entries down by one. Problems go into
 * the state's problem list, which is why even the const CanAdd can report them through the state
 * reference.
 */
#include "TRunList.h"

#include "ProblemTexts.h"
#include "ProjectFolderUtils.h"
#include "RunFileRecording.h"
#include "TFileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {

// The words that differ between the two lists' messages.
struct TRunListTexts {
    const char* Plural;
    const char* Singular;
};
// Indexed by TRunKind: rkStandards is 0 and rkSamples 1, so Texts[FKind] picks the words for this
// list.
constexpr TRunListTexts Texts[] = {{"standards", "standard"}, {"samples", "sample"}};

} // namespace

int TRunList::Count() const {
    return FKind == rkStandards ? FState._s : FState._a;
}

int TRunList::Current() const {
    return FKind == rkStandards ? FState._scurrent : FState._acurrent;
}

void TRunList::SetCurrent(int Index) {
    (FKind == rkStandards ? FState._scurrent : FState._acurrent) = Index;
}

int TRunList::Limit() const {
    return FKind == rkStandards ? FState.MaxStandards : FState.MaxSamples;
}

QString TRunList::Folder() const {
    return FKind == rkStandards ? FState.StandardsFolder() : FState.SamplesFolder();
}

QString TRunList::Name(int Index) const {
    if (Index < 0 || Index >= Count())
        return {};
    return FKind == rkStandards ? FState.StandardTable[Index].Filename : FState.SampleTable[Index].Filename;
}

const TRunEntryState& TRunList::Entry(int Index) const {
    // Returned for an index out of range so callers always get a reference; it is one default
    // entry shared by every such call.
    static const TRunEntryState none;
    if (Index < 0 || Index >= Count())
        return none;
    if (FKind == rkStandards)
        return FState.StandardTable[Index];
    return FState.SampleTable[Index];
}

QStringList TRunList::Names() const {
    QStringList names;
    for (int i = 0; i < Count(); ++i)
        names.append(Name(i));
    return names;
}

bool TRunList::CanAdd() const {
    if (FState.ProjectName.isEmpty()) {
        FState.Problems.Add(
            QStringLiteral("This task cannot be performed\rPlease create a new project or open an existing one"));
        return false;
    }
    // Count may reach Limit but not pass it: with a limit of 10 and 10 runs open, adding is
    // refused.
    if (Count() >= Limit()) {
        FState.Problems.Add(QStringLiteral("Unable to open any more %1 because the maximum number have been opened.\r")
                                .arg(QLatin1String(Texts[FKind].Plural)) +
                            LimitAdvice());
        return false;
    }
    return true;
}

void TRunList::ResetEntry(int Index, const QString& Name) {
    // A negative species count gives empty species lists rather than being converted to a huge
    // size_t.
    const std::size_t species = static_cast<std::size_t>(std::max(FState.MaxSpecies, 0));
    if (FKind == rkStandards) {
        // The table grows to reach Index; an entry already within it is replaced by a fresh
        // record, so nothing of a former run stays.
        if (Index >= static_cast<int>(FState.StandardTable.size()))
            FState.StandardTable.resize(Index + 1);
        TStandardRec& rec = FState.StandardTable[Index] = TStandardRec();
        rec.Filename = Name;
        rec.Species.resize(species);
    } else {
        if (Index >= static_cast<int>(FState.SampleTable.size()))
            FState.SampleTable.resize(Index + 1);
        TSampleRec& rec = FState.SampleTable[Index] = TSampleRec();
        rec.Filename = Name;
        rec.Species.resize(species);
    }
}

void TRunList::MoveEntry(int To, int From) {
    if (FKind == rkStandards)
        FState.StandardTable[To] = std::move(FState.StandardTable[From]);
    else
        FState.SampleTable[To] = std::move(FState.SampleTable[From]);
}

TRunList::TAddResult TRunList::Add(const QStringList& Files, const TLoad& Load, const std::function<void()>& Step) {
    TAddResult result;
    const int c = static_cast<int>(Files.size());
    // All chosen files are checked against the room at once, before it is known which will be
    // skipped: with a limit of 10, 8 open and 3 chosen, nothing is added and the message says 2
    // can be opened.
    if (Limit() < Count() + c) {
        FState.Problems.Add(QStringLiteral("You can only open ") + QString::number(Limit() - Count()) +
                            QStringLiteral(" %1 because the maximum allowed open will be reached\r")
                                .arg(QLatin1String(Texts[FKind].Plural)) +
                            LimitAdvice());
        result.Refused = true;
        return result;
    }
    for (const QString& file : Files) {
        const QString name = QFileInfo(file).fileName();
        const QString target = Folder() + name;
        if (QFileInfo::exists(target)) {
            FState.Problems.Add(QStringLiteral("This File is already open!"));
            continue;
        }
        // A pipe or a device would hold the copy until something writes to it: it is refused before it is opened.
        const QFileInfo sourceInfo(file);
        if (sourceInfo.exists() && !sourceInfo.isFile()) {
            FState.Problems.Add(NotARegularFileText(file));
            continue;
        }
        // Its copy would hold only the rows recorded so far, and the results would be computed on a cut run.
        if (RunFileBeingRecorded(file)) {
            FState.Problems.Add(RunBeingRecordedText(name));
            continue;
        }
        // The copy is complete or not there at all: a run cut short by a full disk is never listed.
        if (const QString reason = CopyFileWhole(file, target); !reason.isEmpty()) {
            FState.Problems.Add(QStringLiteral("Could not copy %1: %2").arg(file, reason));
            break;
        }
        // The entry is reset and counted before Load runs, since Load is handed an index that is
        // already part of the list.
        const int index = Count();
        int& count = FKind == rkStandards ? FState._s : FState._a;
        ResetEntry(index, name);
        count += 1;
        if (!Load(name, index)) {
            // The copy is this adding's own: a run that cannot be read must not stay in the project unlisted.
            QFile::remove(target);
            count -= 1;
            ResetEntry(index, QString());
            break;
        }
        ++result.Added;
        if (Step)
            Step();
    }
    return result;
}

bool TRunList::Append(const QString& Name) {
    const int index = Count();
    const int room = FKind == rkStandards ? static_cast<int>(FState.StandardTable.size())
                                          : static_cast<int>(FState.SampleTable.size());
    // Unlike Add, the table is not grown here: an entry past the table's present size is refused.
    if (index >= Limit() || index >= room)
        return false;
    ResetEntry(index, Name);
    (FKind == rkStandards ? FState._s : FState._a) += 1;
    return true;
}

bool TRunList::Remove(int Row, int& NewRow) {
    NewRow = -1;
    if (Row < 0 || Row >= Count())
        return false;
    const QString path = Folder() + Name(Row);
    // A copy gone while the project was open leaves nothing to rename: the entry still goes.
    if (QFileInfo::exists(path) && !RenameFile(path, ChangeFileExt(path, QStringLiteral(".~fdbs")))) {
        FState.Problems.Add(QStringLiteral("Could not remove this %1.").arg(QLatin1String(Texts[FKind].Singular)));
        return false;
    }
    if (FKind == rkStandards) {
        const QString concFile = path + QStringLiteral(".sc");
        RenameFile(concFile, ChangeFileExt(concFile, QStringLiteral(".~sc")));
    }
    // The current row is cleared before the entries shift, since its index may no longer name the
    // same run.
    SetCurrent(-1);
    const int last = Count() - 1;
    // Each later entry moves down by one; the emptied last slot is then reset so it holds no
    // moved-from record.
    for (int i = Row; i < last; ++i)
        MoveEntry(i, i + 1);
    ResetEntry(last, QString());
    int& count = FKind == rkStandards ? FState._s : FState._a;
    count -= 1;
    // NewRow keeps the same row unless the last row was removed: with 3 runs, removing row 2
    // leaves 2 runs and gives 1; removing the only run gives 0.
    const int rows = std::max(count, 1);
    NewRow = Row == rows ? Row - 1 : Row;
    return true;
}

void TRunList::Clear() {
    (FKind == rkStandards ? FState._s : FState._a) = 0;
    SetCurrent(-1);
}
