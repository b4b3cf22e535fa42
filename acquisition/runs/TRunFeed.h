#pragma once
// The values of the run being recorded, each published once: every detector value the run records becomes its
// SIGNAL row first, and then one row, as stored and timed as the run file has it, for everything that shows the
// run (the live charts, the side panel's data grid). Pump pressures likewise become PRESSURE rows. A time is the
// time of day in the run file's ticks (1/10,000 s), and past midnight it goes on counting with the one rule every
// reader of run files applies (TDayUnwrap).

#include "TRunFileReader.h"

#include <QObject>

class TRunDatabase;

class TRunFeed : public QObject {
    Q_OBJECT
public:
    explicit TRunFeed(TRunDatabase& Database, QObject* Parent = nullptr);

    // A sample starts: what showed the run before is emptied.
    void Clear();
    // The recording starts now: times count from this day on, and the charts' window starts at this time.
    void Start();
    // One detector value recorded now. Its SIGNAL row is committed first; a file that cannot take it throws, and
    // nothing is published.
    void AddSignal(float Value);
    // One pump pressure received now during a run: its PRESSURE row when the run file has the table (a file shown
    // from an older version may not), and the point for the pressure chart in any case.
    void AddPressure(int Psi);

signals:
    void Cleared();
    // Start: the time of day the recording starts at, in days.
    void Started(double Start);
    void SignalAdded(const TRunSignalRow& Row);
    void PressureAdded(const TRunPressureRow& Row);

private:
    TRunDatabase& FDatabase;
    TDayUnwrap FSignalDay;
    TDayUnwrap FPressureDay;
    std::int64_t FFirstSignal = -1; // ticks of the run's first row, for the minutes since it
    std::int64_t FFirstPressure = -1;
};
