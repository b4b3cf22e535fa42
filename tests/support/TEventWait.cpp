#include "TEventWait.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Blocks in the event loop until something happens; the callers keep a timer beating so that it returns soon.
void ProcessSome() {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::sendPostedEvents();
}

} // namespace

bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs) {
    QDeadlineTimer deadline(TimeoutMs);
    QTimer beat;
    beat.start(2);
    while (!Condition()) {
        if (deadline.hasExpired())
            return false;
        ProcessSome();
    }
    return true;
}

void ProcessEventsFor(int Ms) {
    QDeadlineTimer deadline(Ms);
    QTimer beat;
    beat.start(2);
    while (!deadline.hasExpired())
        ProcessSome();
}

TAboutBoxShown ChooseAboutItem(QWidget* MainWindow, const QString& ItemName) {
    TAboutBoxShown shown;
    auto* about = MainWindow->findChild<QAction*>(ItemName);
    if (!about)
        return shown;
    OnModal<QDialog>([&shown](QDialog* box) {
        shown.Caption = box->windowTitle();
        if (auto* version = box->findChild<QLabel*>(QStringLiteral("lblVersion")))
            shown.Version = version->text();
        if (auto* ok = box->findChild<QPushButton*>(QStringLiteral("OKButton")))
            ok->click();
        else
            box->reject();
    });
    about->trigger(); // returns when the modal box has closed
    return shown;
}
