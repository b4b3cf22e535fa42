#include "TInspectorBar.h"

#include "TUserLocale.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

namespace {

// The editor of a number row: its range and its decimals. A number outside the range may be typed and is brought
// to the nearer end when the edit ends, as the row's handler corrects it; more decimals than the row keeps cannot
// be typed, so what the row shows is what the method takes. A decimal row shows its number as the method file
// and the rows' texts write it, in general format with three significant digits ("35", "1.5"), not with its
// decimals filled up with zeros.
class TNumberEdit : public QDoubleSpinBox {
public:
    TNumberEdit(const TInspectorItem& Item, QWidget* Parent) : QDoubleSpinBox(Parent) {
        setLocale(UserLocale());
        setDecimals(Item.Decimals);
        setRange(Item.Min, Item.Max);
        setButtonSymbols(QAbstractSpinBox::NoButtons);
        setKeyboardTracking(false);
        // Only the user's typing counts as an edit, also when it ends at the value the row had.
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Edited = true; });
    }

    bool Edited = false;

    // A number stepped with the arrow keys, Page Up and Down or the wheel is the user's, as a typed one is. A
    // step the editor takes without the focus (a wheel turned over it) has no end of edit to wait for.
    void stepBy(int Steps) override {
        QDoubleSpinBox::stepBy(Steps);
        Edited = true;
        if (!hasFocus())
            emit editingFinished();
    }

    QValidator::State validate(QString& Input, int& Pos) const override {
        const QValidator::State state = QDoubleSpinBox::validate(Input, Pos);
        if (state != QValidator::Invalid)
            return state;
        double value = 0;
        return Number(Input, value) ? QValidator::Intermediate : QValidator::Invalid;
    }

    QString textFromValue(double Value) const override {
        if (decimals() == 0)
            return locale().toString(static_cast<qlonglong>(std::llround(Value)));
        return FloatToStrGeneral(Value, 3, 1, locale());
    }

    void fixup(QString& Input) const override {
        double value = 0;
        if (Number(Input, value))
            Input = textFromValue(std::clamp(value, minimum(), maximum()));
    }

private:
    // A number in the editor's locale with no more decimals than it keeps.
    bool Number(const QString& Text, double& Value) const {
        const QString t = Text.trimmed();
        const qsizetype point = t.indexOf(locale().decimalPoint());
        if (point >= 0 && t.size() - point - locale().decimalPoint().size() > decimals())
            return false;
        bool ok = false;
        Value = locale().toDouble(t, &ok);
        return ok;
    }
};

} // namespace

TInspectorBar::TInspectorBar(QWidget* parent) : QTableWidget(parent) {
    setObjectName(QStringLiteral("InspectorBar1"));
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Method Properties"), QString()});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Tab goes from a row's editor to the next control of the window, through the rows' editors in turn and on
    // out of the inspector. The table itself, which shows nothing focused, is not a stop of its own.
    setTabKeyNavigation(false);
    setFocusPolicy(Qt::ClickFocus);
}

bool TInspectorBar::eventFilter(QObject* Watched, QEvent* Event) {
    // An editor reached by Tab may lie below the rows in sight.
    if (Event->type() == QEvent::FocusIn)
        for (int i = 0; i < rowCount(); ++i)
            if (cellWidget(i, 1) == Watched) {
                scrollTo(model()->index(i, 1));
                break;
            }
    return QTableWidget::eventFilter(Watched, Event);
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
            auto* edit = new TNumberEdit(item, this);
            connect(edit, &QAbstractSpinBox::editingFinished, this, [this, i, edit] {
                if (edit->Edited) {
                    edit->Edited = false;
                    emit EditText(i, edit->cleanText());
                }
                Refresh(i);
            });
            editor = edit;
            break;
        }
        }
        editor->setObjectName(QStringLiteral("InspectorItem%1").arg(i));
        editor->installEventFilter(this);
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
        } else if (auto* edit = dynamic_cast<TNumberEdit*>(editor)) {
            const QSignalBlocker block(edit);
            if (!edit->hasFocus() || !edit->Edited) {
                bool ok = false;
                const double value = UserLocale().toDouble(item.Text.trimmed(), &ok);
                // A row without a number (a cleared row of the method editor) shows nothing.
                if (ok)
                    edit->setValue(value);
                else
                    edit->clear();
                edit->Edited = false;
            }
            edit->setReadOnly(item.ReadOnly);
        }
    }
}
