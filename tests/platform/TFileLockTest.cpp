// Locks that tell one program another is using a file or a folder. Two locks of this process stand for two
// programs: each is held through its own open file description, as another program's would be. That the system lets
// go of a killed holder's lock is shown by the tests that kill one (processing's InUseElsewhereTest).

#include "TFileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

TEST(FileLockTest, AFileHeldIsToldToOthersUntilItIsLetGo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.fdbs"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    TFileLock mine;
    EXPECT_FALSE(FileLockedElsewhere(path));
    ASSERT_EQ(mine.TryLockFile(path), lrTaken);
    EXPECT_TRUE(mine.Held());
    EXPECT_EQ(mine.Path(), path);
    EXPECT_TRUE(FileLockedElsewhere(path));
    TFileLock theirs;
    EXPECT_EQ(theirs.TryLockFile(path), lrHeldElsewhere);
    EXPECT_FALSE(theirs.Held());

    // Moved, the lock stays held; let go, it is free for the next.
    TFileLock moved = std::move(mine);
    EXPECT_FALSE(mine.Held());
    EXPECT_TRUE(FileLockedElsewhere(path));
    moved.Unlock();
    EXPECT_FALSE(FileLockedElsewhere(path));
    EXPECT_EQ(theirs.TryLockFile(path), lrTaken);

    // The database engine's own whole-file flock on the file is another kind: neither stands in the other's way.
    const int engine = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(engine, 0);
    EXPECT_EQ(::flock(engine, LOCK_EX | LOCK_NB), 0);
    ::close(engine);

    // What cannot be opened cannot be held, nor said to be held.
    EXPECT_EQ(mine.TryLockFile(dir.filePath(QStringLiteral("gone.fdbs"))), lrUnknown);
    EXPECT_FALSE(FileLockedElsewhere(dir.filePath(QStringLiteral("gone.fdbs"))));
}

TEST(FileLockTest, AFolderHeldIsRefusedToOthersUntilItIsLetGo) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Projects/P"));
    ASSERT_TRUE(QDir().mkpath(folder));
    TFileLock mine;
    TFileLock theirs;
    ASSERT_EQ(mine.TryLockFolder(folder), lrTaken);
    EXPECT_EQ(theirs.TryLockFolder(folder), lrHeldElsewhere);
    // Nothing is left in the folder for the lock.
    EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    // Taking another lets go of the first.
    ASSERT_EQ(mine.TryLockFolder(dir.path()), lrTaken);
    EXPECT_EQ(theirs.TryLockFolder(folder), lrTaken);
    EXPECT_EQ(mine.TryLockFolder(dir.filePath(QStringLiteral("Projects/none"))), lrUnknown);
    EXPECT_FALSE(mine.Held());
}
