#pragma once
// The objects of QuelboCalc+ and who listens to whom, in one place: the project (the model, with its
// evaluation), the main window that shows it and the outputs it drives. The program makes one; every test that
// crosses these pieces makes one too, so that nothing is wired differently there.

#include "TMain.h"
#include "TProject.h"

// Connects the project's reports of change to the window that shows them.
void WireProcessing(TProject& Project, TMain& Main);

class TProcessingProgram {
public:
    TProcessingProgram();
    TProcessingProgram(const TProcessingProgram&) = delete;
    TProcessingProgram& operator=(const TProcessingProgram&) = delete;

    TProject Project; // made first: the window is built from it and shows it
    TMain Main;
};
