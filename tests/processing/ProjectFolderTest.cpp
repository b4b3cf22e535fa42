// Project operations on a real folder: create, save, reopen, save as, revert, discard, and the fall-backs for
// missing or unsafe content. Small hooks record what the project would be asked.

#include "ProjectFolderUtils.h"
#include "ProjectRecordFiles.h"
#include "TDialogs.h"
#include "TProjectFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>
#include <map>

// Readable failures: texts rather than their bytes.
static void PrintTo(const QString& Text, std::ostream* Out) {
    *Out << '"' << Text.toStdString() << '"';
}

namespace {

class TRecordingHooks : public TProjectHooks {
public:
    TProjectState& State;
    explicit TRecordingHooks(TProjectState& S) : State(S) {}

    QString Caption;
    QStringList Standards, Samples, Loaded;
    std::vector<int> Recreated;
    std::vector<int> Evaluated;
    std::vector<double> X{0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0};
    std::vector<double> Y{10, 11, 15, 30, 20, 12, 10};

    void ClearWindow() override { Standards.clear(), Samples.clear(); }
    void SetCaption(const QString& C) override { Caption = C; }
    void StandardListed(int i) override { Standards.append(State.StandardTable[i].Filename); }
    void SampleListed(int i) override { Samples.append(State.SampleTable[i].Filename); }
    void LoadStandard(const QString& Name, int Index) override { Loaded.append(Name + "#" + QString::number(Index)); }
    void LoadSample(const QString& Name, int Index) override { Loaded.append(Name + "@" + QString::number(Index)); }
    void SmoothedStandardSeries(std::vector<double>& OutX, std::vector<double>& OutY) override { OutX = X, OutY = Y; }
    void SpeciesRecreated(int k) override { Recreated.push_back(k); }
    void EvaluateStandardPeak(int k, int, int) override { Evaluated.push_back(k); }
    int ModifiedCalls = 0;
    void SetModified(bool) override { ++ModifiedCalls; }
};

class ProjectFolderTest : public ::testing::Test {
protected:
    QTemporaryDir Root;
    TScopedScriptedDialogs Dialogs;
    TProjectState State;
    TRecordingHooks View{State};
    TProjectFolder Project{State, View};

    void SetUp() override {
        DataFolder = Root.path() + "/";
        QDir(Root.path()).mkdir("Projects");
        State.SizeTables();
    }
    // The operations give their problems as data: none of them ever shows a dialog.
    void TearDown() override { EXPECT_TRUE(Problems().isEmpty()) << Problems().join('|').toStdString(); }

    QStringList Problems() { return State.Problems.Take(); }

    // Starts afresh on the same folders, as the program would after a restart.
    void Restart() {
        State = TProjectState();
        DataFolder = Root.path() + "/";
        State.SizeTables();
        View.Standards.clear(), View.Samples.clear(), View.Loaded.clear(), View.Recreated.clear();
        View.Evaluated.clear();
        Dialogs.Script.Clear();
    }

    static void Touch(const QString& Path, const QByteArray& Content = "run") {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
        f.write(Content);
    }

    // What the standards list does when a run is added: the copy in the project, the next table entry.
    void AddStandard(const QString& Name, std::vector<double> Concs = {}) {
        Touch(State.StandardsFolder() + Name);
        TStandardRec& rec = State.StandardTable[State._s++];
        rec.Filename = Name;
        rec.Species.assign(State.MaxSpecies, {});
        for (size_t k = 0; k < Concs.size(); ++k)
            rec.Species[k].Conc = Concs[k];
        State.ProjectModified = true;
    }
    void AddSample(const QString& Name) {
        Touch(State.SamplesFolder() + Name);
        TSampleRec& rec = State.SampleTable[State._a++];
        rec.Filename = Name;
        rec.Species.assign(State.MaxSpecies, {});
        State.ProjectModified = true;
    }
    // What removing a standard does: the provisional names, the list closed up.
    void RemoveStandard(int Row) {
        const QString run = State.StandardsFolder() + State.StandardTable[Row].Filename;
        ASSERT_TRUE(QFile::rename(run, ChangeFileExt(run, ".~fdbs")));
        QFile::rename(run + ".sc", ChangeFileExt(run + ".sc", ".~sc"));
        for (int i = Row; i < State._s - 1; ++i)
            State.StandardTable[i] = State.StandardTable[i + 1];
        --State._s;
        State.ProjectModified = true;
    }
    void RemoveSample(int Row) {
        const QString run = State.SamplesFolder() + State.SampleTable[Row].Filename;
        ASSERT_TRUE(QFile::rename(run, ChangeFileExt(run, ".~fdbs")));
        for (int i = Row; i < State._a - 1; ++i)
            State.SampleTable[i] = State.SampleTable[i + 1];
        --State._a;
        State.ProjectModified = true;
    }
    void AddSpecies(const QString& Name, double StartX, double FinishX, bool Finished = true) {
        TSpeciesRec& sp = State.SpeciesTable[State._sp];
        sp.Name = Name;
        sp.Color = 0x0000FF;
        sp.Start.X = StartX;
        sp.Finish.X = FinishX;
        sp.Started = true;
        sp.Finished = Finished;
        if (Finished) {
            sp.BaselineType = "Average";
            ++State._sp;
        } else {
            State._sppair = 1;
        }
    }

