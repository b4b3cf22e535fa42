#include "TFileWrite.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString SystemReason(int Error) {
    return QString::fromLocal8Bit(std::strerror(Error));
}

// The data go to the file's descriptor directly: Qt keeps small writes in a buffer and, when that buffer cannot be
// written in full, reports "Unknown error" instead of the system's reason.
QString WriteAll(int Handle, const char* Data, qint64 Size) {
    while (Size > 0) {
        const ssize_t n = ::write(Handle, Data, static_cast<size_t>(Size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return SystemReason(errno);
        }
        Data += n;
        Size -= n;
    }
    return QString();
}

// The file's data on the disk, not only in the system's cache: a later failure would otherwise come too late to
// keep the old file.
QString Sync(int Handle) {
    if (::fsync(Handle) != 0)
        return SystemReason(errno);
    return QString();
}

// Puts a QSaveFile written through its descriptor in place, or discards it.
QString Finish(QSaveFile& File, QString Reason) {
    // Nothing should sit in Qt's buffer, but anything that did must reach the file before the sync, and a write Qt
    // saw fail cancels the commit: commit() itself reports success after a failed buffered write.
    if (Reason.isEmpty() && (!File.flush() || File.error() != QFileDevice::NoError))
        Reason = File.errorString();
    if (Reason.isEmpty())
        Reason = Sync(File.handle());
    if (Reason.isEmpty() && File.commit())
        return QString();
    if (Reason.isEmpty())
        Reason = File.errorString();
    if (File.isOpen())
        File.cancelWriting();
    return Reason;
}

} // namespace

QString CommitSaveFile(QSaveFile& File, const QByteArray& Data) {
    if (!File.isOpen() || File.handle() < 0)
        return File.errorString();
    return Finish(File, WriteAll(File.handle(), Data.constData(), Data.size()));
}

QString WriteFileWhole(const QString& FileName, const QByteArray& Data) {
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    return CommitSaveFile(file, Data);
}

QString CopyFileWhole(const QString& From, const QString& To) {
    QFile source(From);
    if (!source.open(QIODevice::ReadOnly))
        return source.errorString();
    QSaveFile copy(To);
    if (!copy.open(QIODevice::WriteOnly))
        return copy.errorString();
    QByteArray block(1 << 20, Qt::Uninitialized);
    QString reason;
    while (reason.isEmpty()) {
        const qint64 n = source.read(block.data(), block.size());
        if (n < 0)
            reason = source.errorString();
        if (n <= 0)
            break;
        reason = WriteAll(copy.handle(), block.constData(), n);
    }
    return Finish(copy, reason);
}

QString PutFileInPlace(const QString& Written, const QString& FileName) {
    const QByteArray written = QFile::encodeName(Written);
    QString reason;
    const int handle = ::open(written.constData(), O_RDWR | O_CLOEXEC);
    if (handle < 0) {
        reason = SystemReason(errno);
    } else {
        reason = Sync(handle);
        if (::close(handle) != 0 && reason.isEmpty())
            reason = SystemReason(errno);
    }
    // rename() replaces the old file in one step.
    if (reason.isEmpty() && std::rename(written.constData(), QFile::encodeName(FileName).constData()) != 0)
        reason = SystemReason(errno);
    if (!reason.isEmpty())
        QFile::remove(Written);
    return reason;
}
