/*
 * Declares the main window class and the two slots its menu actions call.
 */
#pragma once
// Main window of QuelboCalc+.

#include <QMainWindow>

class TMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TMain(QWidget* parent = nullptr);

public slots:
    void About1Click();
    void Exit1Click();
};
