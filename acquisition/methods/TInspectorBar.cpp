#include "TInspectorBar.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TInspectorBar::TInspectorBar(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("InspectorBar1"));
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Method Properties"), QString()});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
}

void TInspectorBar::SetItems(const QList<TInspectorItem>* Items) {
    FItems = Items;
    Build();
}

QWidget* TInspectorBar::Editor(int Item) const {
    return cellWidget(Item, 1);
}

void TInspectorBar::Build() {
    clearContents();
    setRowCount(FItems ? static_cast<int>(FItems->size()) : 0);
    if (!FItems)
        return;
    for (int i = 0; i < FItems->size(); ++i) {
        const TInspectorItem& item = (*FItems)[i];
        auto* caption = new QTableWidgetItem(item.Caption);
        caption->setFlags(Qt::ItemIsEnabled);
        setItem(i, 0, caption);
        QWidget* editor = nullptr;
        switch (item.Editor) {
        case ieList: {
            auto* combo = new QComboBox(this);
            combo->addItems(item.Values);
            connect(combo, &QComboBox::activated, this, [this, i](int Index) { emit EditComboChange(i, Index); });
            editor = combo;
            break;
        }
        case ieButton: {
            auto* button = new QPushButton(this);
            connect(button, &QPushButton::clicked, this, [this, i] { emit ButtonClick(i); });
            editor = button;
            break;
        }
        case ieReadOnly:
            editor = new QLabel(this);
            if (i == irPumpPressure)
                editor->setStyleSheet(QStringLiteral("color: maroon"));
            break;
        default: {
            auto* edit = new QLineEdit(this);
            connect(edit, &QLineEdit::editingFinished, this, [this, i, edit] {
                if (edit->isModified()) {
                    edit->setModified(false);
                    emit EditText(i, edit->text());
                }
                Refresh(i);
            });
            editor = edit;
            break;
        }
        }
        editor->setObjectName(QStringLiteral("InspectorItem%1").arg(i));
        setCellWidget(i, 1, editor);
    }
    Refresh(-1);
}

void TInspectorBar::Refresh(int Item) {
    if (!FItems)
        return;
    const int from = Item < 0 ? 0 : Item;
    const int to = Item < 0 ? static_cast<int>(FItems->size()) - 1 : Item;
    for (int i = from; i <= to && i < FItems->size() && i < rowCount(); ++i) {
        const TInspectorItem& item = (*FItems)[i];
        setRowHidden(i, !item.Visible);
        QWidget* editor = cellWidget(i, 1);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const QSignalBlocker block(combo);
            // A file may spell a choice in another case ("reference"); an empty row shows no choice.
            int index = -1;
            for (int v = 0; v < item.Values.size() && index < 0; ++v)
                if (item.Values[v].compare(item.Text, Qt::CaseInsensitive) == 0)
                    index = v;
            combo->setCurrentIndex(index);
            combo->setEnabled(!item.ReadOnly);
        } else if (auto* button = qobject_cast<QPushButton*>(editor)) {
            button->setText(item.Text);
            button->setEnabled(!item.ReadOnly);
        } else if (auto* label = qobject_cast<QLabel*>(editor)) {
            label->setText(item.Text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            const QSignalBlocker block(edit);
            if (!edit->hasFocus() || !edit->isModified())
                edit->setText(item.Text);
            edit->setReadOnly(item.ReadOnly);
        }
    }
}
