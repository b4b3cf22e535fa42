/*
 * Main window class with slots for the File Exit and Help About menu items.
 */
#pragma once
// Main window of Quelbo+.

#include <QMainWindow>

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget* parent = nullptr);

public slots:
    void menuAboutClick();
    void menuExitClick();
};
