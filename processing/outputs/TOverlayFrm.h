#pragma once
// The choice of an overlay: entries move between "Available:" and "Overlayed:"; the overlay needs two at least.

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

class TOverlayFrm : public QDialog {
    Q_OBJECT
public:
    explicit TOverlayFrm(QWidget* Parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QListWidget* List1; // not chosen
    QListWidget* List2; // chosen, in the order added
    QPushButton* BtnAdd;
    QPushButton* BtnAddAll;
    QPushButton* BtnRemove;
    QPushButton* BtnRemoveAll;
    QPushButton* BtnOverlay;
    QPushButton* BtnCancel;

    void BtnAddClick();
    void BtnAddAllClick();
    void BtnRemoveClick();
    void BtnRemoveAllClick();
    void BtnOverlayClick();
    // The texts of List2, in order.
    QStringList Chosen() const;

    // Shows the dialog modally and returns its result; tests replace it to choose and answer.
    static std::function<int(TOverlayFrm& Frm)> Execute;
};
