#pragma once
// The texts in which the project gives its problems (TProblems): files and runs missing or damaged, and what the
// project does about each.

#include <QString>
#include <QStringList>

// A run named in a list whose copy is not in the project's folder.
QString RunNotOpenedText(const QString& Name);
// A record file that cannot be right; Why says how ("it ends inside a record").
QString DamagedFileText(const QString& FileName, const QString& Why);
QString EndsInsideARecordText();
// A standard's concentration file that cannot be right: the standard stays listed but out of the calibration.
QString ConcentrationsLeftOutText(const QString& FileName, const QString& Why);
// A species' window that ends before it starts: the user's own window, kept as it is, said when it comes about and
// when the project is opened.
QString ReversedWindowText(const QString& Species);
// A species whose usable standards all hold one concentration: its line is flat, and gives samples no
// concentration.
QString OneConcentrationText(const QString& Species);
// Species windows (each as SpeciesWindowText gives it) that lie wholly outside the run Run, whose curve spans First
// to Last: the results there come from the run's point nearest to each window.
QString SpeciesWindowText(const QString& Species, double Start, double Finish);
QString WindowsOutsideRunText(const QStringList& Windows, const QString& Run, double First, double Last);
// The problems one file gave at one opening, told together: the first few, then how many more.
QString FileProblemsText(const QString& FileName, const QStringList& Texts);
// A run without a SAMPLE row: nothing of its method or sample is known; a sample's dilution counts as 1.
QString NoSampleRowText(const QString& Path, bool Sample);
// A sample run whose dilution factor is 0.
QString ZeroDilutionText(const QString& Path);
// IntTimes.sc holding more windows than there is room for species: those past Room are ignored.
QString WindowsPastTheLimitText(const QString& FileName, qint64 Windows, int Room);
// The files a save kept beside the ones it replaced (each "\"name\" as \"name.kept\""), in the project folder P.
QString FilesKeptText(const QString& P, const QStringList& Kept);
// A save that replaced nothing because Path (a file of the project, or its folder) could not be written, for the
// system's Reason.
QString NotSavedText(const QString& Path, const QString& Reason);
// What stands at Path is no regular file (a folder, a pipe, a device): it is not opened.
QString NotARegularFileText(const QString& Path);
// A run that Quelbo+ is still recording (Name: its file's name): it is not taken, since it holds only the rows
// recorded so far.
QString RunBeingRecordedText(const QString& Name);
// A project that another QuelboCalc+ has open: it is not opened here, so that neither saves over the other.
QString ProjectOpenElsewhereText(const QString& Name);
// The project's folder is gone: deleted or moved while the project was open.
QString ProjectFolderGoneText(const QString& Folder);
// The project's folder, or its Standards folder, cannot be written.
QString ProjectFolderReadOnlyText(const QString& Folder);
