#pragma once
// The main of the benchmarks that need Qt: Google Benchmark's own steps inside a Qt application of the given kind,
// widgets on the offscreen platform unless the caller chose one.

#include <QByteArray>
#include <QtGlobal>
#include <benchmark/benchmark.h>

template <class TApplication> int RunBenchmarksIn(int& argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
