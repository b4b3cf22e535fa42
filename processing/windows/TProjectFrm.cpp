/*
 * Builds the start-up dialog with two halves side by side. One is a New Project group with the
 * name-rule labels, name field, method list and create button; the other is a Current Projects
 * group with the project list and reopen button. The result tells the caller which half was used:
 * mrOk for a new project whose name Labels accepted, and mrYes for the project at the list's
 * current row.
 */
#include "TProjectFrm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TProjectFrm::TProjectFrm(const QString& ProjectsFolder, QWidget* Parent)
    : QDialog(Parent), Labels(this), FProjectsFolder(ProjectsFolder) {
    setObjectName(QStringLiteral("ProjectFrm"));
    setWindowTitle(QStringLiteral("Quelbo Calc+ Project"));
    setModal(true);
    auto* lay = new QHBoxLayout(this);

    auto* grpNew = new QGroupBox(QStringLiteral("New Project"), this);
    auto* newLay = new QVBoxLayout(grpNew);
    for (QLabel* l : Labels.Widgets())
        newLay->addWidget(l);
    auto* form = new QFormLayout();
    p_Name = new QLineEdit(grpNew);
    p_Name->setObjectName(QStringLiteral("p_Name"));
    new TNameKeyFilter(p_Name);
    form->addRow(QStringLiteral("Name:"), p_Name);
    p_Method = CreateMethodList(grpNew, QStringLiteral("p_Method"));
    form->addRow(QStringLiteral("Method:"), p_Method);
    newLay->addLayout(form);
    Button3 = new QPushButton(QStringLiteral("Create New Project"), grpNew);
    Button3->setObjectName(QStringLiteral("Button3"));
    newLay->addWidget(Button3);
    newLay->addStretch();
    lay->addWidget(grpNew);

    lay->addWidget(new QLabel(QStringLiteral("OR"), this));

    auto* grpRecent = new QGroupBox(QStringLiteral("Current Projects"), this);
    auto* recentLay = new QVBoxLayout(grpRecent);
    p_Recent = CreateProjectList(grpRecent, QStringLiteral("p_Recent"));
    recentLay->addWidget(p_Recent);
    Button1 = new QPushButton(QStringLiteral("Reopen Project"), grpRecent);
    Button1->setObjectName(QStringLiteral("Button1"));
    recentLay->addWidget(Button1);
    // Stretch factor 1 gives the list group the width the window gains, while the new-project
    // group keeps its size.
    lay->addWidget(grpRecent, 1);

    connect(Button3, &QPushButton::clicked, this, &TProjectFrm::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TProjectFrm::Button1Click);
    connect(p_Recent, &QTableWidget::cellDoubleClicked, this, &TProjectFrm::p_RecentDblClickCell);
    OpenOnReturn(p_Recent, Button1);
    resize(760, 360);
}

void TProjectFrm::Button3Click() {
    // A name that Labels refuses keeps the dialog open, so the user can correct it.
    if (Labels.Accept(FProjectsFolder, p_Name->text()))
        done(mrOk);
}

void TProjectFrm::Button1Click() {
    // With no project row current the dialog stays open.
    if (p_Recent->currentRow() >= 0)
        done(mrYes);
}

void TProjectFrm::p_RecentDblClickCell(int Row, int Column) {
    // A negative row is not a project and is ignored.
    if (Row < 0)
        return;
    // The row double-clicked is the project taken.
    p_Recent->setCurrentCell(Row, Column);
    done(mrYes);
}
