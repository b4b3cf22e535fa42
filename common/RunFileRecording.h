#pragma once
// How QuelboCalc+ knows that Quelbo+ is still recording into a run file: Quelbo+ holds a lock on the run file
// itself from the moment it makes the file for a run until that run's recording ends. A copy taken meanwhile
// would hold only the rows recorded so far. The system drops the lock when Quelbo+ ends, however it ends, so a run
// left by a killed Quelbo+ is taken as it stands.

#include "TFileLock.h"

#include <QString>

class TRunRecordingLock {
public:
    // Takes the lock on the run file. A file system that keeps no such locks leaves the run unlocked: the
    // recording goes on all the same.
    void Hold(const QString& Path) { FLock.TryLockFile(Path); }
    void Release() noexcept { FLock.Unlock(); }
    bool Held() const { return FLock.Held(); }

private:
    TFileLock FLock;
};

// Whether a Quelbo+ is recording into the run file now.
bool RunFileBeingRecorded(const QString& Path);
