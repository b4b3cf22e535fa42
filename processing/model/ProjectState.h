#pragma once
// The program-wide state of QuelboCalc+: the open project, its tables and counts, the limits and the folders.
// The project (TProject) is one; the project operations work on it.

#include "StreamRec.h"
#include "TProgramFolder.h" // AppFolder, DataFolder: the roots of Config.ini and of Projects/, Data/, XLS/

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

constexpr qint32 DefaultMaxItems = 100;

// Problems met by the project's operations, in the order met, each the text the user reads: a run or a record
// file missing or damaged, a limit reached, a copy that failed. The operations never show them: whoever shows
// the project takes them and decides how.
class TProblems {
public:
    void Add(const QString& Text) { FTexts.append(Text); }
    // The same problem twice in one go says nothing more.
    void AddOnce(const QString& Text) {
        if (!FTexts.contains(Text))
            FTexts.append(Text);
    }
    // A problem that no longer holds before it was taken says nothing.
    bool Remove(const QString& Text) { return FTexts.removeAll(Text) > 0; }
    bool IsEmpty() const { return FTexts.isEmpty(); }
    const QStringList& Texts() const { return FTexts; }
    QStringList Take() { return std::exchange(FTexts, QStringList()); }

private:
    QStringList FTexts;
};

// Project methods: the naming scheme of new species, the item index of the "Method:" lists.
enum TProjectMethod : qint32 { pmNumbered = 0, pmArsenic = 1, pmSelenium = 2, pmMercury = 3 };

struct TProjectState {
    QString ProjectName;      // folder name of the open project; empty: no project open
    qint32 ProjectMethod = 0; // TProjectMethod
    qint32 MaxSpecies = DefaultMaxItems;
    qint32 MaxStandards = DefaultMaxItems;
    qint32 MaxSamples = DefaultMaxItems;

    std::vector<TSpeciesRec> SpeciesTable;   // entry k is species k; length MaxSpecies
    std::vector<TStandardRec> StandardTable; // open standards in list order; length MaxStandards
    std::vector<TSampleRec> SampleTable;     // open analysis samples in list order; length MaxSamples

    bool ProjectModified = false; // unsaved changes exist
    bool ProjectIsNew = false;    // the open project has never been saved

    qint32 _s = 0;          // open standards
    qint32 _sp = 0;         // species defined
    qint32 _a = 0;          // open analysis samples
    qint32 _scurrent = -1;  // standard shown on the standards tab
    qint32 _acurrent = -1;  // sample shown on the analysis tab
    qint32 _spcurrent = -1; // species shown on the calibration tab
    qint32 _sppair = 0;     // 0: the next chromatogram click sets a start point, 1: a finish point

    // Run copies (*.fdbs) in Standards/ and Samples/ at the last open or save: a revert restores exactly this.
    QStringList SavedStandardRuns;
    QStringList SavedSampleRuns;

    // Problems met and not yet taken by whoever shows the project.
    TProblems Problems;

    // Counts, shown indices and project name back to their start values.
    void ResetProject();
    // Table lengths to the limits; entries kept up to the new length, new ones zeroed. A table whose count
    // stands above its limit keeps its length, so that no entry in use is dropped.
    void SizeTables();
    // Grows every open run's Species array to MaxSpecies entries so that no species index passes its end.
    void SizeRunSpecies();

    QString ProjectsFolder() const { return DataFolder + QStringLiteral("Projects/"); }
    // The open project's folder, ending with '/'.
    QString ProjectFolder() const { return ProjectsFolder() + ProjectName + QLatin1Char('/'); }
    QString StandardsFolder() const { return ProjectFolder() + QStringLiteral("Standards/"); }
    QString SamplesFolder() const { return ProjectFolder() + QStringLiteral("Samples/"); }
};
