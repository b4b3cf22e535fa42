#pragma once
// What Quelbo+ decides at start-up and at close without a window: the command line, whether
// a close may go ahead, and what the instruments are told before the program ends. The main window calls these;
// tests drive them directly.

#include <QString>
#include <QStringList>

class TComPort;

struct TCommandLine {
    bool Exit = false;  // "exit": end right after start-up
    int Beeps = 0;      // one per "open"
    QString FileToOpen; // the last absolute path; shown as a run file once the window is on screen
};

// Arguments after the program's own name. Each is compared in lower case; a path is kept as given.
TCommandLine ParseCommandLine(const QStringList& Arguments);

enum TCloseDecision {
    cdClose,          // quieten the instruments and close
    cdRefuse,         // a recording runs: warn and stay open
    cdAlreadyClosing, // a close is being handled already: ignore this request
    cdWait            // a stop or a write to the instruments is under way: close once it has ended
};

// MustWait: what is under way must reach the instruments whole before the program may end (a stop's abort of
// the temperature programme, a write between the controller's keypad lock and unlock).
TCloseDecision DecideClose(bool Stopped, bool Closing, bool MustWait = false);

// The warning shown when closing is refused.
extern const char* const InstrumentInUseText;

// Before the program ends: the detector is reset when its link is open, then a running pump is stopped ("S" on
// a gradient pump, "ST" on an isocratic one) when the pump is in use and its link open. Results are not
// checked: a device that does not answer does not keep the program from closing. Either link may be null.
void QuietenInstruments(TComPort* Detector, TComPort* Pump, bool PumpInUse);
