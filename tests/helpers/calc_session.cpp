// Child process for the session-signal tests: QuelboCalc+'s window with the project named first on the command
// line open and left unsaved: its first standard removed, the run named second added as a standard and a
// concentration typed for it. It reports "ready" and runs until a signal ends the program, then reports "ended".
// Its start-up dialog is closed unanswered; every box is answered OK and told on standard error.

#include "TDialogs.h"
#include "TProcessingProgram.h"
#include "TProjectFrm.h"
#include "TToldAnswers.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: calc_session <project> <run file>\n");
        return 2;
    }
    const QString project = QString::fromLocal8Bit(argv[1]);
    const QString run = QString::fromLocal8Bit(argv[2]);
    TToldAnswers answers;
    SetDialogSeam(&answers);
    TProcessingProgram program;

    QTimer startupDialog;
    QObject::connect(&startupDialog, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TProjectFrm*>(QApplication::activeModalWidget()))
            d->reject();
    });
    startupDialog.start(20);
    QObject::connect(&program.Main, &TMain::StartupDialogDone, &program.Main, [&] {
        startupDialog.stop();
        program.Main.OpenProject(project);
        int row = 0;
        const bool removed = program.Project.RemoveRun(rkStandards, 0, row);
        program.Project.AddRuns(rkStandards, {run});
        const bool shown = program.Project.ShowRun(rkStandards, program.Project._s - 1);
        const bool typed = program.Project.SetConcentration(0, 7);
        if (!removed || !shown || !typed || !program.Project.HasUnsavedWork()) {
            std::fprintf(stderr, "the project could not be changed\n");
            QCoreApplication::exit(3);
            return;
        }
        std::printf("ready\n");
        std::fflush(stdout);
    });
    program.Main.show();
    const int code = app.exec();
    std::printf("ended\n");
    std::fflush(stdout);
    SetDialogSeam(nullptr);
    return code;
}
