#pragma once
// File names and folder listings as both programs see them. The stored names and masks were made on Windows:
// nine characters never occur in a name, masks match whatever the case, and a listing sorts without regard to
// case.

#include <QDir>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

// One of the nine characters a file name may not hold:  " * / : < > ? \ |
bool IsForbiddenNameChar(QChar C);

// False for an empty name or one holding any of the nine characters. Characters above code 255 are accepted.
bool IsValidFileName(const QString& Name);

// The entries of Folder whose names match Mask (any case; "*.*" and an empty mask match every name) and that
// Filters lets through ("." and ".." never), sorted by name without regard to case, names differing only in
// case in code order. Nothing when Folder does not exist.
QFileInfoList ListFolder(const QString& Folder, const QString& Mask, QDir::Filters Filters);

// The names alone, without folder, in the same order.
QStringList ListFolderNames(const QString& Folder, const QString& Mask, QDir::Filters Filters);
