/*
 * Checks file names against nine forbidden characters and lists folders without regard to case.
 * ListFolder gets entries from QDir with its own handling of masks and case, then sorts them.
 * ListFolderNames reduces that list to bare names.
 */
#include "TFileNames.h"

#include <algorithm>

bool IsForbiddenNameChar(QChar C) {
    switch (C.unicode()) {
    case u'"':
    case u'*':
    case u'/':
    case u':':
    case u'<':
    case u'>':
    case u'?':
    case u'\\':
    case u'|':
        return true;
    default:
        return false;
    }
}

bool IsValidFileName(const QString& Name) {
    return !Name.isEmpty() && std::none_of(Name.begin(), Name.end(), IsForbiddenNameChar);
}

QFileInfoList ListFolder(const QString& Folder, const QString& Mask, QDir::Filters Filters) {
    QDir dir(Folder);
    if (Folder.isEmpty() || !dir.exists())
        return {};
    QStringList masks;
    // An empty filter list makes QDir match every name. Passing "*.*" on instead would miss names
    // that have no dot.
    if (!Mask.isEmpty() && Mask != QStringLiteral("*.*"))
        masks << Mask;
    // Without CaseSensitive the name filters match in any case.
    Filters &= ~QDir::CaseSensitive;
    QFileInfoList entries = dir.entryInfoList(masks, Filters | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& A, const QFileInfo& B) {
        const int c = A.fileName().compare(B.fileName(), Qt::CaseInsensitive);
        // Names equal apart from case fall back to code order, so "B.txt" sorts before "b.txt" and
        // the order stays the same from run to run.
        return c != 0 ? c < 0 : A.fileName() < B.fileName();
    });
    return entries;
}

QStringList ListFolderNames(const QString& Folder, const QString& Mask, QDir::Filters Filters) {
    QStringList names;
    for (const QFileInfo& entry : ListFolder(Folder, Mask, Filters))
        names << entry.fileName();
    return names;
}
