/*
 * A modal dialog that asks for a new project's name and method. Labels supplies the label widgets
 * shown above the form. In Button3Click, Labels also decides whether the typed name is accepted
 * against the projects folder given at construction. Only an accepted name closes the dialog with
 * mrOk; Cancel closes it with mrCancel.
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
    np_Name = new QLineEdit(this);
    np_Name->setObjectName(QStringLiteral("np_Name"));
    new TNameKeyFilter(np_Name);
    form->addRow(QStringLiteral("Name:"), np_Name);
    np_Method = CreateMethodList(this, QStringLiteral("np_Method"));
    form->addRow(QStringLiteral("Method:"), np_Method);
    lay->addLayout(form);
    auto* buttons = new QHBoxLayout();
    Button3 = new QPushButton(QStringLiteral("Create New Project"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    lay->addLayout(buttons);
    connect(Button3, &QPushButton::clicked, this, &TNewProjectFrm::Button3Click);
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TNewProjectFrm::Button3Click() {
    // A refused name leaves the dialog open for another try. Accept receives the folder and the
    // field's text exactly as typed, untrimmed.
    if (Labels.Accept(FProjectsFolder, np_Name->text()))
        done(mrOk);
}
