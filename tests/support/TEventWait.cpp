/*
 * Waits for tests built on TWait with a deadline, plus a few helpers that use it. WaitUntil is the
 * base: EndsOnSignal and WaitForModalsClosed poll their own conditions through it, and
 * ChooseAboutItem ends with it. ChooseAboutItem needs its calls in order: OnModal is armed before
 * the menu action fires, so the box is caught however it opens.
 */
#include "TEventWait.h"

#include "TEventPump.h"
#include "TWait.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <csignal>

bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs) {
    TWait wait{QDeadlineTimer(TimeoutMs)};
    // A test's condition is announced by no signal: look after whatever happened, and every few milliseconds for
    // what other threads (a simulator's) change.
    wait.LookAfterEveryEvent();
    wait.LookEvery(2);
    return wait.Until(Condition);
}

bool EndsOnSignal(QProcess& Program, int Signal, int TimeoutMs) {
    if (::kill(static_cast<pid_t>(Program.processId()), Signal) != 0)
        return false;
    // Once the time-out passes, the child is killed and awaited for up to 30 s so that it does not
    // outlive the test, and the result is still false.
    if (WaitUntil([&] { return Program.state() == QProcess::NotRunning; }, TimeoutMs))
        return true;
    Program.kill();
    Program.waitForFinished(30000);
    return false;
}

bool WaitForModalsClosed(int TimeoutMs) {
    return WaitUntil([] { return QApplication::activeModalWidget() == nullptr; }, TimeoutMs);
}

void ProcessEventsFor(int Ms) {
    ProcessEventsUntil(QDeadlineTimer(Ms, Qt::PreciseTimer));
}

void InApplicationLoop(const std::function<void()>& Body) {
    // Body is captured by reference: exec below returns only after this lambda has run Body and
    // called exit, so the caller's function is still alive when it runs.
    QTimer::singleShot(0, qApp, [&Body] {
        Body();
        QCoreApplication::exit(0);
    });
    QCoreApplication::exec();
}

TAboutBoxShown ChooseAboutItem(QWidget* MainWindow, const QString& ItemName) {
    TAboutBoxShown shown;
    auto* about = MainWindow->findChild<QAction*>(ItemName);
    if (!about)
        return shown;
    // OnModal polls on a timer, so it finds the box both when trigger runs the box's own nested
    // loop and when trigger returns as the box opens; every field is read before the box is
    // closed.
    OnModal<QDialog>([&shown](QDialog* box) {
        shown.Caption = box->windowTitle();
        if (auto* version = box->findChild<QLabel*>(QStringLiteral("lblVersion")))
            shown.Version = version->text();
        if (auto* link = box->findChild<QLabel*>(QStringLiteral("lblInfo")))
            shown.LinkShown = link->isVisible();
        if (auto* ok = box->findChild<QPushButton*>(QStringLiteral("OKButton")))
            ok->click();
        else
            box->reject();
    });
    about->trigger(); // returns when the modal box has closed, or as it opens
    // Covers the case where trigger returned while the box was still open, so shown is filled in
    // before it is returned.
    WaitForModalsClosed();
    return shown;
}
