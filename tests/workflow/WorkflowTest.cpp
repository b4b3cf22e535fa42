// A chemist's day from start to finish, both programs in one program folder: Quelbo+ runs a sequence of three
// standards and two samples against the detector, autosampler and pump simulators and writes the runs into
// Data/; QuelboCalc+ then makes a project of them, sets the species window, calibrates, quantifies the samples,
// prints a report and exports the results. The files one program writes are the files the other reads.
//
// Each injection (the autosampler's inject relay) gives a peak whose height above a flat baseline is Scale times
// the row's concentration. The detector simulator sends it from the moment the recording has started, so that no
// line of it is lost however long the machine takes between the relay and the recording. The peak is a plateau
// many points wide and the method's filter factor is 1, so the height read back is the simulator's value itself,
// whatever the pace of the lines; the species window spans the whole run, so that the peak's place in it does not
// matter either.

#include "AutoSamplerPort.h"
#include "RunFileFormat.h"
#include "TAcquisition.h"
#include "TAutosamplerSim.h"
#include "TComPort.h"
#include "TDetectorSim.h"
#include "TDialogs.h"
#include "TEventWait.h"
#include "TMain.h"
#include "TProcessingProgram.h"
#include "TProgramFolder.h"
#include "TProgramHome.h"
#include "TProjectFrm.h"
#include "TReadBack.h"
#include "TReportDocument.h"
#include "TRunController.h"
#include "TRunFileReader.h"
#include "TSSIPumpSim.h"
#include "TSequenceGrid.h"
#include "TSequencePanel.h"
#include "TSwitch.h"
#include "TTestClock.h"
#include "TTestFiles.h"
#include "TTiming.h"
#include "TWorkbook.h"
#include "TfrmComSelect.h"
#include "TfrmMain.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

