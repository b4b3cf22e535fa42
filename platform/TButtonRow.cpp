#include "TButtonRow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* OkCancelRow(QDialog* Dialog, QPushButton*& Ok, const QString& OkName, QPushButton*& Cancel,
                         const QString& CancelName) {
    Ok = new QPushButton(QStringLiteral("OK"), Dialog);
    Ok->setObjectName(OkName);
    Ok->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), Dialog);
    Cancel->setObjectName(CancelName);
    QObject::connect(Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(Ok);
    row->addWidget(Cancel);
    return row;
}
