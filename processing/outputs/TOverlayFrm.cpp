/*
 * A modal picker for an overlay: the four arrow buttons move the selected entries, or all of them,
 * between List1 and List2, and Overlay closes the dialog as accepted only when List2 holds two or
 * more. Cancel closes it as rejected with no check. The caller runs it through Execute and then
 * reads List2's texts, in order, through Chosen. Both lists start empty here; whatever is put into
 * them only moves between them.
 */
#include "TOverlayFrm.h"

#include "TDialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gathers the items first and removes them afterwards, because taking an item out while walking
// the rows would shift the rows still to visit. Only the text crosses over, appended at the end of
// To in From's order. For example, From [A, B, C] with B and C selected leaves From as [A] and
// adds B, then C, to To.
void MoveItems(QListWidget* From, QListWidget* To, bool All) {
    QList<QListWidgetItem*> moving;
    for (int i = 0; i < From->count(); ++i)
        if (All || From->item(i)->isSelected())
            moving << From->item(i);
    for (QListWidgetItem* item : moving)
        To->addItem(item->text());
    for (QListWidgetItem* item : moving)
        delete From->takeItem(From->row(item));
}

} // namespace

// The default blocks in exec until Overlay or Cancel closes the dialog.
std::function<int(TOverlayFrm&)> TOverlayFrm::Execute = [](TOverlayFrm& Frm) { return Frm.exec(); };

TOverlayFrm::TOverlayFrm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("OverlayFrm"));
    setWindowTitle(QStringLiteral("Overlay"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    auto* grid = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Available:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("Overlayed:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List2 = new QListWidget(this);
    List2->setObjectName(QStringLiteral("List2"));
    // Extended selection lets Shift and Ctrl pick several entries, which the single-arrow buttons
    // then move together.
    for (QListWidget* l : {List1, List2})
        l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const auto button = [this](const QString& Name, const QString& Caption) {
        auto* b = new QPushButton(Caption, this);
        b->setObjectName(Name);
        // Without auto-default, Enter presses no button of the dialog just because that button has
        // the focus.
        b->setAutoDefault(false);
        return b;
    };
    BtnAdd = button(QStringLiteral("BtnAdd"), QStringLiteral(">"));
    BtnAddAll = button(QStringLiteral("BtnAddAll"), QStringLiteral(">>"));
    BtnRemove = button(QStringLiteral("BtnRemove"), QStringLiteral("<"));
    BtnRemoveAll = button(QStringLiteral("BtnRemoveAll"), QStringLiteral("<<"));
    BtnOverlay = button(QStringLiteral("BtnOverlay"), QStringLiteral("Overlay Chromatograms"));
    BtnCancel = button(QStringLiteral("BtnCancel"), QStringLiteral("Cancel"));
    auto* middle = new QVBoxLayout();
    middle->addStretch();
    for (QPushButton* b : {BtnAdd, BtnAddAll, BtnRemove, BtnRemoveAll})
        middle->addWidget(b);
    middle->addStretch();
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Label2, 0, 2);
    grid->addWidget(List1, 1, 0);
    grid->addLayout(middle, 1, 1);
    grid->addWidget(List2, 1, 2);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(BtnOverlay);
    buttons->addWidget(BtnCancel);
    // Overlay and Cancel share the bottom row across all three grid columns, pushed to the right
    // by the stretch.
    grid->addLayout(buttons, 2, 0, 1, 3);
    connect(BtnAdd, &QPushButton::clicked, this, &TOverlayFrm::BtnAddClick);
    connect(BtnAddAll, &QPushButton::clicked, this, &TOverlayFrm::BtnAddAllClick);
    connect(BtnRemove, &QPushButton::clicked, this, &TOverlayFrm::BtnRemoveClick);
    connect(BtnRemoveAll, &QPushButton::clicked, this, &TOverlayFrm::BtnRemoveAllClick);
    connect(BtnOverlay, &QPushButton::clicked, this, &TOverlayFrm::BtnOverlayClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TOverlayFrm::BtnAddClick() {
    MoveItems(List1, List2, false);
}

void TOverlayFrm::BtnAddAllClick() {
    MoveItems(List1, List2, true);
}

void TOverlayFrm::BtnRemoveClick() {
    MoveItems(List2, List1, false);
}

void TOverlayFrm::BtnRemoveAllClick() {
    MoveItems(List2, List1, true);
}

void TOverlayFrm::BtnOverlayClick() {
    if (List2->count() < 2) {
        // The dialog stays open for the user to choose more.
        MessageDlg(QStringLiteral("You need atleast 2 chromatograms selected to be overlayed."), mtError, mbOK);
        return;
    }
    // Accepting closes the dialog, so exec, and with it the default Execute, returns
    // QDialog::Accepted.
    accept();
}

// Reads List2 from top to bottom: entries added C first and then A come back as [C, A].
QStringList TOverlayFrm::Chosen() const {
    QStringList texts;
    for (int i = 0; i < List2->count(); ++i)
        texts << List2->item(i)->text();
    return texts;
}
