/*
 * Checks project and run names, lists project folders and run files, and copies, deletes and
 * renames folders and files through Qt and std::filesystem. The name checks build on one another:
 * HasUnsafeChars feeds IsValidProjectName, which IsPlainRunName and CheckProjectName both reuse.
 * The listings go through ListFolder and ListFolderNames with a pattern and filters.
 */
#include "ProjectFolderUtils.h"

#include "TUserLocale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Rejects the characters IsForbiddenNameChar names, plus the C0 control codes (below 32) and DEL
// (127).
bool HasUnsafeChars(const QString& Name) {
    for (QChar c : Name)
        if (IsForbiddenNameChar(c) || c.unicode() < 32 || c.unicode() == 127)
            return true;
    return false;
}

} // namespace

bool IsValidProjectName(const QString& Name) {
    // "." and ".." would name the Projects folder itself or its parent rather than a folder inside
    // it.
    return !Name.isEmpty() && Name != QStringLiteral(".") && Name != QStringLiteral("..") && !HasUnsafeChars(Name);
}

bool IsPlainRunName(const QString& Name) {
    return IsValidProjectName(Name);
}

// Empty is tested first, so that it reports ncEmpty and not ncInvalid, even though
// IsValidProjectName also rejects it. The existence test runs only for a valid name, and
// ProjectsFolder must already end with a separator.
TNameCheck CheckProjectName(const QString& ProjectsFolder, const QString& Name) {
    if (Name.isEmpty())
        return ncEmpty;
    if (!IsValidProjectName(Name))
        return ncInvalid;
    if (QFileInfo::exists(ProjectsFolder + Name))
        return ncExists;
    return ncOk;
}

// QDir::mkdir creates only the last level, so a missing parent leaves Folder missing, and the
// result is not checked.
void EnsureFolder(const QString& Folder) {
    QDir d(Folder);
    if (!d.exists())
        QDir().mkdir(Folder);
}

std::vector<TProjectEntry> ListProjects(const QString& Folder) {
    std::vector<TProjectEntry> list;
    // QDir::Hidden adds hidden folders to the listing.
    for (const QFileInfo& fi : ListFolder(Folder, QString(), QDir::Dirs | QDir::Hidden))
        list.push_back({fi.fileName(), fi.lastModified()});
    return list;
}

QString ProjectDateText(const QDateTime& Modified) {
    return LocaleDateTimeText(Modified.toLocalTime(), QStringLiteral("dd/MM/yy HH:mm"));
}

// Adds to List and keeps what it held before.
void ListRemovedRuns(const QString& Folder, QStringList& List) {
    List += ListFolderNames(Folder, QStringLiteral("*.~fdbs"), QDir::Files | QDir::Hidden | QDir::System);
}

QStringList ListRunFiles(const QString& Folder) {
    return ListFolderNames(Folder, QStringLiteral("*.fdbs"), QDir::Files | QDir::Hidden | QDir::System);
}

// cleanPath drops a trailing separator, so "A/" and "A" give the same path.
bool CopyFolder(const QString& Source, const QString& Destination) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path src = fs::path(QDir::cleanPath(Source).toStdString());
    const fs::path dst = fs::path(QDir::cleanPath(Destination).toStdString());
    // A Destination that already exists is refused, so the remove_all below can only delete what
    // this copy made.
    if (!fs::is_directory(src, ec) || fs::exists(dst, ec))
        return false;
    fs::copy(src, dst, fs::copy_options::recursive, ec);
    if (ec) {
        // Deletes a partial copy, so a failure leaves no Destination behind.
        fs::remove_all(dst, ec);
        return false;
    }
    return true;
}

void DeleteFolder(const QString& Folder) {
    QDir(Folder).removeRecursively();
}

bool RenameFile(const QString& From, const QString& To) {
    return QFile::rename(From, To);
}

// A dot counts only if it comes after the last separator. For "C:/a.b/run", dot is 3 and slash is
// 5, so Ext is appended, giving "C:/a.b/run.~fdbs". For "A.fdbs", dot is 1 and slash is -1, giving
// "A.~fdbs".
QString ChangeFileExt(const QString& Name, const QString& Ext) {
    const int dot = Name.lastIndexOf(QLatin1Char('.'));
    const int slash = std::max(Name.lastIndexOf(QLatin1Char('/')), Name.lastIndexOf(QLatin1Char('\\')));
    if (dot <= slash)
        return Name + Ext;
    return Name.left(dot) + Ext;
}
