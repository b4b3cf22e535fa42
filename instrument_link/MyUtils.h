#pragma once
// Small routines shared by the device links and the acquisition main window.

#include <QString>

// Program folder (ends with a separator; holds Config.ini) and data root (Data, Methods, Sequences, XLS).
extern QString AppFolder;
extern QString DataFolder;

// Waits Seconds and Milliseconds of program time while the application keeps processing its events, so
// handlers, timers and device notifications may run inside it.
void Delay(quint16 Seconds, quint16 Milliseconds);
