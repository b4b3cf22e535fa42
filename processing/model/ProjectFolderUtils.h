#pragma once
// Small folder routines of the project code: project and run names, folder listings, copy and delete, and the
// message-processing wait of QuelboCalc+.

#include "TEventPump.h" // Delay
#include "TFileNames.h" // IsForbiddenNameChar

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

// A project name that names exactly one folder directly under Projects: not empty, none of the nine characters,
// no path separator or control character, not "." or "..".
bool IsValidProjectName(const QString& Name);

// A run name read from a record file: a plain file name of the project's Standards or Samples folder.
bool IsPlainRunName(const QString& Name);

enum TNameCheck { ncOk, ncEmpty, ncExists, ncInvalid };
// The name rule of the project name dialogs: empty, already a folder under ProjectsFolder, unusable, or fine.
TNameCheck CheckProjectName(const QString& ProjectsFolder, const QString& Name);

// The last line of the messages that refuse a run or a species because a list is full.
inline QString LimitAdvice() {
    return QStringLiteral("You can change the maximum amount in the Settings.");
}

// Creates one folder level when missing; a failure is ignored.
void EnsureFolder(const QString& Folder);

struct TProjectEntry {
    QString Name;
    QDateTime Modified; // the folder's last-write time, local
};
// The sub-folders of Folder, sorted by name; none when Folder is missing.
std::vector<TProjectEntry> ListProjects(const QString& Folder);
// "dd/mm/yy hh:mm" with the user's date and time separators.
QString ProjectDateText(const QDateTime& Modified);

// Appends the names (without folder) of the files of Folder that match "*.~fdbs", sorted.
void ListRemovedRuns(const QString& Folder, QStringList& List);
// The names of the run copies ("*.fdbs") of Folder, sorted.
QStringList ListRunFiles(const QString& Folder);

// Copies Source with everything in it to the new folder Destination; false, with nothing left behind, when
// Destination exists or any part of the copy fails.
bool CopyFolder(const QString& Source, const QString& Destination);
// Deletes Folder with everything in it; a failure is ignored.
void DeleteFolder(const QString& Folder);
// A rename that refuses an existing target; false on failure.
bool RenameFile(const QString& From, const QString& To);
// Name with its last extension replaced ("A.fdbs" -> "A.~fdbs" for ".~fdbs").
QString ChangeFileExt(const QString& Name, const QString& Ext);
