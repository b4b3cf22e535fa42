// Config.ini read at start-up and written at close, and the port set-up dialog.

#include "TfrmMain.h"

#include "AutoSamplerPort.h"
#include "TCal3300.h"
#include "TComPort.h"
#include "TDialogs.h"

void TfrmMain::LoadAppSettings() {}

void TfrmMain::SaveAppSettings() {}

bool TfrmMain::ShowPortSetup() {
    return false;
}
