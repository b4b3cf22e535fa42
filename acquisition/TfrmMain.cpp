/*
 * Sets up the main window's title and menu bar. File then Exit closes the window, and Help then
 * About opens the about dialog.
 */
#include "TfrmMain.h"

#include "TfrmAbout.h"

#include <QMenuBar>

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quelbo+"));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    // The object names let the actions be found by name.
    exit->setObjectName(QStringLiteral("menuExit"));
    connect(exit, &QAction::triggered, this, &TfrmMain::menuExitClick);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* about = help->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("menuAbout"));
    connect(about, &QAction::triggered, this, &TfrmMain::menuAboutClick);
}

void TfrmMain::menuAboutClick() {
    ShowAboutDialog();
}

void TfrmMain::menuExitClick() {
    close();
}
