/*
 * Builds the modal Settings dialog: three spin boxes, one per limit, laid out in a form above a
 * "Save Changes" button. The caller fills the boxes before exec and reads them only when the
 * result is mrOk.
 */
#include "TConfigFrm.h"

#include "ProjectDialogParts.h"

#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Every box starts at 1, so no limit can be set to zero; Max is the only bound that differs
// between the three.
QSpinBox* Spin(QWidget* Parent, const QString& Name, int Max) {
    auto* s = new QSpinBox(Parent);
    s->setObjectName(Name);
    s->setRange(1, Max);
    return s;
}

} // namespace

TConfigFrm::TConfigFrm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ConfigFrm"));
    setWindowTitle(QStringLiteral("Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    setModal(true);
    auto* form = new QFormLayout(this);
    SpinEdit1 = Spin(this, QStringLiteral("SpinEdit1"), 20);
    SpinEdit2 = Spin(this, QStringLiteral("SpinEdit2"), 100);
    SpinEdit3 = Spin(this, QStringLiteral("SpinEdit3"), 100);
    form->addRow(QStringLiteral("Maximum Species:"), SpinEdit1);
    form->addRow(QStringLiteral("Maximum Samples:"), SpinEdit2);
    form->addRow(QStringLiteral("Maximum Analysis Samples:"), SpinEdit3);
    Button1 = new QPushButton(QStringLiteral("Save Changes"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    form->addRow(Button1);
    // Only this button gives mrOk; the title bar's close button rejects the dialog, and the caller
    // then keeps its old limits.
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrOk); });
}
