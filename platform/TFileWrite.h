#pragma once
// Every file the programs replace is written here. The new data are written beside the file, flushed and synced,
// and only then put in its place in one rename; an error of the write, the flush, the sync or the close cancels
// that, so the old file stays as it was. QSaveFile alone is not enough on Qt 6.4: its commit() reports success
// after a buffered write that failed as the file closed (a full disk), and renames the short file over the good
// one.
//
// Each routine returns the system's reason in plain words ("No space left on device") when the file could not be
// written, or an empty text when it was.

#include <QByteArray>
#include <QString>

class QSaveFile;

// Writes Data as the whole new content of FileName.
QString WriteFileWhole(const QString& FileName, const QByteArray& Data);

// Writes Data as the whole content of a QSaveFile the caller has opened (and written nothing to), then syncs and
// commits it. A file that cannot be written is discarded.
QString CommitSaveFile(QSaveFile& File, const QByteArray& Data);

// A copy of From as a new file To, complete or not there at all.
QString CopyFileWhole(const QString& From, const QString& To);

// A file that a library wrote beside FileName under the name Written (it writes only to a name of its own): synced
// and closed, then renamed over FileName. Written is removed when that fails.
QString PutFileInPlace(const QString& Written, const QString& FileName);
