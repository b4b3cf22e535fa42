/*
 * A log window that collects one line per event in a read-only, non-wrapping text area, with Clear
 * and Save buttons, TX and RX count fields and a counter of clears. Each time the program shows
 * it, it moves beside the main window set with SetMainWindow. Showing it, or closing it (which
 * only hides it), is reported through OnShownChanged.
 */
#include "TfrmLog.h"

#include "TDialogs.h"
#include "TFileWrite.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

// Qt::Window makes it a separate top-level window even though it has a parent.
TfrmLog::TfrmLog(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmLog"));
    setWindowTitle(QStringLiteral("Log"));
    resize(640, 400);

    Button1 = new QPushButton(QStringLiteral("Clear"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Save"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    edtTX = new QLineEdit(this);
    edtTX->setObjectName(QStringLiteral("edtTX"));
    edtTX->setReadOnly(true);
    edtRX = new QLineEdit(this);
    edtRX->setObjectName(QStringLiteral("edtRX"));
    edtRX->setReadOnly(true);
    lblCount = new QLabel(QStringLiteral("#"), this);
    lblCount->setObjectName(QStringLiteral("lblCount"));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // With no wrapping, each added line stays one row, so Lines() gives back the lines as they
    // were added.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* bar = new QHBoxLayout;
    bar->addWidget(Button1);
    bar->addWidget(Button2);
    bar->addWidget(new QLabel(QStringLiteral("TX"), this));
    bar->addWidget(edtTX);
    bar->addWidget(new QLabel(QStringLiteral("RX"), this));
    bar->addWidget(edtRX);
    bar->addWidget(lblCount);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(Memo1);

    connect(Button1, &QPushButton::clicked, this, &TfrmLog::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmLog::Button2Click);
}

void TfrmLog::AddLine(const QString& Line) {
    Memo1->appendPlainText(Line);
}

QStringList TfrmLog::Lines() const {
    const QString text = Memo1->toPlainText();
    // An empty log gives an empty list rather than one empty string; "a\nb" gives two lines.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TfrmLog::SetCounts(int TX, int RX) {
    // Given with every detector value: an edit lays its text out again even when it is the same.
    for (const auto& [edit, count] : {std::pair{edtTX, TX}, std::pair{edtRX, RX}}) {
        const QString text = QString::number(count);
        if (edit->text() != text)
            edit->setText(text);
    }
}

// Example: a main window at 100, 800 wide, and a log 300 wide give -200, so the log goes inside
// its right edge at 600; with the main window at 500, the log goes at 200.
int TfrmLog::LeftBeside(int MainLeft, int MainWidth, int OwnWidth) {
    const int left = MainLeft - OwnWidth;
    return left < 0 ? MainLeft + MainWidth - OwnWidth : left;
}

void TfrmLog::Button1Click() {
    Memo1->clear();
    // The counter is pre-incremented, so the first clear shows 1.
    lblCount->setText(QString::number(++FClearCount));
}

void TfrmLog::Button2Click() {
    TFileDialogRequest request;
    request.Save = true;
    request.Filter = QStringLiteral("Text File|*.txt");
    request.DefaultExt = QStringLiteral("txt");
    request.OverwritePrompt = true;
    // Opened without a nested loop: the pump's polls and a run's device steps go on while the user chooses.
    QPointer<TfrmLog> self(this);
    OpenPromptForFile(request, [self](const QString& Path) {
        // The log may have been destroyed while the prompt was open; an empty path means the user
        // cancelled.
        if (!self || Path.isEmpty())
            return;
        // The lines as they stand once the file is chosen. The old file stays whole until the new one is complete.
        QString text = self->Memo1->toPlainText();
        // The file ends with a newline; an empty log writes an empty file.
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        if (const QString reason = WriteFileWhole(Path, text.toUtf8()); !reason.isEmpty())
            OpenErrorBox(QStringLiteral("Cannot write %1: %2").arg(Path, reason));
    });
}

void TfrmLog::FormShow() {
    // Without a main window, the position is left as it is.
    if (!FMain)
        return;
    const QRect main = FMain->frameGeometry();
    move(LeftBeside(main.left(), main.width(), frameGeometry().width()), main.top());
}

void TfrmLog::showEvent(QShowEvent* Event) {
    QWidget::showEvent(Event);
    // Spontaneous shows come from the window system, such as a restore from minimised; only a show
    // by the program moves the window and reports it.
    if (!Event->spontaneous()) {
        FormShow();
        if (OnShownChanged)
            OnShownChanged(true);
    }
}

void TfrmLog::closeEvent(QCloseEvent* Event) {
    // Ignoring the close keeps the widget and its lines; it is only hidden.
    Event->ignore();
    hide();
    if (OnShownChanged)
        OnShownChanged(false);
}
