/*
 * Lays the radio buttons out in a grid and keeps their exclusion and the index in SetItemIndex. An
 * event filter on each button moves the choice with the arrow keys. A click first clears and then
 * sets the index, so clicking the checked item checks it again and raises Clicked once more.
 */
#include "TRadioGroup.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QStringList& Items, int Columns, QWidget* Parent) : QWidget(Parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < Items.size(); ++i) {
        auto* button = new QRadioButton(Items[i], this);
        // Exclusion is kept here, so that no button at all may be checked.
        button->setAutoExclusive(false);
        // Items fill row by row, and Columns below 1 counts as 1; e.g. 5 items in 2 columns give
        // rows (0,1), (2,3), (4).
        layout->addWidget(button, i / std::max(1, Columns), i % std::max(1, Columns));
        connect(button, &QRadioButton::clicked, this, [this, i] {
            SetItemIndex(-1);
            SetItemIndex(i);
        });
        // The buttons are not exclusive among themselves, so they would only pass the focus on with the arrows.
        button->installEventFilter(this);
        FButtons << button;
    }
}

bool TRadioGroup::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(Watched, Event);
    const auto* key = static_cast<QKeyEvent*>(Event);
    const int from = FButtons.indexOf(static_cast<QRadioButton*>(Watched));
    // Only a button of this group with no modifier beyond the keypad flag is handled, so keypad
    // arrows still move.
    if (from < 0 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return QWidget::eventFilter(Watched, Event);
    int step = 0;
    if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Up)
        step = -1;
    else if (key->key() == Qt::Key_Right || key->key() == Qt::Key_Down)
        step = 1;
    if (step == 0)
        return QWidget::eventFilter(Watched, Event);
    for (int i = 1; i < Count(); ++i) {
        // Tries each other button in turn, wrapping round and skipping disabled ones; the double
        // modulo keeps a negative sum in range, e.g. from 0 with step -1 in 4 buttons ((-1) % 4 +
        // 4) % 4 = 3.
        QRadioButton* next = FButtons[((from + step * i) % Count() + Count()) % Count()];
        if (!next->isEnabled())
            continue;
        next->setFocus(step < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        // click() runs the clicked handler, so the index is set and Clicked raised.
        next->click();
        break;
    }
    // The arrow is consumed even when no other button is enabled.
    return true;
}

void TRadioGroup::SetItemIndex(int Index) {
    // Any index out of range clears the choice.
    if (Index < -1 || Index >= Count())
        Index = -1;
    // Buttons are checked before the equality test, so a button a click unchecked is checked again
    // even when the index stays the same.
    for (int i = 0; i < Count(); ++i)
        FButtons[i]->setChecked(i == Index);
    if (Index == FItemIndex)
        return;
    FItemIndex = Index;
    if (Index >= 0)
        emit Clicked();
}
