// Child process for the crash test: records a run of N signal and pressure rows into a run file under the data
// folder given, reports "<path>\t<N>" on standard output, then waits to be killed.

#include "MyUtils.h"
#include "TRunDatabase.h"

#include <QTime>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: run_file_writer <data folder> <rows>\n");
        return 2;
    }
    DataFolder = QString::fromLocal8Bit(argv[1]);
    const int rows = std::atoi(argv[2]);
    try {
        TRunDatabase db;
        TRunSample sample;
        sample.sID = QStringLiteral("CRASH");
        sample.sName = QStringLiteral("Killed run");
        if (!db.CreateRunFile(QStringLiteral("Crash"), {}, sample, TMethodProperties(), QStringLiteral("Ratio")))
            return 3;
        const QTime start(12, 0);
        for (int i = 0; i < rows; ++i) {
            db.AddSignalPoint(static_cast<float>(i) / 4, start.addMSecs(i * 250));
            db.AddPressurePoint(1000 + i, start.addMSecs(i * 250));
        }
        std::printf("%s\t%d\n", db.FileName().toLocal8Bit().constData(), rows);
        std::fflush(stdout);
        // The file stays open, as during a run, until the parent kills this process.
        for (;;)
            pause();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
