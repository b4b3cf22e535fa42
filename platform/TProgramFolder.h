#pragma once

#include <QString>

// The program folder, ending with '/': the folder of the executable, or the folder named by QUELBO_HOME
// (tests use it, and so does an install whose program folder is read-only).
QString ProgramFolder();
