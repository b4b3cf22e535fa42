/*
 * A modal dialog that asks for the name to save a project under. Labels supplies the labels shown
 * above the name field. In Button3Click, Labels' Accept check against the projects folder decides
 * whether Save closes the dialog with mrOk; Cancel closes it with mrCancel.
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
    Name = new QLineEdit(this);
    Name->setObjectName(QStringLiteral("Name"));
    new TNameKeyFilter(Name);
    form->addRow(QStringLiteral("Name:"), Name);
    lay->addLayout(form);
    auto* buttons = new QHBoxLayout();
    Button3 = new QPushButton(QStringLiteral("Save"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    buttons->addWidget(Button3);
    buttons->addWidget(Button1);
    lay->addLayout(buttons);
    connect(Button3, &QPushButton::clicked, this, &TSaveProjectAsFrm::Button3Click);
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TSaveProjectAsFrm::Button3Click() {
    // A refused name does nothing here, so the dialog stays open with the text still in the field.
    if (Labels.Accept(FProjectsFolder, Name->text()))
        done(mrOk);
}
