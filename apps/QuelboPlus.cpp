#include "ProgramVersion.h"
#include "RunFileFormat.h"
#include "TProgramFolder.h"
#include "TfrmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The name captions boxes that give none. No display name: Qt would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("Quelbo+"));
    RegisterVersionInfo(QApplication::applicationFilePath(), BuildVersionBlock(ProgramVersionRecord()));
    // The run-file login is read before the window exists: the window's run database takes it when it is made.
    SetProgramFolders();
    LoadDefaultRunDbLogin(AppFolder);
    // The window lives on the stack: it and its links are destroyed only after the message loop has ended,
    // never from inside a device wait.
    TfrmMain frmMain(QApplication::arguments().mid(1));
    frmMain.showMaximized();
    return app.exec();
}
