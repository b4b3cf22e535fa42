/*
 * Implements a stream of fixed-size records over one of two devices. With fmCreate, a QSaveFile is
 * opened at construction but writes go to an in-memory QBuffer, which reaches the file only at
 * Commit. Otherwise a read-only QFile is used. Device() picks the buffer whenever one exists.
 * Record positions are byte offsets divided or multiplied by RecBytes.
 */
#include "StreamRec.h"

#include "ProblemTexts.h"
#include "TFileWrite.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

ERecordStreamError::ERecordStreamError(const QString& Message) : std::runtime_error(Message.toStdString()) {}

TRecordStream::TRecordStream(const QString& FileName, TFileMode Mode) : FFileName(FileName) {
    if (Mode == fmCreate) {
        // The file is opened now, so that one that cannot be created is told at once; its data are kept in memory
        // and written at Commit through the checked write.
        FSaveFile = std::make_unique<QSaveFile>(FileName);
        // Opening here makes a file that cannot be created fail in the constructor, before any
        // record is built.
        if (!FSaveFile->open(QIODevice::WriteOnly))
            throw EFileStreamError(
                QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, FSaveFile->errorString()));
        FNewBuffer = std::make_unique<QBuffer>(&FNewData);
        FNewBuffer->open(QIODevice::WriteOnly);
    } else {
        // A pipe or a device would hold the program until something writes to it: only a regular file is opened.
        const QFileInfo info(FileName);
        if (info.exists() && !info.isFile())
            throw EFileStreamError(NotARegularFileText(FileName));
        FReadFile = std::make_unique<QFile>(FileName);
        if (!FReadFile->open(QIODevice::ReadOnly))
            throw EFileStreamError(
                QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, FReadFile->errorString()));
    }
}

TRecordStream::~TRecordStream() {
    // Discards a save that was never committed, so the target file is left as it was.
    if (FSaveFile && FSaveFile->isOpen())
        FSaveFile->cancelWriting();
}

QIODevice& TRecordStream::Device() const {
    if (FNewBuffer)
        return *FNewBuffer;
    return *FReadFile;
}

// Rejecting a non-positive size keeps every division and product below from using 0.
qint64 TRecordStream::RecBytes() const {
    const int r = RecSize();
    if (r <= 0)
        throw ERecordStreamError(QStringLiteral("Invalid record size"));
    return r;
}

qint64 TRecordStream::Size() const {
    return Device().size();
}

qint64 TRecordStream::Position() const {
    return Device().pos();
}

// A target before byte 0 returns -1 and leaves the position unchanged.
qint64 TRecordStream::Seek(qint64 Offset, quint16 Origin) {
    qint64 base = 0;
    if (Origin == soFromCurrent)
        base = Position();
    else if (Origin == soFromEnd)
        base = Size();
    const qint64 target = base + Offset;
    if (target < 0 || !Device().seek(target))
        return -1;
    return target;
}

// The create buffer is opened write-only, so reading a created stream always returns 0. A device
// error of -1 is also reported as 0.
qint64 TRecordStream::Read(void* Buffer, qint64 Count) {
    if (Count <= 0 || !Device().isReadable())
        return 0;
    const qint64 n = Device().read(static_cast<char*>(Buffer), Count);
    return n < 0 ? 0 : n;
}

// A read-mode stream is not writable and returns 0. Callers detect this by comparing the result
// with Count.
qint64 TRecordStream::Write(const void* Buffer, qint64 Count) {
    if (Count <= 0 || !Device().isWritable())
        return 0;
    const qint64 n = Device().write(static_cast<const char*>(Buffer), Count);
    return n < 0 ? 0 : n;
}

namespace {

int ToInt(qint64 Value) {
    return static_cast<int>(std::min<qint64>(Value, std::numeric_limits<int>::max()));
}

} // namespace

// Integer division drops a trailing partial record, and ToInt caps the result at the int maximum.
int TRecordStream::NumRecs() const {
    return ToInt(Size() / RecBytes());
}

// The record number is 1-based. At byte 150 with 75-byte records, it gives 150 / 75 + 1 = 3.
int TRecordStream::CurRec() const {
    return ToInt(Position() / RecBytes() + 1);
}

void TRecordStream::SetCurRec(int Value) {
    if (Value <= 0)
        throw ERecordStreamError(QStringLiteral("Cannot go beyond beginning of file."));
    // 64-bit product: a large record number must not wrap round to some other place in the file.
    Seek((static_cast<qint64>(Value) - 1) * RecBytes(), soFromBeginning);
}

// RecNo counts from 0, unlike SetCurRec: SeekRec(2) lands on byte 150, which is CurRec 3.
qint64 TRecordStream::SeekRec(int RecNo, quint16 Origin) {
    return Seek(static_cast<qint64>(RecNo) * RecBytes(), Origin);
}

qint64 TRecordStream::WriteRec(const void* Rec) {
    return Write(Rec, RecBytes());
}

qint64 TRecordStream::AppendRec(const void* Rec) {
    Seek(0, soFromEnd);
    return Write(Rec, RecBytes());
}

qint64 TRecordStream::ReadRec(void* Rec) {
    return Read(Rec, RecBytes());
}

void TRecordStream::First() {
    Seek(0, soFromBeginning);
}

// On an empty file the step back targets a negative offset, so that seek fails and the position
// stays at 0.
void TRecordStream::Last() {
    Seek(0, soFromEnd);
    Seek(-RecBytes(), soFromCurrent);
}

void TRecordStream::NextRec() {
    // The stream throws rather than step past the last whole record.
    if (CurRec() == NumRecs())
        throw ERecordStreamError(QStringLiteral("Cannot read beyond end of file"));
    Seek(RecBytes(), soFromCurrent);
}

void TRecordStream::PreviousRec() {
    if (Position() - RecBytes() < 0)
        throw ERecordStreamError(QStringLiteral("Cannot read beyond beginning of the file."));
    Seek(-RecBytes(), soFromCurrent);
}

// Does nothing for a read stream. CommitSaveFile returns an empty text on success and the reason
// otherwise, and that reason goes into the exception.
void TRecordStream::Commit() {
    if (!FSaveFile)
        return;
    FNewBuffer->close();
    if (const QString reason = CommitSaveFile(*FSaveFile, FNewData); !reason.isEmpty())
        throw EFileStreamError(QStringLiteral("Cannot write file \"%1\". %2").arg(FFileName, reason), FFileName,
                               reason);
}
