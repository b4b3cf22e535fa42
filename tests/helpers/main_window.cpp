// Child process for the start-up tests: Quelbo+'s main window with the command line given, run until its message
// loop ends. Exit code 0 when the loop ended by itself.

#include "TfrmMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TfrmMain window(QApplication::arguments().mid(1));
    window.show();
    return app.exec();
}
