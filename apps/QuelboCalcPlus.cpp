#include "ProgramVersion.h"
#include "RunFileFormat.h"
#include "TProcessingProgram.h"
#include "TProgramFolder.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The application's own title; the window keeps its caption as set ("Quelbo Calc+ - Project: ...").
    QApplication::setApplicationName(QStringLiteral("Quelbo Calc +"));
    RegisterVersionInfo(QApplication::applicationFilePath(), BuildVersionBlock(ProgramVersionRecord()));
    // The run-file login is read before the project exists: its run database takes it when it is made.
    SetProgramFolders();
    LoadDefaultRunDbLogin(AppFolder);
    TProcessingProgram program;
    program.Main.showMaximized();
    return app.exec();
}
