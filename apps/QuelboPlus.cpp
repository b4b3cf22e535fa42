#include "TfrmMain.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Quelbo+"));
    TfrmMain frmMain;
    frmMain.showMaximized();
    return app.exec();
}