namespace {

constexpr double Baseline = 100.0; // signal units
constexpr double Scale = 50.0;     // signal units per concentration unit

// One row of the sequence table and the concentration its vial holds (what the detector sees, before dilution).
struct TSeqRow {
    const char* Position;
    const char* Repeat;
    const char* Name;
    const char* Std;
    const char* Dilution;
    const char* FileName;
    double Conc;
};

const TSeqRow Rows[] = {
    {"2", "1", "Std low", "Yes", "1", "Std1", 1.0},  {"3", "1", "Std mid", "Yes", "1", "Std2", 2.5},
    {"4", "1", "Std high", "Yes", "1", "Std3", 5.0}, {"5", "1", "River", "No", "2", "River", 3.0},
    {"6", "2", "Lake", "No", "1", "Lake", 1.5},
};

// Raw detector digits (tenths of a signal unit) of the lines after one injection: baseline, a ramp, a plateau of
// Scale x Conc above it, a ramp down and baseline for longer than the run lasts.
QList<quint16> PeakProfile(double Conc) {
    const double top = Scale * Conc;
    QList<quint16> raw;
    auto add = [&raw](double Signal) { raw << static_cast<quint16>(std::lround(Signal * 10)); };
    for (int i = 0; i < 40; ++i)
        add(Baseline);
    for (int i = 1; i <= 5; ++i)
        add(Baseline + top * i / 6);
    for (int i = 0; i < 40; ++i)
        add(Baseline + top);
    for (int i = 5; i >= 1; --i)
        add(Baseline + top * i / 6);
    for (int i = 0; i < 400; ++i)
        add(Baseline);
    return raw;
}

class WorkflowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Home.isValid());
        EnterProgramHome(Home.path());
        // The station as the port dialog saves it: detector, autosampler and an isocratic pump on COM1 to COM3,
        // which are the simulators' pseudo-terminals.
        WriteAll(Home.path() + "/Config.ini",
                 "[Setup]\nPort_I=1\nPort_AS=2\nPort_PUMP=3\nUse_PUMP=1\nPUMP_Type=0\n[SerialPorts]\nCOM1=" +
                     Detector.DevicePath().toLocal8Bit() + "\nCOM2=" + Sampler.DevicePath().toLocal8Bit() +
                     "\nCOM3=" + Pump.DevicePath().toLocal8Bit() + "\n");
        QDir().mkpath(Home.path() + "/Methods");
        WriteAll(
            Home.path() + "/Methods/Arsenic.xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n  <Method_Properties Filter_Factor=\"1\" "
            "Inject_Port=\"B\" Inject_Twice=\"0\" Load_Time=\"1\" Run_Time=\"1\"/>\n</Configuration>\n");
        // The detector sends all the time: its baseline until the first injection.
        Detector.StreamValues({static_cast<quint16>(std::lround(Baseline * 10))}, 400);
        // Each injection starts the next row's peak; repeats inject again from the same vial.
        for (const TSeqRow& r : Rows)
            for (int i = 0; i < QByteArray(r.Repeat).toInt(); ++i)
                Injections << r.Conc;
        QObject::connect(&Sampler, &TSimulator::CommandReceived, [this](const QByteArray& Command) {
            if (Command.trimmed() != "relay_write(b,1)")
                return;
            InjectedConc = Injected < Injections.size() ? Injections[Injected] : 0;
            ++Injected;
        });
    }

    // The peak of the last injection, once the window records: 400 ms of program time a line, so that a one-minute
    // run records about 150 of them, the peak ending near the 90th.
    void SendPeakOnceRecording(const TfrmMain& Window) {
        if (!InjectedConc || Window.Core->Run.stopped())
            return;
        Detector.StreamValues(PeakProfile(*InjectedConc), 400, false);
        InjectedConc.reset();
    }
    void TearDown() override { LeaveProgramHome(); }

    // Quelbo+: started on the program folder, the sequence typed into the table, Start pressed; back when the last
    // row has recorded and the window is closed.
    void RunSequence(bool Demo) {
        TfrmMain window;
        ASSERT_TRUE(window.Core->Station.samplerInUse);
        ASSERT_TRUE(window.Core->Station.pumpInUse);
        window.show();
        if (Demo) {
            // A demo sequence still moves the autosampler: the station is connected first.
            ASSERT_TRUE(window.Core->Station.ConnectInstruments());
            window.menuDemoMode->trigger();
            ASSERT_TRUE(window.menuDemoMode->isChecked());
        }
        // The power switch on: the port dialog confirmed as Config.ini set it up, the station connected and ready.
        OnModal<TfrmComSelect>([](TfrmComSelect* d) { d->accept(); });
        QTest::mouseClick(window.btnOnOff, Qt::LeftButton, {}, window.btnOnOff->rect().center());
        ASSERT_TRUE(WaitUntil([&] { return window.Core->SequenceMayStart(); }, 300000));
        TSequenceGrid& grid = *window.AdvPanelSeq->asgSequence;
        int row = 1;
        for (const TSeqRow& r : Rows) {
            const QStringList cells{r.Position,    r.Repeat,  "ID " + QString::number(row), r.Name, r.Std, r.Dilution,
                                    "Arsenic.xml", r.FileName};
            for (int c = 0; c < cells.size(); ++c)
                grid.SetCells(sqPosition + c, row, cells[c]);
            grid.SetTicked(row, true);
            ++row;
        }
        ASSERT_TRUE(window.btnSeqStart->isEnabled());
        QTest::mouseClick(window.btnSeqStart, Qt::LeftButton);
        ASSERT_TRUE(WaitUntil(
            [&] {
                SendPeakOnceRecording(window);
                return DataFiles().size() == 6 && !window.Core->Run.RunActive();
            },
            600000))
            << DataFiles().join(", ").toStdString() << " | " << Dialogs.Script.Texts().join('|').toStdString();
        EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
        // Demo Mode replaces the detector's values, not the autosampler: every sample is still injected.
        EXPECT_EQ(Injected, 6);
        EXPECT_FALSE(Pump.Commands().isEmpty()) << "the pump took no part";
        window.close();
    }

    QStringList DataFiles() const {
        QStringList paths;
        for (const QFileInfo& f : QDir(Home.path() + "/Data").entryInfoList({"*.fdbs"}, QDir::Files, QDir::Name))
            paths << f.absoluteFilePath();
        return paths;
    }
    QStringList DataFilesStartingWith(const QString& Prefix) const {
        QStringList paths;
        for (const QString& p : DataFiles())
            if (QFileInfo(p).fileName().startsWith(Prefix))
                paths << p;
        return paths;
    }

    // QuelboCalc+: a new project from the start-up dialog.
    void NewProject(TMain& Main, const QString& Name) {
        QSignalSpy done(&Main, &TMain::StartupDialogDone);
        OnModal<TProjectFrm>([Name](TProjectFrm* frm) {
            QTest::keyClicks(frm->p_Name, Name);
            QTest::mouseClick(frm->Button3, Qt::LeftButton);
        });
        Main.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() > 0; }, 300000));
        ASSERT_EQ(Main.Project().ProjectName, Name);
    }
    // The species window over the whole of the shown standard's run, once its peak is seen inside it.
    void SetWindowOverTheRun(TMain& Main) {
        const std::vector<double>& y = Main.Project().ShownCurve(rkStandards).Y;
        const int n = static_cast<int>(y.size());
        int first = 0;
        while (first < n && y[first] < (Baseline + 1))
            ++first;
        int last = n - 1;
        while (last > 0 && y[last] < (Baseline + 1))
            --last;
        ASSERT_LT(first, last) << "no peak in " << n << " points";
        ASSERT_GE(first, 1) << "the peak began before the recording";
        ASSERT_LT(last, n - 1) << "the peak ended after the recording";
        Main.s_ReadingClick(0);
        Main.s_ReadingClick(n - 1);
    }
    // The standards and samples from Data/, the species window set on the first standard (over its whole run, or
    // anywhere on demo values), the concentrations typed in.
    void EvaluateProject(TMain& Main, bool Demo = false) {
        Dialogs.Script.FileAnswers.push_back(DataFilesStartingWith("Std"));
        Main.OpenStandardClick();
        ASSERT_EQ(Main.Project()._s, 3);
        Main.s_SampleListSelectCell(0, 0);
        if (Demo) {
            Main.s_ReadingClick(10);
            Main.s_ReadingClick(50);
        } else {
            SetWindowOverTheRun(Main);
            if (HasFatalFailure())
                return;
        }
        ASSERT_EQ(Main.Project()._sp, 1);
        for (int i = 0; i < 3; ++i) {
            Main.s_SampleListSelectCell(0, i);
            ASSERT_TRUE(Main.s_GridEditingDone(1, 10, QString::number(Rows[i].Conc)));
        }
        Main.PageControl1->setCurrentWidget(Main.TabCalibration);
        Main.c_CmboMeasuredBy->setCurrentIndex(1); // Peak Height
        Main.c_CmboMeasuredByChange();
        Dialogs.Script.FileAnswers.push_back(DataFilesStartingWith("River") + DataFilesStartingWith("Lake"));
        Main.a_TBtnAddClick();
        ASSERT_EQ(Main.Project()._a, 3);
        Main.PageControl1->setCurrentWidget(Main.TabSamples);
    }

    QTemporaryDir Home;
    QTemporaryDir Out;
    TScopedScriptedDialogs Dialogs;
    TTestScale Fast{0.05};
    TDetectorSim Detector;
    TAutosamplerSim Sampler{TAutosamplerSim::m73100};
    TSSIPumpSim Pump{false};
    QList<double> Injections;
    int Injected = 0;
    std::optional<double> InjectedConc; // injected, its peak not sent yet
};

