// Child process for the folder tests: "project_reader <project>" opens the project of that name in QUELBO_HOME as
// QuelboCalc+ does, shows each of its standards and samples, computes the calibration and tries a save. It reports
// each problem the project gives ("problem <text>", a carriage return inside a text as "\r"), how many runs it
// could show ("shown <standards> <samples>") and why the save was refused ("refused <text>") or "saved".
//
// Started by root, it first becomes the unprivileged user "nobody": permission bits do not bind root, and the test
// is of a folder that its user cannot write.

#include "StreamRec.h"
#include "TProject.h"

#include <QCoreApplication>
#include <cstdio>
#include <grp.h>
#include <unistd.h>

namespace {

void Print(const char* What, const QString& Text) {
    QString line = Text;
    line.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::printf("%s %s\n", What, line.toLocal8Bit().constData());
}

void PrintProblems(TProject& Project) {
    for (const QString& p : Project.TakeProblems())
        Print("problem", p);
}

} // namespace

int main(int argc, char** argv) {
    if (geteuid() == 0) {
        const gid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0) {
            std::fprintf(stderr, "cannot become nobody\n");
            return 4;
        }
    }
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: project_reader <project>\n");
        return 2;
    }
    TProject project;
    project.OpenProject(QString::fromLocal8Bit(argv[1]));
    PrintProblems(project);
    int standards = 0, samples = 0;
    for (int i = 0; i < project._s; ++i)
        standards += project.ShowRun(rkStandards, i) ? 1 : 0;
    for (int i = 0; i < project._a; ++i)
        samples += project.ShowRun(rkSamples, i) ? 1 : 0;
    project.UpdateCalibration();
    project.UpdateSamples();
    PrintProblems(project);
    std::printf("shown %d %d\n", standards, samples);
    try {
        project.SaveProject();
        std::printf("saved\n");
    } catch (const ERecordStreamError& e) {
        Print("refused", e.Message());
    }
    PrintProblems(project);
    return 0;
}
