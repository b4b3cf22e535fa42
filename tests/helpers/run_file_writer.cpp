// Child process for the crash tests. "run_file_writer <data folder> <rows>" records a run of N signal and
// pressure rows into a run file under the data folder, reports "<path>\t<N>" on standard output, then waits to
// be killed. "run_file_writer <data folder> create" creates one run file after another, reporting "created
// <path>" after each, until it is killed: a kill then lands while a file is being created. "run_file_writer
// <data folder> limit <bytes>" creates one run file with files limited to that size (a write past it fails with
// EFBIG, as on a full disk), and reports "created <path>" or "refused <message>".

#include "MyUtils.h"
#include "TRunDatabase.h"

#include <QTime>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

namespace {

TRunSample CrashSample() {
    TRunSample sample;
    sample.sID = QStringLiteral("CRASH");
    sample.sName = QStringLiteral("Killed run");
    return sample;
}

int CreateForever() {
    TRunDatabase db;
    for (;;) {
        if (!db.CreateRunFile(QStringLiteral("Crash"), {}, CrashSample(), TMethodProperties(), QStringLiteral("Ratio")))
            return 3;
        db.CloseRunDatabase();
        std::printf("created %s\n", db.FileName().toLocal8Bit().constData());
        std::fflush(stdout);
    }
}

int RecordAndWait(int Rows) {
    TRunDatabase db;
    if (!db.CreateRunFile(QStringLiteral("Crash"), {}, CrashSample(), TMethodProperties(), QStringLiteral("Ratio")))
        return 3;
    const QTime start(12, 0);
    for (int i = 0; i < Rows; ++i) {
        db.AddSignalPoint(static_cast<float>(i) / 4, start.addMSecs(i * 250));
        db.AddPressurePoint(1000 + i, start.addMSecs(i * 250));
    }
    std::printf("%s\t%d\n", db.FileName().toLocal8Bit().constData(), Rows);
    std::fflush(stdout);
    // The file stays open, as during a run, until the parent kills this process.
    for (;;)
        pause();
}

int CreateWithLimit(long Bytes) {
    // Without this the first write past the limit would kill the process instead of failing.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(Bytes), static_cast<rlim_t>(Bytes)};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return 5;
    TRunDatabase db;
    try {
        if (!db.CreateRunFile(QStringLiteral("Crash"), {}, CrashSample(), TMethodProperties(), QStringLiteral("Ratio")))
            return 3;
        std::printf("created %s\n", db.FileName().toLocal8Bit().constData());
    } catch (const std::exception& e) {
        std::printf("refused %s\n", e.what());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[2], "limit") == 0) {
        DataFolder = QString::fromLocal8Bit(argv[1]);
        return CreateWithLimit(std::atol(argv[3]));
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: run_file_writer <data folder> <rows>|create|limit <bytes>\n");
        return 2;
    }
    DataFolder = QString::fromLocal8Bit(argv[1]);
    try {
        if (std::strcmp(argv[2], "create") == 0)
            return CreateForever();
        return RecordAndWait(std::atoi(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
