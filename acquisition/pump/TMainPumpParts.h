#pragma once
// What the main window holds of the method inspector, the pump control, the gradient table and the thermogram,
// and how they are wired to its controls, links and log window (TfrmMain_Pump.cpp).

#include "TMethodInspector.h"
#include "TPumpControl.h"

#include <QObject>

class TInspectorBar;
class TThermogramControl;
class TfrmMain;

class TMainPumpParts : public QObject {
public:
    explicit TMainPumpParts(TfrmMain& Main);

    TMethodInspector Inspector;
    TInspectorBar* Bar = nullptr;
    TPumpControl Pump;
    TThermogramControl* Thermogram = nullptr;
};