TEST_F(WorkflowTest, SequenceRecordedThenCalibratedQuantifiedPrintedAndExported) {
    RunSequence(false);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(DataFilesStartingWith("Lake").size(), 2) << DataFiles().join(", ").toStdString();
    // Each run file carries its row's sample values, which QuelboCalc+ shows and quantifies with.
    for (const TSeqRow& r : Rows)
        for (const QString& path : DataFilesStartingWith(r.FileName)) {
            SCOPED_TRACE(path.toStdString());
            TRunFileReader reader;
            reader.Open(path);
            TRunSampleRow sample;
            ASSERT_TRUE(reader.ReadSample(sample));
            EXPECT_EQ(sample.Text(SampleColumnName(scName)).trimmed(),
                      QLatin1String(r.Name)); // a CHAR column: blank-padded
            EXPECT_EQ(sample.Integer(SampleColumnName(scPos)), QByteArray(r.Position).toInt());
            EXPECT_EQ(sample.Integer(SampleColumnName(scStd)), QByteArray(r.Std) == "Yes" ? 1 : 0);
            EXPECT_DOUBLE_EQ(sample.Text(SampleColumnName(scDilution)).toDouble(), QByteArray(r.Dilution).toDouble());
            EXPECT_GT(reader.ReadSignal().size(), 90u);
        }

    TProcessingProgram program;
    TMain& main = program.Main;
    NewProject(main, "Day1");
    ASSERT_FALSE(HasFatalFailure());
    EvaluateProject(main);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();

    // The standards' heights were Scale x concentration above a flat baseline: the line through them is exact.
    const TSpeciesRec& sp = main.Project().SpeciesTable[0];
    EXPECT_NEAR(sp.Slope, Scale, Scale * 1e-3);
    EXPECT_NEAR(sp.Intercept, 0.0, 0.5);
    EXPECT_NEAR(sp.CC, 1.0, 1e-5);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(main.Project().StandardTable[i].Species[0].PeakHeight, Scale * Rows[i].Conc, 0.05) << i;

    // The river was diluted 2-fold: its vial read 3, the sample holds 6. The lake's two repeats read 1.5 each.
    ASSERT_EQ(main.Project()._a, 3);
    // Every sample's numbers, computed when asked for.
    ASSERT_TRUE(main.Project().UpdateSamples());
    QStringList names;
    for (int p = 0; p < 3; ++p) {
        const QString name = Cell(main.SamplesView->SampleList, p, 0);
        names << name;
        const double expected = name.startsWith("River") ? 6.0 : 1.5;
        EXPECT_NEAR(main.Project().SampleTable[p].Species[0].Conc, expected, 0.01) << name.toStdString();
    }

    // The report of every sample, as printed to paper, read back.
    std::vector<QString> printed;
    const auto savedPreviewer = TReportDocument::Previewer;
    TReportDocument::Previewer = [&](const TReportDocument& Doc, QWidget*) {
        const QString pdf = Out.filePath(QStringLiteral("report%1.pdf").arg(printed.size()));
        ASSERT_TRUE(Doc.PrintToPdf(pdf));
        printed.push_back(PdfText(pdf));
    };
    main.PrintAllClick();
    TReportDocument::Previewer = savedPreviewer;
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].count("Analysis Sample Report"), 3) << printed[0].toStdString();
    for (const char* s : {"Day1", "River", "Lake", "6.000", "1.500"})
        EXPECT_TRUE(printed[0].contains(QLatin1String(s))) << s << "\n" << printed[0].toStdString();

    // The results workbook: one sheet a sample, the concentration in the species' row.
    const QString book = Out.filePath("Day1 results.xlsx");
    Dialogs.Script.FileAnswers.push_back(book);
    main.SamplesView->TBtnExportPlus->click();
    const auto wb = LoadWorkbook(book);
    ASSERT_TRUE(wb);
    ASSERT_EQ(wb->SheetCount(), 3);
    for (int s = 0; s < 3; ++s) {
        const auto conc = wb->Cell(s, 1, 9);
        ASSERT_TRUE(conc) << s;
        const bool river = wb->SheetName(s).startsWith("River");
        const double value = conc->Text.isEmpty() ? conc->Number : conc->Text.toDouble();
        QStringList row;
        for (int c = 0; c < 12; ++c)
            if (const auto cell = wb->Cell(s, 1, c))
                row << (cell->Text.isEmpty() ? QString::number(cell->Number) : cell->Text);
        EXPECT_NEAR(value, river ? 6.0 : 1.5, 0.01)
            << wb->SheetName(s).toStdString() << ": " << row.join(" | ").toStdString();
    }
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();

    EXPECT_TRUE(main.SaveProject());
    main.close();
}

