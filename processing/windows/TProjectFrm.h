#pragma once
// The start-up dialog: create a new project or reopen one of the folders under Projects.

#include "ProjectDialogParts.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class TProjectFrm : public QDialog {
    Q_OBJECT
public:
    // ProjectsFolder ends with '/'.
    TProjectFrm(const QString& ProjectsFolder, QWidget* Parent = nullptr);

    QLineEdit* p_Name;
    QComboBox* p_Method;
    QPushButton* Button3; // "Create New Project": mrOk
    QTableWidget* p_Recent;
    QPushButton* Button1; // "Reopen Project": mrYes
    TNameRuleLabels Labels;

public slots:
    void Button3Click();
    void Button1Click();
    void p_RecentDblClickCell(int Row, int Column);

private:
    QString FProjectsFolder;
};
