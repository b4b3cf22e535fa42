/*
 * Wraps a TDilutor by reference and hands tests references to its private state: the pot indices,
 * the dilution ratio texts and the flags. It also exposes the dilutor's auxiliary port and
 * forwards two internal steps, so a test can set up a state and check it without the dilutor's
 * public calls.
 */
#pragma once
// The dilutor of an autosampler link with its own state and internal steps opened up for the tests.

#include "TDilutor.h"
#include "TSerialLine.h"

class TDilutorProbe {
public:
    // Holds only a reference, so the dilutor must outlive the probe.
    explicit TDilutorProbe(TDilutor& Dilutor) : D(Dilutor) {}

    int& SyringeValue() { return D.SyringeValue; }
    QString& DilutionSampleRatio() { return D.DilutionSampleRatio; }
    QString& DilutionDiluentRatio() { return D.DilutionDiluentRatio; }
    QString& DilutionDiluentExtraVol() { return D.DilutionDiluentExtraVol; }
    bool& DilTubeRangeSet() { return D.DilTubeRangeSet; }
    bool& DilSequenceLoaded() { return D.DilSequenceLoaded; }
    bool& Aborted() { return D.Aborted; }
    int& LastEmptyPot() { return D._lastEmptyPot; }
    int& FirstEmptyPot() { return D._firstEmptyPot; }
    int& LastDiluentPot() { return D._lastDiluentPot; }
    int& FirstDiluentPot() { return D._firstDiluentPot; }
    int& NextDiluentPot() { return D._nextDiluentPot; }
    // The port stays owned by the dilutor; the result is null when no auxiliary port is held.
    TSerialLine* AuxComPort() { return D.FAuxComPort.get(); }

    int SyringeMoveTicks(int Steps, int Speed) const { return D.SyringeMoveTicks(Steps, Speed); }
    bool WaitSyringeIdle(int Ticks) { return D.WaitSyringeIdle(Ticks); }

private:
    TDilutor& D;
};
