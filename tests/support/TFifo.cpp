#include "TFifo.h"

#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TFifo::TFifo(const QString& Path) : FPath(Path) {
    const QByteArray name = QFile::encodeName(Path);
    FMade = mkfifo(name.constData(), 0600) == 0;
    if (!FMade)
        return;
    FWatch = std::thread([this, name] {
        while (!FStop) {
            // Opening to write without waiting succeeds only while a reader has the pipe open: that reader is let go
            // with an end of file when the writer closes again.
            // Once the pipe is renamed, a file written at its name is no reader.
            const int fd = open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                struct stat info {};
                if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode))
                    FOpened = true;
                close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
}

TFifo::~TFifo() {
    FStop = true;
    if (FWatch.joinable())
        FWatch.join();
}
