/*
 * Builds the progress window and moves its bar. Every change of the bar also handles pending
 * events, so a Cancel click reaches FModalResult while the task runs.
 */
#include "TProgressFrm.h"

#include "ProjectDialogParts.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

TProgressFrm::TProgressFrm(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("ProgressFrm"));
    setWindowTitle(QStringLiteral("Loading..."));
    // No system buttons; stays on top of the main window.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    auto* lay = new QVBoxLayout(this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    lay->addWidget(ProgressBar);
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    lay->addWidget(Button1);
    connect(Button1, &QPushButton::clicked, this, [this] { FModalResult = mrCancel; });
    resize(320, 90);
}

void TProgressFrm::Start(const QString& Caption) {
    setWindowTitle(Caption);
    // Set before show, because a change of modality takes effect when the window is shown.
    setWindowModality(Qt::ApplicationModal);
    show();
    Button1->setFocus();
    QCoreApplication::processEvents();
}

void TProgressFrm::Step(int Percent) {
    // Steps add up: three steps of 33 end at 99.
    ProgressBar->setValue(ProgressBar->value() + Percent);
    QCoreApplication::processEvents();
}

void TProgressFrm::SetDone(int Done, int Total) {
    if (Total > 0)
        ProgressBar->setValue(static_cast<int>(static_cast<qint64>(std::clamp(Done, 0, Total)) * 100 / Total));
    QCoreApplication::processEvents();
}