TEST_F(WorkflowTest, DemoModeSequenceOpensInQuelboCalcWithoutAMessage) {
    RunSequence(true);
    ASSERT_FALSE(HasFatalFailure());

    TProcessingProgram program;
    TMain& main = program.Main;
    NewProject(main, "Demo");
    ASSERT_FALSE(HasFatalFailure());
    EvaluateProject(main, true);
    ASSERT_FALSE(HasFatalFailure());
    main.PageControl1->setCurrentWidget(main.TabCalibration);
    main.PageControl1->setCurrentWidget(main.TabSamples);
    const auto savedPreviewer = TReportDocument::Previewer;
    int previews = 0;
    TReportDocument::Previewer = [&](const TReportDocument& Doc, QWidget*) {
        ++previews;
        EXPECT_TRUE(Doc.PrintToPdf(Out.filePath("demo.pdf")));
    };
    main.PrintAllClick();
    TReportDocument::Previewer = savedPreviewer;
    EXPECT_EQ(previews, 1);
    Dialogs.Script.FileAnswers.push_back(Out.filePath("demo.xls"));
    main.SamplesView->TBtnExportPlus->click();
    EXPECT_TRUE(LoadWorkbook(Out.filePath("demo.xls")));
    EXPECT_TRUE(main.SaveProject());
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
    main.close();
}

} // namespace
