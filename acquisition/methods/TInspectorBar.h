#pragma once
// The property inspector widget: one panel, one row per item with its caption and its editor (a list, a number
// edit with the row's range and decimals, a button or plain text). It shows the items it is given and reports
// what the user did; the handlers of the items decide what a row ends up showing.

#include "TMethodInspector.h"

#include <QTableWidget>

class TInspectorBar : public QTableWidget {
    Q_OBJECT
public:
    explicit TInspectorBar(QWidget* parent = nullptr);

    // Builds the rows for Items; the list must outlive the widget or be given again.
    void SetItems(const QList<TInspectorItem>* Items);
    // Shows a row anew (all of them for -1).
    void Refresh(int Item);
    // The editor widget of a row (tests drive it).
    QWidget* Editor(int Item) const;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

signals:
    void EditComboChange(int Item, int Index);
    // An edit ended with Text; the receiver corrects the item, and the row shows the item's text after.
    void EditText(int Item, const QString& Text);
    void ButtonClick(int Item);

private:
    void Build();
    const QList<TInspectorItem>* FItems = nullptr;
};
