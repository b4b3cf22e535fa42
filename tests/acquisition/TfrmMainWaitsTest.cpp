// Closing the window while a sequence row waits for a device, and boxes left open while a run's step or a write to
// the temperature controller waits: the program's real links against the detector, autosampler and Cal3300
// simulators. Boxes here are the program's real ones (a scripted box answers at once and holds nothing).

#include "AutoSamplerPort.h"
#include "TAcquisition.h"
#include "TCal3300Sim.h"
#include "TClicks.h"
#include "TDetectorSim.h"
#include "TEventWait.h"
#include "TMainWindowRig.h"
#include "TSequenceGrid.h"
#include "TSequencePanel.h"
#include "TSessionSignals.h"
#include "TStationRig.h"
#include "TStatusLight.h"
#include "TfrmChartProperties.h"
#include "TfrmLog.h"
#include "TfrmMain.h"
#include "TfrmMethodEditor.h"
#include "TfrmSampleProperties.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QSerialPort>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <gtest/gtest.h>

namespace {

class TfrmMainCloseTest : public TStationRig {
public:
    void SetUp() override {
        TStationRig::SetUp();
        // A detector with lamps: their check is due once the station is switched on.
        Detector.SetModel(TDetectorSim::dmVastrel);
        WriteAll(ConfigPath(), ReadAll(ConfigPath()) + "[Setup]\nPort_I=1\nPort_AS=2\n");
        QDir().mkpath(Home.path() + "/Methods");
        WriteAll(Home.path() + "/Methods/Load.xml",
                 "<Configuration><Method_Properties Load_Time=\"15\" Run_Time=\"1\"/></Configuration>");
    }

    // The window shown with its station switched on and a sequence of two rows on its panel.
    std::unique_ptr<TfrmMain> ReadyWindow() {
        auto window = std::make_unique<TfrmMain>();
        window->show();
        TAcquisition& core = *window->Core;
        if (!core.Station.ConnectInstruments())
            return nullptr;
        core.Station.SetSystemReady(true);
        if (!core.Station.SetSwitch(true) ||
            !WaitUntil([] { return AutoSamplerPort && AutoSamplerPort->ASamplerPos.size() > 10; }))
            return nullptr;
        window->menuSequence->trigger();
        TSequenceGrid& grid = *window->AdvPanelSeq->asgSequence;
        const QStringList rows[] = {{"2", "1", "A", "One", "No", "1", "Load.xml", "One"},
                                    {"3", "1", "B", "Two", "No", "1", "Load.xml", "Two"}};
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < rows[r].size(); ++c)
                grid.SetCells(sqPosition + c, r + 1, rows[r][c]);
            grid.SetTicked(r + 1, true);
        }
        Timeline.clear();
        return window;
    }
};

// The step of a sequence row at which the window is closed: as the autosampler gets the step's command, whose
// reply is then awaited, or as the load wait begins.
enum TRowStep { rsRelayReset, rsMove, rsLoad, rsWash, rsInject };

class TfrmMainCloseAtStepTest : public TfrmMainCloseTest, public ::testing::WithParamInterface<TRowStep> {};

} // namespace

