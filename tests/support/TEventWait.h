#pragma once
// Waiting in tests: process events until a condition holds, with a generous time-out instead of a fixed sleep.

#include <functional>

// True as soon as Condition holds; false when TimeoutMs passed first. The default leaves room for a chain of
// steps on two cores shared by a whole parallel suite, where a process gets a fraction of one.
bool WaitUntil(const std::function<bool()>& Condition, int TimeoutMs = 30000);

// Processes the events that are due now, and those they post, for a short while (at most Ms milliseconds),
// for checks that something did NOT happen.
void ProcessEventsFor(int Ms);

// True once no modal widget is open any more: a dialog opened without a nested loop has been answered and its
// answer handled.
bool WaitForModalsClosed(int TimeoutMs = 30000);

class QProcess;
// Sends Signal to a child program and true once it has ended by itself; one still running after TimeoutMs is killed
// (so that no test leaves it behind) and gives false.
bool EndsOnSignal(QProcess& Program, int Signal, int TimeoutMs = 120000);

// Runs Body inside the application's own event loop, as the programs' handlers run (QCoreApplication::quit acts
// only on a running application loop), and returns once Body has returned and the loop has ended.
void InApplicationLoop(const std::function<void()>& Body);

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

// Runs Act once on the first modal widget of type T to be shown. Past TimeoutMs it closes whatever modal
// widget is open instead, so that a test whose dialog never comes fails rather than hangs.
template <typename T> void OnModal(std::function<void(T*)> Act, int TimeoutMs = 30000) {
    auto* timer = new QTimer();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, Act, deadline = QDeadlineTimer(TimeoutMs)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<T*>(modal)) {
            timer->stop();
            timer->deleteLater();
            Act(d);
        } else if (deadline.hasExpired()) {
            if (modal)
                modal->close();
            else {
                timer->stop();
                timer->deleteLater();
            }
        }
    });
    timer->start();
}

// What the about box showed when its menu item was chosen; the box is closed with its OK button.
struct TAboutBoxShown {
    QString Caption;
    QString Version;
    bool LinkShown = false; // the maker's web link
};
TAboutBoxShown ChooseAboutItem(QWidget* MainWindow, const QString& ItemName);