    // Every file under the project folder with its size, sorted: "Standards/A.fdbs 5".
    QStringList Contents(const QString& Project) const {
        QStringList out;
        const QString base = State.ProjectsFolder() + Project + "/";
        QDirIterator it(base, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QString rel = it.filePath().mid(base.size());
            out.append(it.fileInfo().isDir() ? rel + "/" : rel + " " + QString::number(it.fileInfo().size()));
        }
        out.sort();
        return out;
    }

    void CreateSavedProject(const QString& Name) {
        ASSERT_TRUE(Project.NewProject(Name, pmArsenic));
        AddStandard("A.fdbs", {1.0, 2.0});
        AddStandard("B.fdbs", {3.0, 4.0});
        AddSpecies("AsIII", 0.4, 1.6);
        AddSpecies("DMA", 2.0, 3.0);
        AddSample("S1.fdbs");
        Project.SaveProject();
    }
};

TEST_F(ProjectFolderTest, NewProjectSavedAtOnceWritesEmptyListsAndTheMethod) {
    ASSERT_TRUE(Project.NewProject("First", pmSelenium));
    EXPECT_TRUE(State.ProjectIsNew);
    EXPECT_EQ(View.Caption, QStringLiteral("Quelbo Calc+ - Project: First"));
    EXPECT_EQ(Contents("First"), (QStringList{"Samples/", "Standards/"}));

    Project.SaveProject();
    EXPECT_FALSE(State.ProjectIsNew);
    EXPECT_EQ(Contents("First"), (QStringList{"Analysis.sc 0", "Baselines.sc 0", "Calibration.sc 0", "IntTimes.sc 4",
                                              "Samples/", "Standards/"}));
    qint32 method = -1;
    ReadIntTimes(State.ProjectFolder() + "IntTimes.sc", method, 10);
    EXPECT_EQ(method, pmSelenium);

    // A name that exists, or one that is not a plain folder name, starts no project.
    EXPECT_FALSE(Project.NewProject("First", 0));
    EXPECT_FALSE(Project.NewProject("../Outside", 0));
    EXPECT_FALSE(QDir(Root.path() + "/Outside").exists());
}

TEST_F(ProjectFolderTest, SaveWritesOneRecordPerFinishedSpeciesAndReopenBringsEverythingBack) {
    ASSERT_TRUE(Project.NewProject("Two", pmNumbered));
    AddStandard("A.fdbs", {1.5, 2.5, 3.5});
    AddStandard("B.fdbs", {4.5, 5.5, 6.5});
    const QString sixty = QString("S").repeated(60);
    AddSpecies(sixty, 0.4, 1.6);
    AddSpecies("DMA", 1.9, 2.6);
    AddSpecies("MMA", 2.5, 3.0);
    AddSpecies("Waiting", 0.1, 0, false); // its finish point is not set yet
    State.SpeciesTable[1].BaselineType = "Start Point";
    State.SpeciesTable[1].Included = false;
    State.SpeciesTable[2].BaselineType = "DMA";
    AddSample("S1.fdbs");
    AddSample("S2.fdbs");
    Project.SaveProject();

    EXPECT_EQ(Contents("Two"),
              (QStringList{"Analysis.sc 512", "Baselines.sc 156", "Calibration.sc 512", "IntTimes.sc 229", "Samples/",
                           "Samples/S1.fdbs 3", "Samples/S2.fdbs 3", "Standards/", "Standards/A.fdbs 3",
                           "Standards/A.fdbs.sc 24", "Standards/B.fdbs 3", "Standards/B.fdbs.sc 24"}));
    EXPECT_FALSE(State.ProjectModified);

    Restart();
    Project.OpenProject("Two");
    EXPECT_EQ(View.Caption, QStringLiteral("Quelbo Calc+ - Project: Two"));
    EXPECT_EQ(View.Standards, (QStringList{"A.fdbs", "B.fdbs"}));
    EXPECT_EQ(View.Samples, (QStringList{"S1.fdbs", "S2.fdbs"}));
    EXPECT_EQ(View.Loaded, (QStringList{"A.fdbs#0", "S1.fdbs@0"}));
    ASSERT_EQ(State._s, 2);
    EXPECT_EQ(State.StandardTable[1].Species[2].Conc, 6.5);
    EXPECT_EQ(State.StandardTable[1].Species.size(), size_t(State.MaxSpecies));
    ASSERT_EQ(State._sp, 3);
    EXPECT_EQ(State.SpeciesTable[0].Name, sixty.left(50));
    EXPECT_TRUE(State.SpeciesTable[2].Finished);
    EXPECT_EQ(State.SpeciesTable[3].Started, false);
    // Window ends land on the last point at or below their minutes on the shown standard.
    EXPECT_EQ(State.SpeciesTable[1].StartIndex, 3);
    EXPECT_EQ(State.SpeciesTable[1].FinishIndex, 5);
    EXPECT_EQ(State.SpeciesTable[1].Start.Y, 30);
    EXPECT_EQ(View.Recreated, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(State.SpeciesTable[0].BaselineType, QStringLiteral("Average"));
    EXPECT_EQ(State.SpeciesTable[1].BaselineType, QStringLiteral("Start Point"));
    EXPECT_FALSE(State.SpeciesTable[1].Included);
    EXPECT_EQ(State.SpeciesTable[2].BaselineType, QStringLiteral("DMA"));
    EXPECT_TRUE(State.SpeciesTable[2].Included);
    // Once as each species is made again, once more after the baseline choices are in.
    EXPECT_EQ(View.Evaluated, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_FALSE(State.ProjectModified);
    EXPECT_FALSE(State.ProjectIsNew);
    EXPECT_TRUE(Problems().isEmpty());
}

TEST_F(ProjectFolderTest, MissingFilesAreReportedAndFallenBackOn) {
    CreateSavedProject("Gaps");
    const QString p = State.ProjectFolder();

    // The second listed standard's copy is missing: reported once by name, the rest opens.
    Restart();
    QFile::rename(p + "Standards/B.fdbs", p + "B.moved");
    Project.OpenProject("Gaps");
    EXPECT_EQ(Problems(), QStringList{"The Chromatogram: \"B.fdbs\" could not be opened."});
    EXPECT_EQ(View.Standards, QStringList{"A.fdbs"});
    EXPECT_EQ(State._sp, 2);
    QFile::rename(p + "B.moved", p + "Standards/B.fdbs");

    // No integration times: the standards and their concentrations, no species.
    Restart();
    QFile::rename(p + "IntTimes.sc", p + "IntTimes.moved");
    Project.OpenProject("Gaps");
    EXPECT_EQ(Problems(), QStringList{"The Integration Times file could not be opened."});
    EXPECT_EQ(State._s, 2);
    EXPECT_EQ(State.StandardTable[0].Species[1].Conc, 2.0);
    EXPECT_EQ(State._sp, 0);
    QFile::rename(p + "IntTimes.moved", p + "IntTimes.sc");

    // No lists: every run copy in the folder is listed, none shown, no species.
    Restart();
    QFile::remove(p + "Calibration.sc");
    QFile::remove(p + "Analysis.sc");
    Touch(p + "Samples/S0.FDBS");
    Project.OpenProject("Gaps");
    EXPECT_EQ(Problems(),
              (QStringList{"The Calibration file could not be opened.", "The Analysis file could not be opened."}));
    EXPECT_EQ(View.Standards, (QStringList{"A.fdbs", "B.fdbs"}));
    EXPECT_EQ(View.Samples, (QStringList{"S0.FDBS", "S1.fdbs"}));
    EXPECT_TRUE(View.Loaded.isEmpty());
    EXPECT_EQ(State._sp, 0);
    EXPECT_EQ(State.StandardTable[0].Species[0].Conc, 0.0);
    EXPECT_FALSE(State.ProjectModified);
}

TEST_F(ProjectFolderTest, RunNamesThatAreNotPlainFileNamesAreRefused) {
    CreateSavedProject("Unsafe");
    const QString p = State.ProjectFolder();
    // A copy really exists at each of these places, so only the name check keeps them out.
    Touch(Root.path() + "/outside.fdbs");
    QDir(p + "Standards").mkdir("sub");
    Touch(p + "Standards/sub/x.fdbs");
    WriteRunList(p + "Calibration.sc", false, {"../../../outside.fdbs", "sub/x.fdbs", "..", "A.fdbs"});
    Restart();
    Project.OpenProject("Unsafe");
    EXPECT_EQ(Problems(),
              QStringList{"The file \"" + p + "Calibration.sc\" is damaged: it holds names that are not run files."});
    EXPECT_EQ(View.Standards, QStringList{"A.fdbs"});
}

TEST_F(ProjectFolderTest, DamagedRunListsAreReportedOnceByName) {
    CreateSavedProject("Damaged");
    const QString p = State.ProjectFolder();
    // Cut inside the second record: the first still opens, the cut is said.
    QFile list(p + "Calibration.sc");
    ASSERT_TRUE(list.resize(256 + 100));
    Restart();
    Project.OpenProject("Damaged");
    EXPECT_EQ(Problems(), QStringList{"The file \"" + p + "Calibration.sc\" is damaged: it ends inside a record."});
    EXPECT_EQ(View.Standards, QStringList{"A.fdbs"});

    // A megabyte of garbage: one message for the file, not one per record.
    QByteArray garbage(1 << 20, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 7 + 3) % 251);
    Touch(p + "Analysis.sc", garbage);
    Restart();
    Project.OpenProject("Damaged");
    const QStringList problems = Problems();
    EXPECT_EQ(problems.size(), 2);
    EXPECT_EQ(problems.value(1),
              "The file \"" + p + "Analysis.sc\" is damaged: it holds names that are not run files.");
    EXPECT_TRUE(View.Samples.isEmpty());
}

TEST_F(ProjectFolderTest, OpeningNeverLoadsMoreThanTheLimits) {
    ASSERT_TRUE(Project.NewProject("Big", 0));
    for (const char* n : {"A.fdbs", "B.fdbs", "C.fdbs"})
        AddStandard(n, {1, 2, 3});
    AddSpecies("0", 0, 1);
    AddSpecies("1", 1, 2);
    AddSpecies("2", 2, 3);
    AddSample("S1.fdbs");
    AddSample("S2.fdbs");
    Project.SaveProject();

    Restart();
    State.MaxStandards = 2;
    State.MaxSamples = 1;
    State.MaxSpecies = 2;
    State.SizeTables();
    Project.OpenProject("Big");
    EXPECT_EQ(Problems(),
              (QStringList{"Unable to open any more standards because the maximum number have been opened.\rYou can "
                           "change the maximum amount in the Settings.",
                           "The file \"" + State.ProjectFolder() +
                               "IntTimes.sc\" holds 3 species windows: only the first 2, the maximum number of "
                               "species, are taken, and the others are ignored.\rYou can change the maximum amount in "
                               "the Settings.",
                           "Unable to open any more samples because the maximum number have been opened.\rYou can "
                           "change the maximum amount in the Settings."}));
    EXPECT_EQ(State._s, 2);
    EXPECT_EQ(State._sp, 2);
    EXPECT_EQ(State._a, 1);
    EXPECT_EQ(State.StandardTable.size(), 2u);
    EXPECT_EQ(State.SpeciesTable.size(), 2u);
    EXPECT_EQ(State.StandardTable[1].Species.size(), 2u); // the third concentration is not read past the table
}

TEST_F(ProjectFolderTest, DiscardingRestoresExactlyTheLastSave) {
    CreateSavedProject("Undo");
    RemoveStandard(0);          // A: removed since the save
    AddStandard("C.fdbs", {9}); // added since the save
    Project.SaveProject();      // C saved now, A gone for good
    const QStringList savedAgain = Contents("Undo");
    EXPECT_FALSE(savedAgain.contains("Standards/A.fdbs 3"));

    RemoveStandard(1);            // C removed since the last save
    AddStandard("D.fdbs");        // added ...
    RemoveStandard(State._s - 1); // ... and removed again
    AddStandard("E.fdbs");
    RemoveSample(0);
    AddSample("S2.fdbs");
    EXPECT_TRUE(Project.HasUnsavedWork());
    Project.DiscardChanges();
    EXPECT_EQ(Contents("Undo"), savedAgain);
}

TEST_F(ProjectFolderTest, DiscardingANewProjectDeletesOnlyItsOwnFolder) {
    ASSERT_TRUE(Project.NewProject("Scratch", 0));
    AddStandard("A.fdbs");
    Touch(Root.path() + "/Projects/Neighbour.txt");
    EXPECT_TRUE(Project.HasUnsavedWork());
    Project.DiscardChanges();
    EXPECT_FALSE(QDir(State.ProjectFolder()).exists());
    EXPECT_TRUE(QFile::exists(Root.path() + "/Projects/Neighbour.txt"));

    // A saved project is reverted, never deleted; with nothing to save there is nothing to lose.
    CreateSavedProject("Kept");
    EXPECT_FALSE(Project.HasUnsavedWork());
    State.ProjectModified = true;
    EXPECT_TRUE(Project.HasUnsavedWork());
    Project.DiscardChanges();
    EXPECT_TRUE(QFile::exists(State.ProjectFolder() + "Calibration.sc"));
}

TEST_F(ProjectFolderTest, OpeningASavedProjectIsNeverTreatedAsNew) {
    CreateSavedProject("Saved");
    ASSERT_TRUE(Project.NewProject("Fresh", 0));
    ASSERT_TRUE(State.ProjectIsNew);
    Project.OpenProject("Saved");
    EXPECT_FALSE(State.ProjectIsNew);
    State.ProjectModified = true;
    Project.DiscardChanges();
    EXPECT_TRUE(QFile::exists(Root.path() + "/Projects/Saved/Calibration.sc"));

    // Even a name the open refuses leaves the previous new project's flag cleared.
    ASSERT_TRUE(Project.NewProject("Fresh2", 0));
    Project.OpenProject("../Saved");
    EXPECT_FALSE(State.ProjectIsNew);
}

TEST_F(ProjectFolderTest, SaveAsCopiesTheCurrentStateAndLeavesTheOldFolderAsSaved) {
    CreateSavedProject("Old");
    const QStringList oldSaved = Contents("Old");
    RemoveStandard(0);
    AddStandard("C.fdbs", {7, 8});
    Project.SaveProjectAs("New");
    EXPECT_EQ(Contents("Old"), oldSaved);
    EXPECT_EQ(State.ProjectName, QStringLiteral("New"));
    EXPECT_EQ(View.Caption, QStringLiteral("Quelbo Calc+ - Project: New"));
    EXPECT_FALSE(State.ProjectModified);
    EXPECT_EQ(ReadRunList(State.ProjectFolder() + "Calibration.sc", false, 10), (QStringList{"B.fdbs", "C.fdbs"}));
    const QStringList now = Contents("New");
    EXPECT_TRUE(now.contains("Standards/C.fdbs.sc 16"));
    EXPECT_FALSE(now.join(' ').contains("A."));

    // A target that exists is not copied over.
    QDir(State.ProjectsFolder()).mkdir("Taken");
    EXPECT_FALSE(Project.SaveProjectAs("Taken"));
    EXPECT_EQ(Problems(), QStringList{"Could not copy the project directory."});
    EXPECT_EQ(State.ProjectName, QStringLiteral("New"));
    EXPECT_TRUE(QDir(State.ProjectsFolder() + "Taken").isEmpty());
}

TEST_F(ProjectFolderTest, AFailedSaveKeepsTheFilesItCouldNotReplaceAndTheFlags) {
    CreateSavedProject("Fragile");
    const QString p = State.ProjectFolder();
    QFile cal(p + "Calibration.sc");
    ASSERT_TRUE(cal.open(QIODevice::ReadOnly));
    const QByteArray before = cal.readAll();
    cal.close();

    AddStandard("C.fdbs");
    ASSERT_TRUE(QDir(p).rename("Standards", "Elsewhere"));
    EXPECT_THROW(Project.SaveProject(), EFileStreamError);
    ASSERT_TRUE(cal.open(QIODevice::ReadOnly));
    EXPECT_EQ(cal.readAll(), before);
    EXPECT_TRUE(State.ProjectModified);
}

TEST_F(ProjectFolderTest, ClearAllEmptiesTheProjectButKeepsItsName) {
    CreateSavedProject("Clear");
    State._sppair = 1;
    State.ProjectModified = true;
    Project.ClearAll();
    EXPECT_EQ(State._s, 0);
    EXPECT_EQ(State._a, 0);
    EXPECT_EQ(State._sp, 0);
    EXPECT_EQ(State._sppair, 0);
    EXPECT_FALSE(State.SpeciesTable[0].Finished);
    EXPECT_EQ(State.ProjectName, QStringLiteral("Clear"));
    EXPECT_TRUE(State.ProjectModified);
    EXPECT_EQ(View.Caption, QStringLiteral("Quelbo Calc+"));
}

TEST(ProjectNameTest, TheNameRuleTakesOnlyPlainNewFolderNames) {
    QTemporaryDir root;
    const QString projects = root.path() + "/";
    QDir(root.path()).mkdir("Existing");
    struct Case {
        QString Name;
        TNameCheck Expected;
    } cases[] = {
        {"", ncEmpty},
        {"Arsenic 2024", ncOk},
        {"Existing", ncExists},
        {"a/b", ncInvalid},
        {"..", ncInvalid},
        {".", ncInvalid},
        {"tab\there", ncInvalid},
        {"what?", ncInvalid},
        {"back\\slash", ncInvalid},
        {" padded ", ncOk},
        {QString::fromUtf8("Sélénium"), ncOk},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckProjectName(projects, c.Name), c.Expected) << c.Name.toStdString();
}

TEST(ProjectFolderUtilsTest, ListsAndNames) {
    QTemporaryDir root;
    QDir d(root.path());
    d.mkdir("Zeta");
    d.mkdir("Alpha");
    QFile(root.path() + "/file.txt").open(QIODevice::WriteOnly);
    const auto projects = ListProjects(root.path());
    ASSERT_EQ(projects.size(), 2u);
    EXPECT_EQ(projects[0].Name, QStringLiteral("Alpha"));
    EXPECT_TRUE(ListProjects(root.path() + "/missing").empty());

    for (const char* n : {"b.~fdbs", "a.~fdbs", "a.fdbs", "a.fdbs.~sc"})
        QFile(root.path() + "/" + n).open(QIODevice::WriteOnly);
    QStringList removed{"kept"};
    ListRemovedRuns(root.path(), removed);
    EXPECT_EQ(removed, (QStringList{"kept", "a.~fdbs", "b.~fdbs"}));

    EXPECT_EQ(ChangeFileExt("A.fdbs", ".~fdbs"), QStringLiteral("A.~fdbs"));
    EXPECT_EQ(ChangeFileExt("A.~fdbs", ".fdbs.~sc"), QStringLiteral("A.fdbs.~sc"));
    EXPECT_EQ(ChangeFileExt("A.fdbs.sc", ".~sc"), QStringLiteral("A.fdbs.~sc"));
    EXPECT_EQ(ChangeFileExt("NoExt", ".~fdbs"), QStringLiteral("NoExt.~fdbs"));

    // A rename refuses a target that exists.
    EXPECT_FALSE(RenameFile(root.path() + "/a.~fdbs", root.path() + "/a.fdbs"));
    EXPECT_TRUE(QFile::exists(root.path() + "/a.~fdbs"));
}

TEST(DelayTest, WaitsAtLeastTheTimeWhileEventsRun) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    Delay(0, 50);
    EXPECT_GE(t.elapsed(), 50);
    EXPECT_TRUE(fired);
}

} // namespace