TEST_P(TfrmMainCloseAtStepTest, AClosedWindowEndsTheProgramAndReleasesItsPorts) {
    const TRowStep step = GetParam();
    std::unique_ptr<TfrmMain> window = ReadyWindow();
    ASSERT_TRUE(window);
    TAcquisition& core = *window->Core;
    TRunController& run = core.Run;
    bool closed = false;
    auto close = [&] {
        if (closed)
            return;
        closed = true;
        window->close();
    };
    bool started = false;
    QObject::connect(&Sampler, &TSimulator::CommandReceived, window.get(), [&] {
        const bool now = (step == rsRelayReset && run.Phase() != rpMove && !run.loadTime() && !started) ||
                         (step == rsMove && run.Phase() == rpMove) ||
                         (step == rsWash && run.Phase() == rpSampleLoad && !run.loadTime()) ||
                         (step == rsInject && run.Phase() == rpInject);
        started = true;
        if (now)
            close();
    });
    QObject::connect(&run, &TRunController::Changed, window.get(), [&] {
        if (step == rsLoad && run.loadTime())
            close();
    });
    // A program that goes on with no window is ended here, and the test fails.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    QTimer::singleShot(0, window.get(), [&] { QTest::mouseClick(window->btnSeqStart, Qt::LeftButton); });
    watchdog.start(60000);
    const int code = QCoreApplication::exec();
    watchdog.stop();
    EXPECT_TRUE(closed);
    EXPECT_EQ(code, 0) << "the program went on with no window: " << Timeline.join(' ').toStdString();
    EXPECT_FALSE(window->isVisible());
    window.reset();
    // Both ports are free again: another program may open them.
    for (const QString& path : {Detector.DevicePath(), Sampler.DevicePath()}) {
        QSerialPort port(path);
        EXPECT_TRUE(port.open(QIODevice::ReadWrite)) << path.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EachAwaitedStep, TfrmMainCloseAtStepTest,
                         ::testing::Values(rsRelayReset, rsMove, rsLoad, rsWash, rsInject));

namespace {

// A box or dialog the user opens while a step of a sequence row waits for a device or for its time. The method's
// commands and the log window stay usable during a run.
enum TOpenedBox {
    obStopQuestion,
    obChartProperties,
    obMethodSaveAs, // Method > Save As: its file dialog
    obMethodPrint,  // Method > Print: the print dialog
    obEditorSaveAs, // Method > Editor, then its Save As: the editor's file dialog
    obLogSave,      // the pump log's Save: its file dialog
};
// The user's gesture that opens Box on the main window.
void OpenBox(TfrmMain& Window, TOpenedBox Box) {
    switch (Box) {
    case obStopQuestion:
        Window.menuStop->trigger();
        break;
    case obChartProperties:
        Window.menuChartProperties->trigger();
        break;
    case obMethodSaveAs:
        Window.menuMthSaveAs->trigger();
        break;
    case obMethodPrint:
        Window.menuMthPrint->trigger();
        break;
    case obEditorSaveAs:
        Window.menuMthEditor->trigger();
        if (auto* editor = qobject_cast<TfrmMethodEditor*>(QApplication::activeModalWidget()))
            QTest::mouseClick(editor->btnSaveAs, Qt::LeftButton);
        break;
    case obLogSave:
        Window.ViewLog1->trigger();
        QTest::mouseClick(Window.frmLog->Button2, Qt::LeftButton);
        break;
    }
}

enum TAwaitedStep { asMove, asLoad, asInject };
struct TBoxDuringStep {
    const char* Name;
    TAwaitedStep Step;
    TOpenedBox Box;
};
// The case's words, not its bytes, name it in the test list.
void PrintTo(const TBoxDuringStep& Case, std::ostream* Out) {
    *Out << Case.Name;
}

// Boxes are the program's real ones: a scripted box answers at once and holds nothing.
template <typename TRig> class TWithRealBoxes : public TRig {
public:
    void SetUp() override {
        TRig::SetUp();
        SetDialogSeam(nullptr);
    }
    void TearDown() override {
        SetDialogSeam(&this->Dialogs.Script);
        TRig::TearDown();
    }
};
using TfrmMainRealBoxesTest = TWithRealBoxes<TfrmMainCloseTest>;

// A method of one minute's run in the program's Methods folder.
void WriteQuickMethod(const QString& HomePath) {
    QDir().mkpath(HomePath + "/Methods");
    WriteAll(HomePath + "/Methods/quick.xml", "<Configuration><Method_Properties Run_Time=\"1\"/></Configuration>");
}

class TfrmMainBoxDuringStepTest : public TfrmMainRealBoxesTest, public ::testing::WithParamInterface<TBoxDuringStep> {};

} // namespace

TEST_P(TfrmMainBoxDuringStepTest, TheStepEndsInItsUsualTimeWhileTheBoxIsOpen) {
    const TBoxDuringStep c = GetParam();
    WriteAll(Home.path() + "/Methods/Load.xml",
             "<Configuration><Method_Properties Load_Time=\"10\" Run_Time=\"1\"/></Configuration>");
    std::unique_ptr<TfrmMain> window = ReadyWindow();
    ASSERT_TRUE(window);
    TAcquisition& core = *window->Core;
    TRunController& run = core.Run;
    // The autosampler answers the awaited move and injection after 3 s, as a real arm takes its time.
    Sampler.SetLateTicks(54);

    QPointer<QWidget> box;
    bool opened = false, ended = false, openAtEnd = false;
    // A box that holds the step is answered in the end, so that the test goes on to tell it.
    QTimer holdLimit;
    holdLimit.setSingleShot(true);
    auto openBox = [&] {
        if (opened)
            return;
        opened = true;
        // From the event loop, as the user's click comes, while the step waits.
        QTimer::singleShot(0, window.get(), [&] {
            holdLimit.start(20000);
            OpenBox(*window, c.Box);
            box = QApplication::activeModalWidget();
        });
    };
    auto answerBox = [&] {
        if (auto* question = qobject_cast<QMessageBox*>(box.data()); question && question->button(QMessageBox::Cancel))
            question->button(QMessageBox::Cancel)->click();
        else if (auto* chart = qobject_cast<TfrmChartProperties*>(box.data()))
            chart->btnCancel->click();
        else
            // A file or print dialog cancelled, and the editor behind it closed.
            CloseModalWindows();
    };
    auto stepEnded = [&] {
        if (!opened || ended)
            return;
        ended = true;
        openAtEnd = box && box->isVisible();
        Sampler.SetMode(TSimulator::smNormal);
        QTimer::singleShot(0, window.get(), answerBox);
    };
    // The step's command has reached the autosampler, whose reply is awaited.
    QObject::connect(&Sampler, &TSimulator::CommandReceived, window.get(), [&] {
        const bool awaited =
            (c.Step == asMove && run.Phase() == rpMove) || (c.Step == asInject && run.Phase() == rpInject);
        if (awaited && !opened) {
            Sampler.SetMode(TSimulator::smLate);
            openBox();
        }
    });
    QObject::connect(&run, &TRunController::Changed, window.get(), [&] {
        if (c.Step == asLoad && run.loadTime())
            openBox();
        const bool past = c.Step == asMove   ? run.loadTime()
                          : c.Step == asLoad ? run.Phase() == rpInject
                                             : !run.stopped();
        if (past)
            stepEnded();
    });
    QObject::connect(&holdLimit, &QTimer::timeout, window.get(), [&] {
        box = QApplication::activeModalWidget();
        answerBox();
    });

    QTimer::singleShot(0, window.get(), [&] { QTest::mouseClick(window->btnSeqStart, Qt::LeftButton); });
    ASSERT_TRUE(WaitUntil([&] { return ended && !run.stopped(); }, 90000)) << c.Name;
    EXPECT_TRUE(openAtEnd) << c.Name << ": the step waited for the box to close";
    ASSERT_TRUE(WaitForModalsClosed());
    EXPECT_TRUE(run.SequenceActive()) << "Cancel goes on as if never asked";
    QTest::mouseClick(window->btnSeqStop, Qt::LeftButton);
    EXPECT_TRUE(WaitUntil([&] { return !run.RunActive(); }));
}

INSTANTIATE_TEST_SUITE_P(StepsAndBoxes, TfrmMainBoxDuringStepTest,
                         ::testing::Values(TBoxDuringStep{"the move, the Stop question", asMove, obStopQuestion},
                                           TBoxDuringStep{"the move, Chart Properties", asMove, obChartProperties},
                                           TBoxDuringStep{"the load, the Stop question", asLoad, obStopQuestion},
                                           TBoxDuringStep{"the load, Chart Properties", asLoad, obChartProperties},
                                           TBoxDuringStep{"the injection, the Stop question", asInject, obStopQuestion},
                                           TBoxDuringStep{"the injection, Chart Properties", asInject,
                                                          obChartProperties},
                                           TBoxDuringStep{"the move, Method Save As", asMove, obMethodSaveAs},
                                           TBoxDuringStep{"the load, Method Print", asLoad, obMethodPrint},
                                           TBoxDuringStep{"the move, the editor's Save As", asMove, obEditorSaveAs},
                                           TBoxDuringStep{"the load, the log's Save", asLoad, obLogSave}),
                         [](const auto& Info) { return std::to_string(Info.index); });

namespace {

// The temperature programme's start written to the simulated Cal3300 while the run records, the detector simulated.
class TfrmMainControllerWriteTest : public TWithRealBoxes<TMainWindowRig>,
                                    public ::testing::WithParamInterface<const char*> {
public:
    void SetUp() override {
        TWithRealBoxes<TMainWindowRig>::SetUp();
        ASSERT_TRUE(Controller.Start()) << Controller.ErrorText().toStdString();
        Controller.SetTemperature(310.0);
        Detector.StreamValues({0x0101, 0x0203}, 100);
        MapPorts({Detector.DevicePath(), Controller.DevicePath()});
        WriteAll(ConfigPath(), ReadAll(ConfigPath()) +
                                   "[Setup]\nPort_I=1\nUse_Thermogram=1\n[Thermogram]\nComNumber=2\nAddress=1\n"
                                   "InitialTemperature=40\nS1=S1,450,1,1\n");
        WriteQuickMethod(Home.path());
    }
    // Where Write was logged at or after From; -1 when it was not.
    qsizetype Written(const TModbusRequest& Write, qsizetype From) const {
        const QList<TModbusRequest> writes = Controller.Writes();
        for (qsizetype i = From; i < writes.size(); ++i)
            if (writes[i] == Write)
                return i;
        return -1;
    }

    TTestScale Pace{0.5};
    TDetectorSim Detector;
    TCal3300Sim Controller{1};
};

} // namespace

TEST_P(TfrmMainControllerWriteTest, TheProgrammesStartIsWrittenWholeWhileTheBoxIsOpen) {
    const QString box = GetParam();
    auto window = std::make_unique<TfrmMain>();
    TAcquisition& core = *window->Core;
    TRunController& run = core.Run;
    ASSERT_TRUE(core.Station.ConnectInstruments());
    core.Station.SetSystemReady(true);
    ASSERT_TRUE(WaitUntil([&] { return core.Thermogram.Thermogram.Ready; }));
    core.Methods.BuildMthsFileList();
    window->show();
    qsizetype from = -1; // the programme's writes: those after the recording began
    QObject::connect(&run, &TRunController::Changed, window.get(), [&] {
        if (from < 0 && !run.stopped())
            from = Controller.Writes().size();
    });
    AnswerSampleDialog("Sample", "S1", "quick.xml", "Held");
    OnModal<QMessageBox>([](QMessageBox* ready) { ready->button(QMessageBox::Ok)->click(); });

    QPointer<QMessageBox> shown;
    bool opened = false, written = false, openWhenWritten = false;
    auto answer = [&] {
        if (auto* b = shown ? shown.data() : qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            (b->button(QMessageBox::Cancel) ? b->button(QMessageBox::Cancel) : b->button(QMessageBox::Ok))->click();
    };
    QTimer holdLimit;
    holdLimit.setSingleShot(true);
    QObject::connect(&holdLimit, &QTimer::timeout, window.get(), answer);
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, window.get(), [&] {
        if (from < 0)
            return;
        // The keypad locked and the programme's first register written: the user closes or asks to stop.
        if (!opened && Written({6, 5376, 0}, from) >= 0) {
            opened = true;
            holdLimit.start(20000);
            if (box == "close")
                window->close();
            else
                window->menuStop->trigger();
            shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        }
        // The set point and the unlock follow in their usual time.
        const qsizetype setPoint = Written({6, 127, 4500}, from);
        if (opened && !written && setPoint >= 0 && Written({6, 5632, 0}, setPoint) >= 0) {
            written = true;
            openWhenWritten = shown && shown->isVisible();
            QTimer::singleShot(0, window.get(), answer);
        }
    });
    user.start();
    emit window->menuAnalysis->aboutToShow();
    window->menuSingle->trigger();
    ASSERT_TRUE(WaitUntil([&] { return written; }, 90000));
    EXPECT_TRUE(openWhenWritten) << "the write waited for the box to close";
    ASSERT_TRUE(WaitForModalsClosed());
    EXPECT_FALSE(run.stopped()) << "Cancel goes on as if never asked";
    EXPECT_TRUE(window->isVisible());
    user.stop();
    run.StopAnalysis(rpAborted);
    EXPECT_TRUE(WaitUntil([&] { return !run.RunActive() && !core.Thermogram.Thermogram.SeqActive; }, 60000));
}

INSTANTIATE_TEST_SUITE_P(CloseRefusalAndStopQuestion, TfrmMainControllerWriteTest, ::testing::Values("close", "stop"));

namespace {

class TfrmMainNoticeTest : public TMainWindowRig {
public:
    void SetUp() override {
        TMainWindowRig::SetUp();
        SetDialogSeam(nullptr);
    }
    void TearDown() override {
        SetDialogSeam(&Dialogs.Script);
        TMainWindowRig::TearDown();
    }
};

QMessageBox* ShownBox(const QString& Text) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text() == Text)
            return box;
    return nullptr;
}

} // namespace

