#include "TfrmAbout.h"

#include <QApplication>
#include <QMessageBox>

void ShowAboutDialog() {
    QMessageBox::about(QApplication::activeWindow(), QStringLiteral("About"), QApplication::applicationDisplayName());
}
