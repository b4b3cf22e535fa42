/*
 * Checks names for new projects and runs, and lists, copies, deletes and renames the folders and
 * run files that hold them. IsValidProjectName combines IsForbiddenNameChar and HasUnsafeChars,
 * and CheckProjectName adds an emptiness test and a clash test against the projects folder on top
 * of it. The listing functions return nothing, or leave the caller's list as it was, when the
 * folder does not exist, and they sort what they find by name. ProjectDateText formats a
 * modification time with the locale's separators, and ChangeFileExt replaces only an extension
 * that comes after the last path separator.
 */
#include "ProjectFolderUtils.h"

#include "TTiming.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <system_error>

// True for a fixed set of nine code points that may not appear in a project or run name; every
// other character, including letters of any script, passes.
bool IsForbiddenNameChar(QChar C) {
    switch (C.unicode()) {
    case 34:
    case 42:
    case 47:
    case 58:
    case 60:
    case 62:
    case 63:
    case 92:
    case 124:
        return true;
    default:
        return false;
    }
}

namespace {

// A name is unsafe if any character is in the forbidden set, has a code below 32, or has code 127;
// an empty name has no unsafe characters, so the callers test for emptiness themselves.
bool HasUnsafeChars(const QString& Name) {
    for (QChar c : Name)
        if (IsForbiddenNameChar(c) || c.unicode() < 32 || c.unicode() == 127)
            return true;
    return false;
}

} // namespace

bool IsValidProjectName(const QString& Name) {
    // The names "." and ".." are refused because, as path parts, they would point at the folder
    // itself or its parent instead of a new entry.
    return !Name.isEmpty() && Name != QStringLiteral(".") && Name != QStringLiteral("..") && !HasUnsafeChars(Name);
}

// Run names follow exactly the same rule as project names.
bool IsPlainRunName(const QString& Name) {
    return IsValidProjectName(Name);
}

// The checks run in this order, so an empty name reports ncEmpty rather than ncInvalid. The name
// is joined to ProjectsFolder with no separator, so the folder must already end in one.
TNameCheck CheckProjectName(const QString& ProjectsFolder, const QString& Name) {
    if (Name.isEmpty())
        return ncEmpty;
    if (!IsValidProjectName(Name))
        return ncInvalid;
    if (QFileInfo::exists(ProjectsFolder + Name))
        return ncExists;
    return ncOk;
}

// QDir().mkdir makes only the last level, so the parent must already exist; a failure is not
// reported to the caller.
void EnsureFolder(const QString& Folder) {
    QDir d(Folder);
    if (!d.exists())
        QDir().mkdir(Folder);
}

std::vector<TProjectEntry> ListProjects(const QString& Folder) {
    std::vector<TProjectEntry> list;
    QDir d(Folder);
    if (!d.exists())
        return list;
    // Hidden folders are listed too, files are left out, and "." and ".." are skipped.
    const QFileInfoList entries = d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& fi : entries)
        list.push_back({fi.fileName(), fi.lastModified()});
    return list;
}

QString ProjectDateText(const QDateTime& Modified) {
    const QLocale loc = QLocale::system();
    QString dateSep = QStringLiteral("/");
    QString timeSep = QStringLiteral(":");
    // The separators the user's short formats use.
    const QString df = loc.dateFormat(QLocale::ShortFormat);
    // The first non-letter in the short date format is taken, e.g. "dd.MM.yyyy" gives "."; a
    // format with no such character keeps "/".
    for (QChar c : df)
        if (!c.isLetter()) {
            dateSep = c;
            break;
        }
    const QString tf = loc.timeFormat(QLocale::ShortFormat);
    // Spaces are skipped as well, because a format like "h:mm AP" has a space before the AM/PM
    // mark; that format gives ":".
    for (QChar c : tf)
        if (!c.isLetter() && !c.isSpace()) {
            timeSep = c;
            break;
        }
    const QDateTime t = Modified.toLocalTime();
    // The field order is always day, month, two-digit year, then 24-hour time; only the separators
    // follow the locale.
    return t.toString(QStringLiteral("dd'%1'MM'%1'yy hh'%2'mm").arg(dateSep, timeSep));
}

void ListRemovedRuns(const QString& Folder, QStringList& List) {
    QDir d(Folder);
    if (!d.exists())
        return;
    // The names are appended to the caller's list without clearing it, so several folders can be
    // gathered into one list.
    List += d.entryList({QStringLiteral("*.~fdbs")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QStringList ListRunFiles(const QString& Folder) {
    QDir d(Folder);
    if (!d.exists())
        return {};
    // Masks match case-insensitively, as the runs' home system does.
    d.setNameFilters({QStringLiteral("*.fdbs")});
    return d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
}

bool CopyFolder(const QString& Source, const QString& Destination) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path src = fs::path(QDir::cleanPath(Source).toStdString());
    const fs::path dst = fs::path(QDir::cleanPath(Destination).toStdString());
    // Fails when the source is not a folder or the destination already exists, so an existing
    // folder is never merged into; an error from either check also counts as failure.
    if (!fs::is_directory(src, ec) || fs::exists(dst, ec))
        return false;
    fs::copy(src, dst, fs::copy_options::recursive, ec);
    if (ec) {
        // After a failed copy, whatever part of the destination was already made is removed, so no
        // half-copied folder is left behind.
        fs::remove_all(dst, ec);
        return false;
    }
    return true;
}

void DeleteFolder(const QString& Folder) {
    // Deletes the folder with everything in it; the result is not reported.
    QDir(Folder).removeRecursively();
}

bool RenameFile(const QString& From, const QString& To) {
    // QFile::rename does not replace an existing target; the call fails and returns false instead.
    return QFile::rename(From, To);
}

QString ChangeFileExt(const QString& Name, const QString& Ext) {
    // Only a dot after the last '/' or '\' starts an extension. For "dir.v2/run" the dot is at 3
    // and the slash at 6, so Ext is appended; "run.fdbs" becomes "run" + Ext. With neither
    // character both indices are -1, so Ext is appended. Ext must carry its own dot.
    const int dot = Name.lastIndexOf(QLatin1Char('.'));
    const int slash = std::max(Name.lastIndexOf(QLatin1Char('/')), Name.lastIndexOf(QLatin1Char('\\')));
    if (dot <= slash)
        return Name + Ext;
    return Name.left(dot) + Ext;
}