namespace {

TEST_F(ProjectFolderTest, AnUnknownProjectMethodOpensAsNumbered) {
    CreateSavedProject("Method");
    const QString p = State.ProjectFolder();
    // One window per concentration the standards hold, as a save writes them.
    WriteIntTimes(p + "IntTimes.sc", 9, {{"X", 0, 1, 0, 0}, {"Y", 1, 2, 0, 0}});
    Restart();
    Project.OpenProject("Method");
    EXPECT_EQ(State.ProjectMethod, pmNumbered);
    EXPECT_EQ(State._sp, 2);
}

} // namespace

namespace {

// The record files of a project with their bytes; run copies are left out, they are never rewritten.
std::map<QString, QByteArray> RecordFiles(const QString& Folder) {
    std::map<QString, QByteArray> out;
    QDirIterator it(Folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".fdbs"))
            continue;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out[path.mid(Folder.size())] = f.readAll();
    }
    return out;
}

struct ESaveCut {};

} // namespace

TEST_F(ProjectFolderTest, ASaveCutShortAtAnyStepLeavesTheOldProjectOrTheNewOneAndNoLeftovers) {
    // The edits between two saves: other concentrations, one more species, standard and sample.
    const auto edit = [this] {
        State.StandardTable[0].Species[0].Conc = 7.0;
        State.StandardTable[1].Species[1].Conc = 8.0;
        AddStandard("C.fdbs", {5.0, 6.0, 9.0});
        AddSpecies("MMA", 3.1, 3.5);
        AddSample("S2.fdbs");
    };
    CreateSavedProject("Reference");
    edit();
    Project.SaveProject();
    const std::map<QString, QByteArray> saved = RecordFiles(State.ProjectFolder());

    std::map<QString, QByteArray> before;
    bool finished = false;
    for (int cut = 0; !finished; ++cut) {
        SCOPED_TRACE(cut);
        Restart();
        const QString name = "Cut" + QString::number(cut);
        CreateSavedProject(name);
        before = RecordFiles(State.ProjectFolder());
        edit();
        TProjectFolder::SaveStepDone = [cut](int Step) {
            if (Step == cut)
                throw ESaveCut();
        };
        try {
            Project.SaveProject();
            finished = true;
        } catch (const ESaveCut&) {
        }
        TProjectFolder::SaveStepDone = nullptr;

        Restart();
        Project.OpenProject(name);
        const std::map<QString, QByteArray> now = RecordFiles(State.ProjectFolder());
        EXPECT_TRUE(now == before || now == saved) << "a mix of two saves";
        EXPECT_TRUE(Problems().isEmpty());
        if (now == saved)
            EXPECT_EQ(State.StandardTable[0].Species[0].Conc, 7.0);
        else
            EXPECT_EQ(State.StandardTable[0].Species[0].Conc, 1.0);
    }
    EXPECT_GT(before.size(), 0u);

    // The leftovers of a save cut short before its journal go at the next save, whatever else it writes.
    Restart();
    CreateSavedProject("Leftover");
    TProjectFolder::SaveStepDone = [](int Step) {
        if (Step == 2)
            throw ESaveCut();
    };
    EXPECT_THROW(Project.SaveProject(), ESaveCut);
    TProjectFolder::SaveStepDone = nullptr;
    EXPECT_TRUE(Contents("Leftover").join(' ').contains(".~new"));
    Project.SaveProject();
    EXPECT_FALSE(Contents("Leftover").join(' ').contains(".~new"));
    EXPECT_FALSE(Contents("Leftover").join(' ').contains("journal"));
}

