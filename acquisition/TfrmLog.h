#pragma once
// The log window: pump exchanges and temperature-controller events, one line each. Created once at start-up,
// hidden, owned by the main window; closing it only hides it.

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

class TfrmLog : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLog(QWidget* Parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QLineEdit* edtTX = nullptr;
    QLineEdit* edtRX = nullptr;

    // Whether the window is showing, as the View menu's item reads it.
    bool LogShown = false;

    void AddLine(const QString& Line);
    QStringList Lines() const;

protected:
    void closeEvent(QCloseEvent* Event) override;
};
