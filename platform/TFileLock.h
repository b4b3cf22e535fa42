#pragma once
// Advisory locks that tell one program that another is using a file or a folder. The system drops such a lock
// when its holder ends, however it ends (a kill or a crash included), so a lock never outlives its program and
// nothing is ever refused for good by one left behind.
//
// A file is locked with an open-file-description lock (fcntl F_OFD_SETLK), never with flock: the embedded
// database engine holds a whole-file flock on every database it attaches, and an flock of ours on the same file,
// even in the same process, would fight it. The two kinds never meet on a local file system. A folder, which can
// only be opened for reading, is locked with flock on the folder itself, so that no lock file is left in it.

#include <QString>

enum TLockResult {
    lrTaken,         // the lock is held by this object now
    lrHeldElsewhere, // another holder (another program, or another TFileLock) holds a lock that excludes it
    lrUnknown,       // cannot tell: the file cannot be opened, or its file system keeps no such locks
};

class TFileLock {
public:
    TFileLock() = default;
    ~TFileLock() { Unlock(); }
    TFileLock(TFileLock&& Other) noexcept;
    TFileLock& operator=(TFileLock&& Other) noexcept;
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;

    // Takes an exclusive lock on a regular file without waiting (the file is opened for writing: it must exist and
    // be writable). Any lock held before by this object is let go first.
    TLockResult TryLockFile(const QString& Path);
    // Takes an exclusive lock on a folder without waiting. Any lock held before by this object is let go first.
    TLockResult TryLockFolder(const QString& Path);
    void Unlock() noexcept;
    bool Held() const { return FDescriptor >= 0; }
    // What is locked now (empty when nothing is).
    const QString& Path() const { return FPath; }

private:
    int FDescriptor = -1;
    QString FPath;
};

// Whether another holder has an exclusive lock (TryLockFile) on the regular file now. False when nobody holds one,
// and also when it cannot be told (the file cannot be read).
bool FileLockedElsewhere(const QString& Path);