TEST_F(TfrmMainNoticeTest, ACloseAskedAsTheCoolingNoticeOpensGoesAheadOnceItIsAnswered) {
    const QString notice = "Turn off cracker to reduce cooling period";
    TfrmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The controller ends its analysis with no run under way: the notice opens, and the user closes the window.
    QPointer<QMessageBox> box;
    bool blocked = false, openAfterClose = false, visibleAfterClose = false;
    QTimer::singleShot(0, &window, [&] {
        QTimer::singleShot(0, &window, [&] {
            box = ShownBox(notice);
            // A window that a modal box blocks never gets the window manager's close.
            blocked = QApplication::activeModalWidget() != nullptr;
            window.close();
            openAfterClose = box && box->isVisible();
            visibleAfterClose = window.isVisible();
            // A box that holds its own loop is answered here, or nothing would go on.
            if (blocked && box)
                QTimer::singleShot(0, box.data(), [&] { box->button(QMessageBox::Ok)->click(); });
        });
        window.Core->Thermogram.Cal33001EndAnalysis(window.Core->Station.Cal33001);
    });
    ASSERT_TRUE(WaitUntil([&] { return !box.isNull() || !window.isVisible(); }));
    EXPECT_FALSE(blocked) << "the notice blocks the window";
    EXPECT_TRUE(openAfterClose);
    EXPECT_TRUE(visibleAfterClose) << "the window closed under the unanswered notice";
    ASSERT_TRUE(box && box->isVisible());
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(WaitUntil([&] { return !window.isVisible(); })) << "the close was forgotten";
}

