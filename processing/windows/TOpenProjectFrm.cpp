/*
 * Builds the Open Project dialog around one project list. Open Project and a double-click on a row
 * close it with mrOk, and the list's current row is then the project taken; Cancel closes it with
 * mrCancel.
 */
#include "TOpenProjectFrm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TOpenProjectFrm::TOpenProjectFrm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("OpenProjectFrm"));
    setWindowTitle(QStringLiteral("Open Project"));
    // Kept above other windows while it is open.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    op_Recent = CreateProjectList(this, QStringLiteral("op_Recent"));
    lay->addWidget(op_Recent);
    auto* buttons = new QHBoxLayout();
    Button1 = new QPushButton(QStringLiteral("Open Project"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    lay->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &TOpenProjectFrm::Button1Click);
    connect(Button2, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(op_Recent, &QTableWidget::cellDoubleClicked, this, &TOpenProjectFrm::op_RecentDblClickCell);
    OpenOnReturn(op_Recent, Button1);
    resize(480, 360);
}

void TOpenProjectFrm::Button1Click() {
    // Without a current row there is no project to open, so the click does nothing.
    if (op_Recent->currentRow() >= 0)
        done(mrOk);
}

void TOpenProjectFrm::op_RecentDblClickCell(int Row, int Column) {
    // A double-click on no row gives a negative row and is ignored.
    if (Row < 0)
        return;
    // The row double-clicked is the project taken.
    op_Recent->setCurrentCell(Row, Column);
    done(mrOk);
}
