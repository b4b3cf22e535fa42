#pragma once
// The log window (View > Pump Log): pump exchanges, controller events and link failures, one line each. It is
// created once at start-up, hidden, and closing it only hides it again.

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TfrmLog : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLog(QWidget* parent = nullptr);

    void AddLine(const QString& Line);
    QStringList Lines() const;
    // The pump link's counts of commands sent and replies received.
    void SetCounts(int TX, int RX);
    // The window it is placed beside when shown.
    void SetMainWindow(QWidget* Main) { FMain = Main; }

    // Told when the window is shown or hidden, for the View menu's flag.
    std::function<void(bool Shown)> OnShownChanged;

    // Left edge beside the main window: to its left, or inside its right edge when there is no room.
    static int LeftBeside(int MainLeft, int MainWidth, int OwnWidth);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* Button1 = nullptr; // Clear
    QPushButton* Button2 = nullptr; // Save
    QLineEdit* edtTX = nullptr;
    QLineEdit* edtRX = nullptr;
    QLabel* lblCount = nullptr;

public slots:
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;
    void FormShow();

private:
    QWidget* FMain = nullptr;
    int FClearCount = 0;
};