namespace {

// The session ends (a logout, a shutdown) while a box the user opened during a sequence row's load wait is open.
class TfrmMainSignalWithBoxTest : public TfrmMainRealBoxesTest, public ::testing::WithParamInterface<TOpenedBox> {};

} // namespace

TEST_P(TfrmMainSignalWithBoxTest, TheBoxClosesAsCancelledAndTheProgramEnds) {
    std::unique_ptr<TfrmMain> window = ReadyWindow();
    ASSERT_TRUE(window);
    TRunController& run = window->Core->Run;
    bool opened = false, shown = false;
    QObject::connect(&run, &TRunController::Changed, window.get(), [&] {
        if (opened || !run.loadTime())
            return;
        opened = true;
        QTimer::singleShot(0, window.get(), [&] {
            OpenBox(*window, GetParam());
            shown = QApplication::activeModalWidget() != nullptr;
            raise(SIGTERM);
        });
    });
    // A program that goes on with no window, or whose box holds its end, is ended here, and the test fails.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        CloseModalWindows();
        QCoreApplication::exit(1);
    });
    QTimer::singleShot(0, window.get(), [&] { QTest::mouseClick(window->btnSeqStart, Qt::LeftButton); });
    watchdog.start(60000);
    const int code = QCoreApplication::exec();
    watchdog.stop();
    EXPECT_TRUE(shown);
    EXPECT_EQ(code, 0) << "the program did not end: " << Timeline.join(' ').toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    window.reset();
    // Cancelled: no method file was written, nor any other file in the methods folder.
    EXPECT_EQ(QDir(Home.path() + "/Methods").entryList(QDir::Files), QStringList{"Load.xml"});
}

