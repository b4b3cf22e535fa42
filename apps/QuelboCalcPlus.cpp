#include "ProgramVersion.h"
#include "TMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quelbo Calc+"));
    RegisterVersionInfo(QApplication::applicationFilePath(), BuildVersionBlock(ProgramVersionRecord()));
    TMain Main;
    Main.showMaximized();
    return app.exec();
}
