#include "TRadioGroup.h"

#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QStringList& Items, int Columns, QWidget* Parent) : QWidget(Parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < Items.size(); ++i) {
        auto* button = new QRadioButton(Items[i], this);
        // Exclusion is kept here, so that no button at all may be checked.
        button->setAutoExclusive(false);
        layout->addWidget(button, i / std::max(1, Columns), i % std::max(1, Columns));
        connect(button, &QRadioButton::clicked, this, [this, i] {
            SetItemIndex(-1);
            SetItemIndex(i);
        });
        FButtons << button;
    }
}

void TRadioGroup::SetItemIndex(int Index) {
    if (Index < -1 || Index >= Count())
        Index = -1;
    for (int i = 0; i < Count(); ++i)
        FButtons[i]->setChecked(i == Index);
    if (Index == FItemIndex)
        return;
    FItemIndex = Index;
    if (Index >= 0)
        emit Clicked();
}
