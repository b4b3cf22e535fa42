// Child process for the tests of a project open in two programs. "project_holder <project>" opens the project of
// that name in the program folder named by QUELBO_HOME, as QuelboCalc+ opens it, reports "open <project>" on
// standard output (or "refused" and the problems, ending 3, when it may not open it), then waits to be killed.

#include "TProject.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: project_holder <project>\n");
        return 2;
    }
    const QString name = QString::fromLocal8Bit(argv[1]);
    TProject project;
    if (!project.OpenProject(name)) {
        std::printf("refused %s\n", project.TakeProblems().join(QLatin1Char('|')).toLocal8Bit().constData());
        std::fflush(stdout);
        return 3;
    }
    std::printf("open %s\n", name.toLocal8Bit().constData());
    std::fflush(stdout);
    // The project stays open, as in a running QuelboCalc+, until the parent kills this process.
    for (;;)
        pause();
}
