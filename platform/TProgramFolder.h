#pragma once

#include <QString>

// The program folder, ending with '/': the folder of the executable, or the folder named by QUELBO_HOME
// (tests use it, and so does an install whose program folder is read-only).
QString ProgramFolder();

// The program's two folders, each ending with '/'. AppFolder holds Config.ini; DataFolder is the root of Data,
// Methods, Sequences, XLS and Projects. Both programs set them once at start-up (SetProgramFolders); until then
// they are empty, and a path built from them is relative to the current folder.
extern QString AppFolder;
extern QString DataFolder;

// AppFolder := ProgramFolder(); DataFolder := AppFolder.
void SetProgramFolders();
