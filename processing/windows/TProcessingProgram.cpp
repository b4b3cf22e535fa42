#include "TProcessingProgram.h"

#include "TGuarded.h"

void WireProcessing(TProject& Project, TMain& Main) {
    // A change is reported at the end of an edit, also from a destructor: nothing may be thrown back.
    QObject::connect(&Project, &TProject::Changed, &Main,
                     [&Main](TProjectParts Parts) { Guarded([&] { Main.ProjectChanged(Parts); }); });
}

TProcessingProgram::TProcessingProgram() : Main(Project) {
    WireProcessing(Project, Main);
}
