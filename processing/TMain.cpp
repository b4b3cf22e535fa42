/*
 * Builds a plain main window with a File menu, whose Exit closes the window, and a Help menu,
 * whose About calls ShowAboutDialog. Each action gets an object name so it can be found by name.
 */
#include "TMain.h"

#include "TfrmAbout.h"

#include <QMenuBar>

TMain::TMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Quelbo Calc+"));

    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    QAction* exit = file->addAction(QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Exit1"));
    connect(exit, &QAction::triggered, this, &TMain::Exit1Click);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    QAction* about = help->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("About1"));
    connect(about, &QAction::triggered, this, &TMain::About1Click);
}

void TMain::About1Click() {
    ShowAboutDialog();
}

void TMain::Exit1Click() {
    // close() goes through the window's normal close handling and does not end the program
    // directly.
    close();
}
