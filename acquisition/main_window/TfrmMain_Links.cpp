// What the device links report to the main window.

#include "TfrmMain.h"

#include "TComPort.h"

// The detector's values and every link's outcome reports belong to the run controller, which runs a run from
// them; it lights the data light, shows the value and handles a lost link.
void TfrmMain::DetectorDataHandler(QObject* CP, const QString& Packet, float Signal) {
    Run->Guarded([&] { Run->DetectorDataHandler(CP, Packet, Signal); });
}

void TfrmMain::LinkActionHandler(QObject* Sender, TIActions IAction, bool Success) {
    Run->Guarded([&] { Run->LinkActionHandler(Sender, IAction, Success); });
}
