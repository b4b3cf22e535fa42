#pragma once
// SIGTERM, SIGHUP and SIGINT end the session (a logout, a shutdown, a Ctrl+C in the terminal that started the
// program). Left to their default action they would end the program in the middle of whatever it does: a run
// file's row, a project save. While a TSessionSignals lives, each of them becomes its Ended signal on the thread
// that made it, from the event loop, so that the program ends as a close that goes ahead. The handler itself only
// writes the signal's number into a pipe, which is all a signal handler may safely do.
//
// A second such signal, while the first is still being handled, ends the program at once by the signal's
// default action: a close that hangs must not keep a shutdown waiting.

#include <QObject>

class TSessionSignals : public QObject {
    Q_OBJECT
public:
    // The first one installs the handlers; every one that lives when a signal comes tells it (each window of a
    // process that shows both programs' windows ends its own way).
    explicit TSessionSignals(QObject* Parent = nullptr);
    // The last one puts back what handled the signals before.
    ~TSessionSignals() override;
    TSessionSignals(const TSessionSignals&) = delete;
    TSessionSignals& operator=(const TSessionSignals&) = delete;

    // Whether a TSessionSignals handles the signals now (its program ends on them by itself).
    static bool Installed();

signals:
    // Once, for the first of the signals received.
    void Ended(int Signal);

private:
    static void Received();

    bool FEnded = false;
};

// Closes every modal box and dialog open, the top one first, as its Cancel (or its close button) would: whatever
// waits on it goes on as if the user had cancelled.
void CloseModalWindows();
