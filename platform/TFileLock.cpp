#include "TFileLock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace {

int OpenRetrying(const QByteArray& Path, int Flags) {
    int fd;
    do
        fd = ::open(Path.constData(), Flags | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// The whole file, however long it grows.
struct flock WholeFile(short Type) {
    struct flock range {};
    range.l_type = Type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 0;
    return range;
}

bool Busy(int Error) {
    return Error == EAGAIN || Error == EACCES || Error == EWOULDBLOCK;
}

// Takes a lock on the open Fd without waiting (a signal's interruption tried again); Fd is closed unless taken.
template <typename TTake> TLockResult TakeOnOpened(int Fd, TTake Take) {
    int rc;
    do
        rc = Take(Fd);
    while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        const int error = errno;
        ::close(Fd);
        return Busy(error) ? lrHeldElsewhere : lrUnknown;
    }
    return lrTaken;
}

} // namespace

TFileLock::TFileLock(TFileLock&& Other) noexcept
    : FDescriptor(std::exchange(Other.FDescriptor, -1)), FPath(std::move(Other.FPath)) {
    Other.FPath.clear();
}

TFileLock& TFileLock::operator=(TFileLock&& Other) noexcept {
    if (this != &Other) {
        Unlock();
        FDescriptor = std::exchange(Other.FDescriptor, -1);
        FPath = std::move(Other.FPath);
        Other.FPath.clear();
    }
    return *this;
}

void TFileLock::Unlock() noexcept {
    // Closing the one descriptor of the open file description drops its lock.
    if (FDescriptor >= 0)
        ::close(FDescriptor);
    FDescriptor = -1;
    FPath.clear();
}

TLockResult TFileLock::TryLockFile(const QString& Path) {
    Unlock();
    // A pipe or a device would hold the open until something writes to it.
    const int fd = OpenRetrying(QFile::encodeName(Path), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return lrUnknown;
    struct flock range = WholeFile(F_WRLCK);
    if (const TLockResult r = TakeOnOpened(fd, [&](int Fd) { return ::fcntl(Fd, F_OFD_SETLK, &range); }); r != lrTaken)
        return r;
    FDescriptor = fd;
    FPath = Path;
    return lrTaken;
}

TLockResult TFileLock::TryLockFolder(const QString& Path) {
    Unlock();
    const int fd = OpenRetrying(QFile::encodeName(Path), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return lrUnknown;
    if (const TLockResult r = TakeOnOpened(fd, [](int Fd) { return ::flock(Fd, LOCK_EX | LOCK_NB); }); r != lrTaken)
        return r;
    FDescriptor = fd;
    FPath = Path;
    return lrTaken;
}

bool FileLockedElsewhere(const QString& Path) {
    const int fd = OpenRetrying(QFile::encodeName(Path), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    // Asked as a reader would be: any writer's lock on the file conflicts with it.
    struct flock range = WholeFile(F_RDLCK);
    int rc;
    do
        rc = ::fcntl(fd, F_OFD_GETLK, &range);
    while (rc < 0 && errno == EINTR);
    ::close(fd);
    return rc == 0 && range.l_type != F_UNLCK;
}
