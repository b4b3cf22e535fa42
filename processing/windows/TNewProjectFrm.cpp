/*
 * Builds the New Project dialog: the name-rule labels above a name field and a method list, then
 * the accept and cancel buttons. Only the accept button is connected here; it closes the dialog
 * with mrOk once Labels accepts the typed name for the projects folder.
 */
#include "TNewProjectFrm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewProjectFrm::TNewProjectFrm(const QString& ProjectsFolder, QWidget* Parent)
    : QDialog(Parent), Labels(this), FProjectsFolder(ProjectsFolder) {
    setObjectName(QStringLiteral("NewProjectFrm"));
    setWindowTitle(QStringLiteral("New Project"));
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    for (QLabel* l : Labels.Widgets())
        lay->addWidget(l);
    auto* form = new QFormLayout();
    np_Name = CreateNameEdit(this, QStringLiteral("np_Name"));
    form->addRow(QStringLiteral("Name:"), np_Name);
    np_Method = CreateMethodList(this, QStringLiteral("np_Method"));
    form->addRow(QStringLiteral("Method:"), np_Method);
    lay->addLayout(form);
    lay->addLayout(CreateAcceptCancelButtons(this, QStringLiteral("Create New Project"), Button3, Button1));
    connect(Button3, &QPushButton::clicked, this, &TNewProjectFrm::Button3Click);
}

void TNewProjectFrm::Button3Click() {
    // A name that Labels refuses keeps the dialog open.
    if (Labels.Accept(FProjectsFolder, np_Name->text()))
        done(mrOk);
}
