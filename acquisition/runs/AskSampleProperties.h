#pragma once
// The single-run start: ask for the sample's properties until its run file is created or the user cancels.

#include "TRunDatabase.h"

#include <QString>
#include <functional>

class QWidget;

// The main window's fields that the dialog reads and sets.
struct TSingleRunFields {
    QString& curFilename;
    TRunSample& Sample;
    TRunRepeat& Repeat;
    TMethodProperties& Method; // MthProperties
    QString& sMode;
};

// Opens the Sample Properties dialog (centred on Parent), modal to the whole program but without a nested loop: the
// call returns at once, and a device wait under way below it goes on while the dialog is open. A refused name is
// told in a box, and the dialog opens again as the user left it, until a run file is created or the dialog is
// cancelled; once the dialog is gone, Then gets true in the first case, false in the second (or when an error was
// shown). The fields and the run database must outlive the dialog. LoadAndApplyMethod loads the method file at the
// path given into Fields.Method and Fields.sMode and sends it to the instrument; it runs when another method than the
// current one is chosen. A dialog destroyed with its parent before it was answered calls nothing.
void AskSampleProperties(QWidget* Parent, TRunDatabase& RunDatabase, TSingleRunFields Fields,
                         std::function<void(const QString& Path)> LoadAndApplyMethod,
                         std::function<void(bool Created)> Then);
