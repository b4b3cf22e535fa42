#pragma once
// The progress window of long tasks: each user sets its caption, shows it without waiting, advances the bar and
// stops when ModalResult has become mrCancel.

#include <QDialog>

class QProgressBar;
class QPushButton;

class TProgressFrm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressFrm(QWidget* Parent = nullptr);

    int ModalResult() const { return FModalResult; }

    QProgressBar* ProgressBar;
    QPushButton* Button1; // "Cancel"

private:
    int FModalResult = 0;
};
