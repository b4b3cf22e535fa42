#pragma once
// The progress window of long tasks: each user starts it with its caption, advances the bar a step at a time and
// stops when ModalResult has become mrCancel.

#include <QDialog>

class QProgressBar;
class QPushButton;

class TProgressFrm : public QDialog {
    Q_OBJECT
public:
    explicit TProgressFrm(QWidget* Parent = nullptr);

    int ModalResult() const { return FModalResult; }
    // Shows the window and lets it paint before the task takes the event loop from it. While shown it keeps
    // input from the other windows, since the task handles events between its steps; Cancel has the focus, so
    // that Space presses it.
    void Start(const QString& Caption);
    // Advances the bar by Percent and handles what came meanwhile: the bar repaints and a click on Cancel is
    // seen when the task next reads ModalResult.
    void Step(int Percent);
    // Sets the bar to the share of Total steps done and handles what came meanwhile, as Step does.
    void SetDone(int Done, int Total);

    QProgressBar* ProgressBar;
    QPushButton* Button1; // "Cancel"

private:
    int FModalResult = 0;
};
