#pragma once
// Small routines shared by the device links and the acquisition main window.

#include <QString>
#include <QtGlobal>

// Program folder (ends with a separator; holds Config.ini) and data root (Data, Methods, Sequences, XLS).
extern QString AppFolder;
extern QString DataFolder;

// Waits Seconds and Milliseconds of program time (Timing::ScaledMs) on a monotonic clock while the program
// keeps handling its events, so any handler may run inside the wait.
void Delay(quint16 Seconds, quint16 Milliseconds);
