// Main of every test executable: one QApplication on the offscreen platform for widget and event-loop tests.

#include "TTestClock.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// A modal dialog that no test answers would hold the test inside its nested loop until CTest kills the whole
// program, long after the cause is lost. Past a generous limit it fails the running test by name and is closed.
constexpr int UnansweredModalLimitMs = 120000;

void WatchForUnansweredModals(QApplication& App) {
    auto* timer = new QTimer(&App);
    timer->setInterval(500);
    QObject::connect(timer, &QTimer::timeout, [seen = QPointer<QWidget>(), shown = QElapsedTimer()]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            seen = nullptr;
            return;
        }
        if (modal != seen) {
            seen = modal;
            shown.start();
            return;
        }
        if (shown.elapsed() < UnansweredModalLimitMs)
            return;
        ADD_FAILURE() << "the modal " << modal->metaObject()->className() << " \"" << modal->windowTitle().toStdString()
                      << "\" stayed open " << UnansweredModalLimitMs / 1000 << " s with no one to answer it; closed";
        seen = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    timer->start();
}

// Run files commit every row with a synchronous write. At the tests' shortened clock a row may have a few
// milliseconds, which a busy disk's sync can take many times over: the temporary folders of the tests (and of the
// programs they start) go into memory where the system has it.
void TemporaryFilesInMemory() {
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    if (qEnvironmentVariableIsEmpty("TMPDIR") && shm.isDir() && shm.isWritable())
        qputenv("TMPDIR", "/dev/shm");
}

// The database engine keeps its shared locks in one folder for every program of the user, and a process killed
// while it holds one (a test past its time, a crash under the sanitizer) leaves it held for good: every other
// test that opens a run file would then wait for ever. Each test program gets a lock folder of its own, which the
// programs it starts inherit; the folder goes when the tests end.
QString DatabaseLocksOfItsOwn() {
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return {};
    const QByteArray base = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
    QByteArray folder = base + "/quelbo-test-locks-XXXXXX";
    if (!mkdtemp(folder.data()))
        return {};
    qputenv("FIREBIRD_LOCK", folder);
    return QString::fromLocal8Bit(folder);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TemporaryFilesInMemory();
    const QString locks = DatabaseLocksOfItsOwn();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    WatchForUnansweredModals(app);
    UseTestReplyWindows();
    const int result = RUN_ALL_TESTS();
    if (!locks.isEmpty())
        QDir(locks).removeRecursively();
    return result;
}
