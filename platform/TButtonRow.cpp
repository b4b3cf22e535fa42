/*
 * Builds a dialog's right-aligned OK and Cancel row and lays the dialog out as its fields over
 * that row.
 */
#include "TButtonRow.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

QHBoxLayout* OkCancelRow(QDialog* Dialog, QPushButton*& Ok, const QString& OkName, QPushButton*& Cancel,
                         const QString& CancelName) {
    Ok = new QPushButton(QStringLiteral("OK"), Dialog);
    Ok->setObjectName(OkName);
    Ok->setDefault(true);
    Cancel = new QPushButton(QStringLiteral("Cancel"), Dialog);
    Cancel->setObjectName(CancelName);
    // Only Cancel is connected; nothing accepts the dialog until the caller connects OK.
    QObject::connect(Cancel, &QPushButton::clicked, Dialog, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(Ok);
    row->addWidget(Cancel);
    return row;
}

void FieldsAboveButtons(QDialog* Dialog, QLayout* Fields, QLayout* Buttons) {
    // Installed on Dialog, which then owns this layout and the two added to it.
    auto* layout = new QVBoxLayout(Dialog);
    layout->addLayout(Fields);
    layout->addLayout(Buttons);
    // The dialog is held at the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
