#include "ProgramVersion.h"
#include "TProgramFolder.h"
#include "TfrmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quelbo+"));
    RegisterVersionInfo(QApplication::applicationFilePath(), BuildVersionBlock(ProgramVersionRecord()));
    // Before the window: everything it reads and writes (Config.ini, Data, Methods) lies under these folders.
    SetProgramFolders();
    TfrmMain frmMain;
    frmMain.showMaximized();
    return app.exec();
}
