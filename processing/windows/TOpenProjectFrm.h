#pragma once
// File > Open Project: one of the folders under Projects.

#include "ProjectDialogParts.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

class TOpenProjectFrm : public QDialog {
    Q_OBJECT
public:
    explicit TOpenProjectFrm(QWidget* Parent = nullptr);

    QTableWidget* op_Recent;
    QPushButton* Button1; // "Open Project": mrOk
    QPushButton* Button2; // "Cancel": mrCancel

public slots:
    void Button1Click();
    void op_RecentDblClickCell(int Row, int Column);
};
