/*
 * Builds the log window: a bar of read-only TX and RX boxes sits above a read-only, non-wrapping
 * text pane that collects one line per AddLine call. Showing and closing the window are reported
 * through OnShownChanged, and closing only hides it.
 */
#include "TfrmLog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

// Qt::Window makes it a separate top-level window even when it has a parent, and the hint keeps it
// above other windows.
TfrmLog::TfrmLog(QWidget* Parent) : QWidget(Parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("Log"));
    auto* bar = new QHBoxLayout;
    // Adds a caption label and a narrow read-only box to the bar and returns the box.
    auto box = [this, bar](const char* Name, const char* Caption) {
        bar->addWidget(new QLabel(QString::fromLatin1(Caption), this));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(Name));
        e->setReadOnly(true);
        e->setMaximumWidth(80);
        bar->addWidget(e);
        return e;
    };
    edtTX = box("edtTX", "TX");
    edtRX = box("edtRX", "RX");
    bar->addStretch();
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(Memo1);
    resize(600, 300);
}

void TfrmLog::AddLine(const QString& Line) {
    Memo1->appendPlainText(Line);
}

QStringList TfrmLog::Lines() const {
    // Blank lines are dropped, so an empty pane gives an empty list.
    return Memo1->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void TfrmLog::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    if (OnShownChanged)
        OnShownChanged(true);
}

void TfrmLog::closeEvent(QCloseEvent* Event) {
    // The window lives as long as the program; closing it hides it.
    hide();
    // Ignoring the event keeps the widget from closing, so it can be shown again.
    Event->ignore();
    if (OnShownChanged)
        OnShownChanged(false);
}
