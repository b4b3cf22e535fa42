/*
 * Builds the Save Project As dialog: the name-rule labels, a name field, and Save and Cancel
 * buttons. Save closes the dialog with mrOk only once Labels accepts the name for the projects
 * folder; otherwise the dialog stays open.
 */
#include "TSaveProjectAsFrm.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TSaveProjectAsFrm::TSaveProjectAsFrm(const QString& ProjectsFolder, QWidget* Parent)
    : QDialog(Parent), Labels(this), FProjectsFolder(ProjectsFolder) {
    setObjectName(QStringLiteral("SaveProjectAsFrm"));
    setWindowTitle(QStringLiteral("Save Project As"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    for (QLabel* l : Labels.Widgets())
        lay->addWidget(l);
    auto* form = new QFormLayout();
    Name = CreateNameEdit(this, QStringLiteral("Name"));
    form->addRow(QStringLiteral("Name:"), Name);
    lay->addLayout(form);
    // Button3 and Button1 are filled in by the helper, and only Button3 is connected here.
    lay->addLayout(CreateAcceptCancelButtons(this, QStringLiteral("Save"), Button3, Button1));
    connect(Button3, &QPushButton::clicked, this, &TSaveProjectAsFrm::Button3Click);
}

void TSaveProjectAsFrm::Button3Click() {
    if (Labels.Accept(FProjectsFolder, Name->text()))
        done(mrOk);
}