static QByteArray Bytes(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A standard whose concentration file cannot be right stays in the project: listed and marked with why, out of
// the calibration, saved back in Calibration.sc with its file left as it is, and said again at the next open.
TEST_F(ProjectFolderTest, AStandardWithADamagedConcentrationFileStaysListedAndItsFileUntouched) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CreateSavedProject("Damaged");
    const QString p = State.ProjectFolder();
    const QString b = p + "Standards/B.fdbs.sc";
    struct TCase {
        std::vector<double> Concs;
        int CutTo; // bytes kept, -1 all
        const char* Why;
    };
    const TCase cases[] = {
        {{3.0, nan}, -1, "it holds values that cannot be right"},
        {{3.0, 4.0, 5.0}, -1, "it holds more values than IntTimes.sc holds windows"},
        {{3.0}, -1, "it holds fewer values than IntTimes.sc holds windows"},
        {{3.0, 4.0}, 12, "it ends inside a record"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        WriteConcFile(b, c.Concs);
        if (c.CutTo >= 0) {
            ASSERT_TRUE(QFile(b).resize(c.CutTo));
        }
        const QByteArray damaged = Bytes(b);
        const QString said = "The file \"" + b + "\" is damaged: " + c.Why +
                             ".\rIts standard is left out of the calibration until its concentrations are typed in.";
        Restart();
        Project.OpenProject("Damaged");
        EXPECT_EQ(Problems(), QStringList{said});
        EXPECT_EQ(View.Standards, (QStringList{"A.fdbs", "B.fdbs"}));
        EXPECT_EQ(State._sp, 2);
        EXPECT_TRUE(State.StandardTable[0].Usable());
        EXPECT_EQ(State.StandardTable[1].State, rsConcDamaged);
        EXPECT_EQ(State.StandardTable[1].Problem, said);

        Project.SaveProject();
        EXPECT_EQ(ReadRunList(p + "Calibration.sc", false, 10), (QStringList{"A.fdbs", "B.fdbs"}));
        EXPECT_EQ(Bytes(b), damaged);
        EXPECT_EQ(ReadConcFile(p + "Standards/A.fdbs.sc", 10), (std::vector<double>{1.0, 2.0}));
        Restart();
        Project.OpenProject("Damaged");
        EXPECT_EQ(Problems(), QStringList{said});
    }
}

// IntTimes.sc and Baselines.sc that cannot be right are said by name, and only IntTimes.sc is blamed for its own
// damage: the standards and their concentrations stay.
TEST_F(ProjectFolderTest, DamagedWindowAndBaselineFilesAreSaidByNameAndTheStandardsKept) {
    const double inf = std::numeric_limits<double>::infinity();
    CreateSavedProject("Damaged");
    const QString p = State.ProjectFolder();
    const QString intTimes = p + "IntTimes.sc";
    const QByteArray saved = Bytes(intTimes);
    const auto damaged = [&](const QString& File, const QString& Why) {
        return QStringList{"The file \"" + File + "\" is damaged: " + Why + "."};
    };

    // An endless window: no species is made again from that file, nothing is evaluated.
    WriteIntTimes(intTimes, pmArsenic, {{"AsIII", 0.4, 1.6, 0, 0}, {"DMA", 2.0, inf, 0, 0}});
    Restart();
    Project.OpenProject("Damaged");
    EXPECT_EQ(Problems(), damaged(intTimes, "it holds values that cannot be right"));
    EXPECT_EQ(View.Standards, (QStringList{"A.fdbs", "B.fdbs"}));
    EXPECT_EQ(State._sp, 0);
    EXPECT_TRUE(View.Evaluated.empty());

    // Cut inside its second window: the first species is made again, the cut one is not.
    Touch(intTimes, saved.left(4 + 75 + 30));
    Restart();
    Project.OpenProject("Damaged");
    EXPECT_EQ(Problems(), damaged(intTimes, "it ends inside a record"));
    EXPECT_EQ(State._sp, 1);
    EXPECT_TRUE(State.StandardTable[1].Usable());

    // Its header alone while the concentration files hold values: IntTimes.sc is the damaged one.
    Touch(intTimes, saved.left(4));
    Restart();
    Project.OpenProject("Damaged");
    EXPECT_EQ(Problems(), damaged(intTimes, "it holds no windows, yet the standards' concentration files hold values"));
    EXPECT_EQ(View.Standards, (QStringList{"A.fdbs", "B.fdbs"}));
    EXPECT_TRUE(State.StandardTable[0].Usable() && State.StandardTable[1].Usable());
    EXPECT_EQ(State.StandardTable[1].Species[1].Conc, 4.0);
    EXPECT_EQ(State._sp, 0);

    // Baselines.sc cut inside its second record: that species keeps the line and its include box.
    Touch(intTimes, saved);
    Touch(p + "Baselines.sc", EncodeBaselineRecord({"Start Point", false}) + QByteArray(10, 'x'));
    Restart();
    Project.OpenProject("Damaged");
    EXPECT_EQ(Problems(), damaged(p + "Baselines.sc", "it ends inside a record"));
    EXPECT_EQ(State.SpeciesTable[0].BaselineType, QStringLiteral("Start Point"));
    EXPECT_EQ(State.SpeciesTable[1].BaselineType, QStringLiteral("Average"));
    EXPECT_TRUE(State.SpeciesTable[1].Included);

    // A project saved without species has IntTimes.sc of its header alone and empty concentration files: intact.
    State.SpeciesTable[0].Finished = State.SpeciesTable[1].Finished = false;
    State._sp = 0;
    Project.SaveProject();
    Restart();
    Project.OpenProject("Damaged");
    EXPECT_TRUE(Problems().isEmpty());
    EXPECT_EQ(State._s, 2);
}

// The program lets a finish be set before its start and saves the window so: it comes back as it was saved, and
// is said as the user's window (not as damage to the file) since it is not evaluated.
TEST_F(ProjectFolderTest, AWindowThatEndsBeforeItStartsIsKeptAndSaid) {
    CreateSavedProject("Reversed");
    const QString p = State.ProjectFolder();
    WriteIntTimes(p + "IntTimes.sc", pmArsenic, {{"AsIII", 0.4, 1.6, 0, 0}, {"DMA", 3.0, 2.0, 0, 0}});
    const QStringList said{"The window of species \"DMA\" ends before it starts: the species is left out of the "
                           "calibration and the analysis until its window is set again."};
    Restart();
    Project.OpenProject("Reversed");
    EXPECT_EQ(Problems(), said);
    ASSERT_EQ(State._sp, 2);
    EXPECT_TRUE(State.SpeciesTable[1].WindowReversed());
    EXPECT_FALSE(State.SpeciesTable[1].Evaluable());
    EXPECT_TRUE(State.SpeciesTable[0].Evaluable());
    EXPECT_TRUE(State.StandardTable[0].Usable() && State.StandardTable[1].Usable());

    Project.SaveProject();
    Restart();
    Project.OpenProject("Reversed");
    EXPECT_EQ(Problems(), said);
    EXPECT_EQ(State.SpeciesTable[1].Start.X, 3.0);
    EXPECT_EQ(State.SpeciesTable[1].Finish.X, 2.0);
}
