#pragma once
// The log window: pump exchanges, controller events and link failures, one line each. Created once at start-up,
// hidden; closing it only hides it again.

#include <QWidget>
#include <functional>

class QLineEdit;
class QPlainTextEdit;

class TfrmLog : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLog(QWidget* Parent = nullptr);

    void AddLine(const QString& Line);
    QStringList Lines() const;
    // The window it is placed beside when shown.
    void SetMainWindow(QWidget* Main) { FMain = Main; }

    // Told when the window is shown or hidden, for the View menu's flag.
    std::function<void(bool Shown)> OnShownChanged;

    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* edtTX = nullptr;
    QLineEdit* edtRX = nullptr;

protected:
    void showEvent(QShowEvent* Event) override;
    void closeEvent(QCloseEvent* Event) override;

private:
    QWidget* FMain = nullptr;
};
