#pragma once
// Drawing that follows a stream of values: whatever asks for it, the drawing runs once in the next pass of the
// event loop, and no sooner than a frame after its last run. No eye follows a display faster than a screen
// shows it, so values that come closer together are shown together, and a burst costs one drawing, not one
// per value.

#include <QElapsedTimer>
#include <QObject>
#include <functional>

class QTimer;

class TFrameTimer : public QObject {
    Q_OBJECT
public:
    static constexpr int FrameMs = 16;

    // IntervalMs: the least time between two drawings; a display read rather than watched may take longer.
    TFrameTimer(std::function<void()> Draw, QObject* Parent, int IntervalMs = FrameMs);

    // Asks for the drawing; asking again before it ran changes nothing.
    void Request();
    bool Pending() const;
    // Runs a drawing that was asked for and has not run yet, now, as the timer would have after a pause: for one
    // who cannot wait for the timer (a benchmark pacing values as an instrument does).
    void Flush();

private:
    void Run();

    std::function<void()> FDraw;
    QTimer* FTimer;
    int FIntervalMs;
    QElapsedTimer FSinceRun;
};
