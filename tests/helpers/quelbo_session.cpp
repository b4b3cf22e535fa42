// Child process for the session-signal tests: Quelbo+'s main window recording a single run of the method
// "Methods/Long.xml" from the detector its Config.ini puts on COM1, until a signal ends the program. It reports
// "recording <run file>" once values come in and, after its message loop has ended, "ended <run state>\t<values
// shown>". Every box is answered OK (the single run's "Press the Ok button when ready" among them) and the sample
// dialog is filled in as a user would.

#include "TAcquisition.h"
#include "TDialogs.h"
#include "TLiveCharts.h"
#include "TProgramFolder.h"
#include "TToldAnswers.h"
#include "TfrmMain.h"
#include "TfrmSampleProperties.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <qcustomplot.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TToldAnswers answers;
    SetDialogSeam(&answers);
    TfrmMain window;
    window.show();

    QTimer sampleDialog;
    QObject::connect(&sampleDialog, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<TfrmSampleProperties*>(QApplication::activeModalWidget())) {
            d->edtSampName->setText(QStringLiteral("Sample"));
            d->ebtSampID->setText(QStringLiteral("S1"));
            d->SelectMethod(QStringLiteral("Long.xml"));
            d->edtFileName->setText(QStringLiteral("Session"));
            d->BitBtn1->click();
        }
    });
    sampleDialog.start(20);

    bool reported = false;
    QTimer recording;
    QObject::connect(&recording, &QTimer::timeout, [&] {
        if (reported || !window.Core || window.Core->Run.stopped() || window.Core->Charts.Series1->dataCount() < 5)
            return;
        reported = true;
        std::printf("recording %s\n", window.Core->RunDatabase.FileName().toLocal8Bit().constData());
        std::fflush(stdout);
    });
    recording.start(20);

    QTimer::singleShot(0, &window, [&] {
        window.Core->Methods.LoadMethod(AppFolder + QStringLiteral("Methods/Long.xml"));
        if (!window.Core->Station.ConnectInstruments()) {
            std::fprintf(stderr, "the detector did not answer\n");
            QCoreApplication::exit(3);
            return;
        }
        window.Core->Station.SetSystemReady(true);
        emit window.menuAnalysis->aboutToShow();
        window.menuSingle->trigger();
    });
    const int code = app.exec();
    std::printf("ended %s\t%d\n", window.Core->Run.StateWord().toLocal8Bit().constData(),
                window.Core->Charts.Series1->dataCount());
    std::fflush(stdout);
    SetDialogSeam(nullptr);
    return code;
}
