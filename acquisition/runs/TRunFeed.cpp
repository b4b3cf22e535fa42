/*
 * Records each detector value and pump pressure through the run database, then emits it as a row
 * timed by time of day and by minutes since that series' first row. Start resets both midnight
 * unwrappers and both first-row marks, so each run's two series count from their own first rows.
 */
#include "TRunFeed.h"

#include "TRunDatabase.h"

#include <QTime>

namespace {

std::uint32_t TicksOf(const QTime& Time) {
    // Milliseconds since midnight times ticks per millisecond; at 10,000 ticks a second, 01:00:00
    // gives 3,600,000 × 10 = 36,000,000 ticks.
    return static_cast<std::uint32_t>(Time.msecsSinceStartOfDay()) *
           static_cast<std::uint32_t>(FbTicksPerSecond / 1000);
}

} // namespace

TRunFeed::TRunFeed(TRunDatabase& Database, QObject* Parent) : QObject(Parent), FDatabase(Database) {
    setObjectName(QStringLiteral("RunFeed"));
}

void TRunFeed::Clear() {
    emit Cleared();
}

void TRunFeed::Start() {
    FSignalDay = {};
    FPressureDay = {};
    FFirstSignal = -1;
    FFirstPressure = -1;
    emit Started(static_cast<double>(TicksOf(QTime::currentTime())) / FbTicksPerDay);
}

void TRunFeed::AddSignal(float Value) {
    const QTime now = QTime::currentTime();
    TRunSignalRow row;
    // The value as the file keeps it, so every view shows what was stored.
    row.Value = static_cast<double>(FDatabase.AddSignalPoint(Value, now)) / 100;
    row.TimeOfDay = TicksOf(now);
    // The unwrapped ticks keep rising past midnight, where TimeOfDay starts again from zero.
    row.Ticks = FSignalDay(row.TimeOfDay);
    if (FFirstSignal < 0)
        FFirstSignal = row.Ticks;
    row.Minutes = TicksToMinutes(row.Ticks, FFirstSignal);
    emit SignalAdded(row);
}

void TRunFeed::AddPressure(int Psi) {
    const QTime now = QTime::currentTime();
    FDatabase.AddPressurePoint(Psi, now);
    TRunPressureRow row;
    row.Psi = Psi;
    row.TimeOfDay = TicksOf(now);
    row.Ticks = FPressureDay(row.TimeOfDay);
    if (FFirstPressure < 0)
        FFirstPressure = row.Ticks;
    row.Minutes = TicksToMinutes(row.Ticks, FFirstPressure);
    emit PressureAdded(row);
}
