// Pictures of the two main windows for the README, taken off screen (scripts/screenshots.sh runs this with
// QT_QPA_PLATFORM=offscreen). Argument: the folder the PNG files go into. The program folder is a temporary one:
// Quelbo+ after a short single run in Demo Mode, and QuelboCalc+ with a project of one standard run and its
// species windows.

#include "TAcquisition.h"
#include "TDialogs.h"
#include "TMain.h"
#include "TMethodStore.h"
#include "TProcessingProgram.h"
#include "TProgramFolder.h"
#include "TRunDatabase.h"
#include "TfrmMain.h"
#include "TfrmSampleProperties.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

bool Save(QWidget& Window, const QString& Path) {
    QApplication::processEvents();
    if (Window.grab().save(Path))
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(Path));
    return false;
}

// A run of ten minutes, one value every five seconds: a flat baseline with two peaks.
QString MakeStandardRun() {
    TRunDatabase db;
    TMethodStore methods;
    TRunSample sample;
    sample.sName = QStringLiteral("Standard 1");
    sample.sID = QStringLiteral("S1");
    sample.sSTD = 1;
    if (!db.CreateRunFile(QStringLiteral("Standard 1"), TRunRepeat(), sample, methods.MthProperties,
                          QStringLiteral("Ratio")))
        return QString();
    const QTime start(10, 0, 0);
    for (int i = 0; i < 120; ++i) {
        const double t = i / 12.0; // minutes
        const double v =
            100 + 400 * std::exp(-std::pow((t - 3) / 0.3, 2)) + 250 * std::exp(-std::pow((t - 6) / 0.4, 2));
        db.AddSignalPoint(static_cast<float>(v), start.addSecs(i * 5));
    }
    const QString path = db.FileName();
    db.CloseRunDatabase();
    return path;
}

// Names the single run in its dialog and confirms it, as soon as the dialog is open.
void AnswerSampleProperties() {
    auto* timer = new QTimer();
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer] {
        if (auto* d = qobject_cast<TfrmSampleProperties*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            d->edtSampName->setText(QStringLiteral("Tap water"));
            d->ebtSampID->setText(QStringLiteral("W1"));
            d->SelectMethod(QStringLiteral("Demo.xml"));
            d->edtFileName->setText(QStringLiteral("Tap water"));
            d->BitBtn1->click();
        }
    });
    timer->start();
}

bool WaitFor(const std::function<bool()>& Condition, int TimeoutMs) {
    const QDeadlineTimer deadline(TimeoutMs);
    while (!Condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    QDir().mkpath(out);
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/Quelbo-XXXXXX"));
    qputenv("QUELBO_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/xdg")).toLocal8Bit());
    SetProgramFolders();
    TScopedScriptedDialogs dialogs;
    bool ok = true;
    {
        // A one-minute demo run on a one-minute chart. The chart's time axis is the time of day, so the run takes
        // its minute.
        QFile ini(home.path() + QStringLiteral("/Config.ini"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Chart_Properties]\nViewWindow=OneMinute\nStep=TenSeconds\n");
        ini.close();
        QDir().mkpath(home.path() + QStringLiteral("/Methods"));
        QFile method(home.path() + QStringLiteral("/Methods/Demo.xml"));
        if (method.open(QIODevice::WriteOnly))
            method.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n  <Method_Properties "
                         "Run_Time=\"1\"/>\n</Configuration>\n");
        method.close();
        TfrmMain window;
        window.resize(1280, 800);
        window.show();
        window.Core->Methods.LoadMethod(method.fileName());
        window.menuDemoMode->trigger();
        AnswerSampleProperties();
        // The Analysis menu enables its items as it opens.
        emit window.menuAnalysis->aboutToShow();
        window.menuSingle->trigger();
        if (!WaitFor([&] { return !window.Core->Run.stopped(); }, 10000) ||
            !WaitFor([&] { return window.Core->Run.stopped(); }, 60000))
            std::fprintf(stderr, "the demo run did not start or end\n");
        ok = Save(window, out + QStringLiteral("/quelbo-plus.png")) && ok;
        window.menuDemoMode->trigger();
        window.close();
    }
    const QString run = MakeStandardRun();
    {
        TProcessingProgram program;
        TMain& main = program.Main;
        main.resize(1280, 800);
        main.Project().NewProject(QStringLiteral("First run"), 0);
        if (!run.isEmpty()) {
            dialogs.Script.FileAnswers.push_back(QStringList{run});
            main.OpenStandardClick();
            for (int point : {15, 45, 48, 85})
                main.s_ReadingClick(point);
        }
        main.show();
        ok = Save(main, out + QStringLiteral("/quelbo-calc-plus.png")) && ok;
        main.Project().SetModified(false);
        main.close();
    }
    for (const QString& text : dialogs.Script.Texts())
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    return ok ? 0 : 1;
}
