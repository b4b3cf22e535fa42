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

// Shows the Sample Properties dialog (centred on Parent) until a run file is created (True) or the dialog is
// cancelled (False). LoadAndApplyMethod loads the method file at the path given into Fields.Method and
// Fields.sMode and sends it to the instrument; it runs when another method than the current one is chosen.
bool AskSampleProperties(QWidget* Parent, TRunDatabase& RunDatabase, TSingleRunFields Fields,
                         const std::function<void(const QString& Path)>& LoadAndApplyMethod);
