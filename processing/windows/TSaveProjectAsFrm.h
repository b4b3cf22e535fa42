#pragma once
// File > Save Project As: the new project name.

#include "ProjectDialogParts.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TSaveProjectAsFrm : public QDialog {
    Q_OBJECT
public:
    TSaveProjectAsFrm(const QString& ProjectsFolder, QWidget* Parent = nullptr);

    TNameRuleLabels Labels;
    QLineEdit* Name;
    QPushButton* Button3; // "Save": mrOk
    QPushButton* Button1; // "Cancel": mrCancel

public slots:
    void Button3Click();

private:
    QString FProjectsFolder;
};
