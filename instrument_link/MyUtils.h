#pragma once
// Small routines shared by the device links and the acquisition main window.

#include <QString>

// Program folder (ends with a separator; holds Config.ini) and data root (Data, Methods, Sequences, XLS).
extern QString AppFolder;
extern QString DataFolder;
