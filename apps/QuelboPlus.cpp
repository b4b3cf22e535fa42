#include "ProgramVersion.h"
#include "TfrmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quelbo+"));
    RegisterVersionInfo(QApplication::applicationFilePath(), BuildVersionBlock(ProgramVersionRecord()));
    TfrmMain frmMain;
    frmMain.showMaximized();
    return app.exec();
}
