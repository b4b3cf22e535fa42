#pragma once
// A named pipe where a file is expected, and a watch on it: whoever opens it to read would wait for a writer that
// never comes. The watch lets such a reader go at once (it reads an empty file) and remembers that one came, so a
// test fails instead of hanging.

#include <QString>
#include <atomic>
#include <thread>

class TFifo {
public:
    // Makes the pipe at Path; Made() says whether that worked.
    explicit TFifo(const QString& Path);
    ~TFifo();
    TFifo(const TFifo&) = delete;
    TFifo& operator=(const TFifo&) = delete;

    bool Made() const { return FMade; }
    // Whether anything opened the pipe to read it.
    bool Opened() const { return FOpened; }

private:
    QString FPath;
    bool FMade = false;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FOpened{false};
    std::thread FWatch;
};
