#pragma once
// A group of radio buttons with one index, as the programs had on Windows: ItemIndex -1 is a real state (no
// choice), which a plain exclusive QButtonGroup cannot return to. Clicked follows a click on an item and every
// change of the index to an item made by the program; clearing the choice raises nothing. The arrow keys choose
// as they move: Left and Up the item before, Right and Down the item after, round the group.

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QWidget {
    Q_OBJECT
public:
    TRadioGroup(const QStringList& Items, int Columns, QWidget* Parent = nullptr);

    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Index);
    int Count() const { return static_cast<int>(FButtons.size()); }
    QRadioButton* Button(int Index) const { return FButtons.at(Index); }

signals:
    void Clicked();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QList<QRadioButton*> FButtons;
    int FItemIndex = -1;
};