INSTANTIATE_TEST_SUITE_P(EachRunBox, TfrmMainSignalWithBoxTest,
                         ::testing::Values(obMethodSaveAs, obMethodPrint, obEditorSaveAs, obLogSave));

namespace {

// A box of a single run's start, opened while the power switch's handling sends the method to the detector (the
// user chose the item as the station was being switched on): the sample dialog of File > New or of Analysis >
// Single, or the ready question of a single run whose file File > New prepared.
enum TStartBox { sbNewSampleDialog, sbSingleSampleDialog, sbReadyQuestion };

class TfrmMainStartBoxTest : public TWithRealBoxes<TStationRig>, public ::testing::WithParamInterface<TStartBox> {
public:
    void SetUp() override {
        TWithRealBoxes<TStationRig>::SetUp();
        WriteAll(ConfigPath(), ReadAll(ConfigPath()) + "[Setup]\nPort_I=1\n");
        WriteQuickMethod(Home.path());
    }
};

} // namespace

TEST_P(TfrmMainStartBoxTest, TheSwitchOnSendsTheMethodWholeWhileTheBoxIsOpen) {
    const TStartBox c = GetParam();
    TfrmMain window;
    TAcquisition& core = *window.Core;
    TRunController& run = core.Run;
    core.Station.SetSystemReady(true);
    core.Methods.BuildMthsFileList();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    if (c == sbReadyQuestion) {
        AnswerSampleDialog("Sample", "S1", "quick.xml", "Prepared");
        window.menuNew->trigger();
        ASSERT_TRUE(WaitUntil([&] { return core.RunDatabase.IsOpen(); }));
        ASSERT_TRUE(WaitForModalsClosed());
    }
    const QString prepared = core.RunDatabase.FileName();

    QPointer<QWidget> box;
    bool opened = false, switched = false, openWhenSwitched = false;
    auto answer = [&] {
        // Cancel: nothing is started, and a prepared file is discarded.
        if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            question->button(QMessageBox::Cancel)->click();
        else if (auto* dialog = qobject_cast<TfrmSampleProperties*>(QApplication::activeModalWidget()))
            dialog->BitBtn2->click();
    };
    // A box that holds the switch is answered in the end, so that the test goes on to tell it.
    QTimer holdLimit;
    holdLimit.setSingleShot(true);
    QObject::connect(&holdLimit, &QTimer::timeout, &window, answer);
    // The method's gain and mode reached the detector; the rest follows once the detector has settled.
    QObject::connect(&Detector, &TSimulator::CommandReceived, &window, [&](const QByteArray& Command) {
        if (opened || !Command.startsWith("!B"))
            return;
        opened = true;
        // From the event loop, as the user's choice comes, while the switch's handling waits.
        QTimer::singleShot(0, &window, [&] {
            holdLimit.start(20000);
            if (c == sbNewSampleDialog) {
                window.menuNew->trigger();
            } else {
                emit window.menuAnalysis->aboutToShow();
                window.menuSingle->trigger();
            }
        });
    });
    // The power light comes on as the switch's handling ends, the method sent.
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, &window, [&] {
        if (!opened || switched || !window.aslOnOff->Lit())
            return;
        switched = true;
        box = QApplication::activeModalWidget();
        openWhenSwitched = box && box->isVisible();
        QTimer::singleShot(0, &window, answer);
    });
    user.start();
    QTimer::singleShot(0, &window, [&] { ClickSwitch(window.btnOnOff); });
    ASSERT_TRUE(WaitUntil([&] { return switched; }, 90000));
    user.stop();
    EXPECT_TRUE(openWhenSwitched) << "the switch waited for the box to close";
    EXPECT_TRUE(Devices("D:").contains("D:*F10")) << Timeline.join(' ').toStdString();
    // What the box was opened for ends as its Cancel says.
    ASSERT_TRUE(WaitForModalsClosed(30000));
    EXPECT_TRUE(WaitUntil([&] { return !run.RunActive(); }));
    EXPECT_TRUE(run.stopped());
    EXPECT_TRUE(window.menuNew->isEnabled());
    EXPECT_FALSE(core.RunDatabase.IsOpen());
    if (c == sbReadyQuestion)
        EXPECT_FALSE(QFileInfo::exists(prepared)) << "the prepared file was not discarded";
    EXPECT_TRUE(QDir(Home.path() + "/Data").entryList({"*.fdbs"}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(NewSingleAndReady, TfrmMainStartBoxTest,
                         ::testing::Values(sbNewSampleDialog, sbSingleSampleDialog, sbReadyQuestion));

namespace {

// The program is told to end (a signal) while a single run's start asks the user: its sample dialog or its ready
// question is open.
class TfrmMainStartSignalTest : public TWithRealBoxes<TMainWindowRig>, public ::testing::WithParamInterface<bool> {
public:
    void SetUp() override {
        TWithRealBoxes<TMainWindowRig>::SetUp();
        WriteQuickMethod(Home.path());
    }
};

} // namespace

TEST_P(TfrmMainStartSignalTest, TheBoxClosesAsCancelAndTheProgramEndsLeavingNoRunFile) {
    const bool question = GetParam();
    auto window = std::make_unique<TfrmMain>();
    window->Core->Methods.BuildMthsFileList();
    window->show();
    window->menuDemoMode->trigger();
    if (question)
        AnswerSampleDialog("Sample", "S1", "quick.xml", "Asked");
    bool asked = false;
    QTimer user;
    user.setInterval(1);
    QObject::connect(&user, &QTimer::timeout, window.get(), [&] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool open = question ? qobject_cast<QMessageBox*>(modal) != nullptr
                                   : qobject_cast<TfrmSampleProperties*>(modal) != nullptr;
        if (asked || !open)
            return;
        asked = true;
        window->CloseForSignal();
    });
    // A program that goes on with no window is ended here, and the test fails.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    QTimer::singleShot(0, window.get(), [&] {
        user.start();
        emit window->menuAnalysis->aboutToShow();
        window->menuSingle->trigger();
    });
    watchdog.start(60000);
    const int code = QCoreApplication::exec();
    watchdog.stop();
    user.stop();
    EXPECT_TRUE(asked);
    EXPECT_EQ(code, 0) << "the program went on";
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->Core->Run.RunActive());
    EXPECT_TRUE(window->Core->Run.stopped());
    window.reset();
    EXPECT_TRUE(QDir(Home.path() + "/Data").entryList({"*.fdbs"}).isEmpty())
        << "a run file no sample was injected into";
}

INSTANTIATE_TEST_SUITE_P(SampleDialogAndReadyQuestion, TfrmMainStartSignalTest, ::testing::Values(false, true),
                         [](const auto& Info) { return std::string(Info.param ? "ReadyQuestion" : "SampleDialog"); });
