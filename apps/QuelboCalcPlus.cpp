#include "ProgramVersion.h"
#include "TMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The application's own title; the window keeps its caption as set ("Quelbo Calc+ - Project: ...").
    QApplication::setApplicationName(QStringLiteral("Quelbo Calc +"));
    RegisterVersionInfo(QApplication::applicationFilePath(), BuildVersionBlock(ProgramVersionRecord()));
    TMain Main;
    Main.showMaximized();
    return app.exec();
}
