#pragma once
// File > New Project: the name and method of a new project.

#include "ProjectDialogParts.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TNewProjectFrm : public QDialog {
    Q_OBJECT
public:
    TNewProjectFrm(const QString& ProjectsFolder, QWidget* Parent = nullptr);

    TNameRuleLabels Labels;
    QLineEdit* np_Name;
    QComboBox* np_Method;
    QPushButton* Button3; // "Create New Project": mrOk
    QPushButton* Button1; // "Cancel": mrCancel

public slots:
    void Button3Click();

private:
    QString FProjectsFolder;
};
