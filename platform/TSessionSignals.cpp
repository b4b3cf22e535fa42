/*
 * Turns SIGTERM, SIGHUP and SIGINT into Qt signals through a pipe. The handler writes the signal's
 * number into a non-blocking pipe, a QSocketNotifier on its read end wakes the event loop, and
 * Received drains the pipe and emits Ended on each live listener. The pipe, the notifier, the
 * saved handlers and the listener list are shared by all instances: the first instance made
 * creates them and the last one destroyed takes them down.
 */
#include "TSessionSignals.h"

#include <QApplication>
#include <QDialog>
#include <QList>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

// SessionPrevious is indexed in the same order, so each saved action goes back onto its own
// signal.
constexpr int SessionSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int SessionSignalCount = sizeof SessionSignals / sizeof SessionSignals[0];

// -1 marks a closed pipe; [0] is read by Received and [1] is written by the handler.
int SessionPipe[2] = {-1, -1};
struct sigaction SessionPrevious[SessionSignalCount];
std::atomic<bool> SessionSignalsInstalled{false};
// Once set, every further signal takes its default action. Only a first listener that installs the
// handlers anew clears it.
std::atomic<bool> SessionSignalReceived{false};
QList<TSessionSignals*> SessionSignalListeners;
QSocketNotifier* SessionSignalNotifier = nullptr;

void OnSessionSignal(int Signal) {
    // errno is saved because write may change it, and the code the signal interrupted may be about
    // to read it.
    const int saved = errno;
    // exchange tests and sets in one atomic step, so two signals that come close together cannot
    // both take the pipe path.
    if (SessionSignalReceived.exchange(true)) {
        // The signal stays blocked until this handler returns; then its default action ends the program.
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        sigemptyset(&byDefault.sa_mask);
        sigaction(Signal, &byDefault, nullptr);
        raise(Signal);
    } else {
        // Zero means "nothing read" in Received; none of the three signals has number 0.
        const unsigned char number = static_cast<unsigned char>(Signal);
        // The pipe cannot be full: one byte is ever written into it.
        [[maybe_unused]] const ssize_t written = write(SessionPipe[1], &number, 1);
    }
    errno = saved;
}

} // namespace

TSessionSignals::TSessionSignals(QObject* Parent) : QObject(Parent) {
    if (SessionSignalListeners.isEmpty()) {
        // O_NONBLOCK lets Received's read loop stop once the pipe is empty instead of blocking.
        // O_CLOEXEC keeps the descriptors out of programs this one starts.
        if (pipe2(SessionPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            throw std::runtime_error("Cannot make the pipe for the session signals");
        // Clears a signal left over from an earlier set of listeners, so that the first signal
        // becomes Ended again.
        SessionSignalReceived = false;
        SessionSignalNotifier = new QSocketNotifier(SessionPipe[0], QSocketNotifier::Read);
        // No receiver object: the connection lasts as long as the notifier, not as long as any one
        // listener.
        QObject::connect(SessionSignalNotifier, &QSocketNotifier::activated, &TSessionSignals::Received);
        struct sigaction action {};
        action.sa_handler = OnSessionSignal;
        sigemptyset(&action.sa_mask);
        // A read or write that the signal interrupts goes on.
        action.sa_flags = SA_RESTART;
        for (int i = 0; i < SessionSignalCount; ++i)
            sigaction(SessionSignals[i], &action, &SessionPrevious[i]);
        SessionSignalsInstalled = true;
    }
    SessionSignalListeners.append(this);
}

TSessionSignals::~TSessionSignals() {
    SessionSignalListeners.removeOne(this);
    if (!SessionSignalListeners.isEmpty())
        return;
    // The handlers are put back before the pipe is closed, so the handler never writes into a
    // closed descriptor.
    SessionSignalsInstalled = false;
    for (int i = 0; i < SessionSignalCount; ++i)
        sigaction(SessionSignals[i], &SessionPrevious[i], nullptr);
    delete SessionSignalNotifier;
    SessionSignalNotifier = nullptr;
    close(SessionPipe[0]);
    close(SessionPipe[1]);
    SessionPipe[0] = SessionPipe[1] = -1;
}

bool TSessionSignals::Installed() {
    return SessionSignalsInstalled;
}

void TSessionSignals::Received() {
    unsigned char number = 0;
    int first = 0;
    // Reads until the pipe is empty, so the notifier does not fire again for bytes left behind.
    // Only the first number read is kept.
    while (read(SessionPipe[0], &number, 1) == 1)
        if (first == 0)
            first = number;
    if (first == 0)
        return;
    // A listener's close may end another listener: each is taken from the list as it stands.
    for (TSessionSignals* listener : QList<TSessionSignals*>(SessionSignalListeners)) {
        // FEnded makes Ended fire at most once for each listener, even if the notifier fires
        // again.
        if (!SessionSignalListeners.contains(listener) || listener->FEnded)
            continue;
        listener->FEnded = true;
        emit listener->Ended(first);
    }
}

void CloseModalWindows() {
    // Bounded: a window that refuses to close must not hold the loop.
    for (int i = 0; i < 100; ++i) {
        // Each pass closes the top modal widget, which makes the one below it active, so the loop
        // works down the stack.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // A window that ignored its close is hidden, so that the next pass reaches the one below.
        if (QApplication::activeModalWidget() == modal)
            modal->hide();
    }
}
