// Main of every test executable: one QApplication on the offscreen platform for widget and event-loop tests.

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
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
        ADD_FAILURE() << "the modal " << modal->metaObject()->className() << " \""
                      << modal->windowTitle().toStdString() << "\" stayed open "
                      << UnansweredModalLimitMs / 1000 << " s with no one to answer it; closed";
        seen = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    });
    timer->start();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    WatchForUnansweredModals(app);
    return RUN_ALL_TESTS();
}
