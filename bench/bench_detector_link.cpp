// Detector data lines through the real link from a pseudo-terminal, written as fast as the simulator can: how
// many lines a second the link decodes, and how many it loses. The detector itself sends 26.7 lines a second.

#include "BenchMain.h"
#include "TComPort.h"
#include "TEventWait.h"
#include "TSimulator.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

void BM_DetectorLinesThroughLink(benchmark::State& State) {
    const auto lines = static_cast<qsizetype>(State.range(0));
    TSimulator sim;
    TComPort link;
    qint64 decoded = 0;
    link.SetOnTriggerComData([&](QObject*, const QString&, float) { ++decoded; });
    link.SetDeviceName(sim.DevicePath());
    link.SetOpen(true);
    const QList<QByteArray> stream(lines, QByteArray("1234,B40"));

    qint64 sent = 0;
    qint64 received = 0;
    for (auto _ : State) {
        decoded = 0;
        sim.StartStream(stream, 0, false);
        // Everything written and read, or no progress for a while: what has not come by then is lost.
        qint64 last = -1;
        while (decoded < lines) {
            last = decoded;
            WaitUntil([&] { return decoded != last; }, 500);
            if (decoded == last && !sim.Streaming() && sim.Pending() == 0)
                break;
        }
        sent += lines;
        received += decoded;
    }
    State.counters["lines_per_s"] = benchmark::Counter(static_cast<double>(received), benchmark::Counter::kIsRate);
    State.counters["lines_lost"] = static_cast<double>(sent - received);
    State.counters["bytes_dropped"] = static_cast<double>(link.DroppedBytes());
}

BENCHMARK(BM_DetectorLinesThroughLink)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    return RunBenchmarksIn<QCoreApplication>(argc, argv);
}
