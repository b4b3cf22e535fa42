// The temperature programme: its checks and total time as tables, and each step's register writes through the
// real controller link against the simulated Cal3300 (a libmodbus server on a pseudo-terminal).

#include "TThermogram.h"
#include "MyUtils.h"
#include "TCal3300Sim.h"
#include "TDialogs.h"
#include "TTestClock.h"
#include "TTestFiles.h"
#include "TTiming.h"

#include <QApplication>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fills the rows from index 0 in the order given; rows past the list stay as TThermogramRows
// default-constructs them, so Programme({}) leaves S1 empty.
TThermogramRows Programme(std::initializer_list<TThermogramStep> Steps) {
    TThermogramRows rows;
    int i = 0;
    for (const TThermogramStep& s : Steps)
        rows[i++] = s;
    return rows;
}

// A write of one register, with Modbus function code 6.
TModbusRequest W(int Address, int Value) {
    return {6, Address, Value};
}

using TWrites = QList<TModbusRequest>;
// The two writes that open every step's register writes and the two that close them;
// AStepWritesItsTuneValuesRampAndSetPoint expects the tune, ramp and set point between them.
const TWrites Lock = {W(768, 5), W(5376, 0)};
const TWrites Unlock = {W(768, 6), W(5632, 0)};

} // namespace

// Lets gtest print a request that differs as, for example, "fc6 768:=5".
inline std::ostream& operator<<(std::ostream& Out, const TModbusRequest& R) {
    return Out << "fc" << R.Function << " " << R.Address << ":=" << R.Value;
}

// The hold limit sits where the hold in seconds passes 65535: 1092 × 60 = 65520 is accepted, 1093
// × 60 = 65580 is not.
TEST(TThermogramRules, ValidityOfProgrammes) {
    struct TCase {
        const char* Name;
        TThermogramRows Rows;
        bool Valid;
    };
    const TCase cases[] = {
        {"empty S1", Programme({}), false},
        {"one step", Programme({{"450", "10", "5"}}), true},
        {"rows after the first empty one are not looked at",
         Programme({{"450", "10", "5"}, {"", "", ""}, {"x", "", ""}}), true},
        {"temperature not a number", Programme({{"45o", "10", "5"}}), false},
        {"ramp empty", Programme({{"450", "", "5"}}), false},
        {"ramp 0", Programme({{"450", "0", "5"}}), false},
        {"ramp 0 on a later step", Programme({{"450", "10", "5"}, {"450", "0", "1"}}), false},
        {"hold 0", Programme({{"450", "10", "0"}}), true},
        {"hold 1092 min", Programme({{"450", "10", "1092"}}), true},
        {"hold 1093 min", Programme({{"450", "10", "1093"}}), false},
        {"temperature at the maximum", Programme({{"600", "10", "5"}}), true},
        {"temperature above the maximum", Programme({{"601", "10", "5"}}), false},
        {"temperature below 0", Programme({{"-5", "10", "5"}}), false},
        {"five steps",
         Programme({{"100", "1", "1"}, {"200", "1", "1"}, {"300", "1", "1"}, {"200", "1", "1"}, {"50", "1", "1"}}),
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // 600 is the highest temperature allowed, which is why 600 passes and 601 fails.
        EXPECT_EQ(ThermogramSequenceValid(c.Rows, 600), c.Valid);
    }
}

TEST(TThermogramRules, TotalMinutesAndStepProgrammes) {
    // Ramp plus hold: 10 + 5 = 15.
    EXPECT_EQ(ThermogramTotalMinutes(Programme({{"450", "10", "5"}})), 15);
    // 10 + 5 + 2 + 3 = 20; the third row's 7 + 7 is not counted because its temperature is empty.
    EXPECT_EQ(ThermogramTotalMinutes(Programme({{"450", "10", "5"}, {"500", "2", "3"}, {"", "7", "7"}})), 20);
    // One field that isn't a number makes the whole total 0, not a sum of the readable fields.
    EXPECT_EQ(ThermogramTotalMinutes(Programme({{"450", "x", "5"}, {"500", "2", ""}})), 0);

    struct TCase {
        const char* Name;
        TThermogramRows Rows;
        int Row;
        int RampRate; // as the controller gets it, before its cap
        int Soak;
    };
    // The rate is in degrees per hour and the soak in seconds. From 40 to 450 in 10 min is 410 /
    // 10 × 60 = 2460; a hold of 5 is 300 s. Going from 450 down to 400 gives −300, written as
    // 65536 − 300 = 65236. A rise of 0.5, 1.5 or 2.5 over 60 min rounds half to even: 0, 2, 2.
    const TCase cases[] = {
        {"heating from the initial temperature", Programme({{"450", "10", "5"}}), 1, 2460, 300},
        {"colder second step wraps to a large rate", Programme({{"450", "10", "5"}, {"400", "10", "1"}}), 2, 65236, 60},
        {"same temperature: no ramp", Programme({{"450", "10", "5"}, {"450", "3", "1"}}), 2, 0, 60},
        {"half a degree an hour rounds to even (0)", Programme({{"40.5", "60", "1"}}), 1, 0, 60},
        {"one and a half rounds to 2", Programme({{"41.5", "60", "1"}}), 1, 2, 60},
        {"two and a half rounds to 2", Programme({{"42.5", "60", "1"}}), 1, 2, 60},
    };
    // The C locale so that "40.5" is read with a decimal point.
    QLocale::setDefault(QLocale::c());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Row is 1-based; 40 is the temperature the first step ramps from.
        const auto step = ThermogramStep(c.Rows, c.Row, 40, 475.0f);
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(step->RampRate, c.RampRate);
        EXPECT_EQ(step->SoakTime, c.Soak);
    }
    // A ramp of 0 gives no step, and so does a row past the programme's last step.
    EXPECT_FALSE(ThermogramStep(Programme({{"450", "0", "5"}}), 1, 40, 475.0f).has_value());
    EXPECT_FALSE(ThermogramStep(Programme({{"450", "10", "5"}}), 2, 40, 475.0f).has_value());
    QLocale::setDefault(QLocale::system());
}

TEST(TThermogramProgrammeTest, ConfigRowsAreReadIntoTheStepsAndWrittenFromThem) {
    TThermogramProgramme programme;
    programme.SetStep(2, {"100", "1", "1"});
    // Stored row i goes to step i + 1.
    const TThermogramStoredRows stored = {
        QStringList{"S1", "450,5", "5", "2"},
        QStringList{},                           // not in the file: the step stays
        QStringList{"S3", "700", "1"},           // a short row: the missing cell is empty
        QStringList{"X4", "300", "1", "1", "9"}, // the label is the step's own; cells past the hold are not read
        QStringList{"S5"},
    };
    // The whole load is announced with one StepsChanged, not one per row.
    QSignalSpy changed(&programme, &TThermogramProgramme::StepsChanged);
    ASSERT_TRUE(programme.LoadStoredRows(stored));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(programme.Step(1), (TThermogramStep{"450,5", "5", "2"}));
    EXPECT_EQ(programme.Step(2), (TThermogramStep{"100", "1", "1"}));
    EXPECT_EQ(programme.Step(3), (TThermogramStep{"700", "1", ""}));
    EXPECT_EQ(programme.Step(4), (TThermogramStep{"300", "1", "1"}));
    EXPECT_TRUE(programme.Step(5).Empty());
    // Written back, each row gets its own label S<n> and exactly four cells, whatever the stored
    // row had.
    const TThermogramStoredRows back = programme.StoredRows();
    EXPECT_EQ(back[0], (QStringList{"S1", "450,5", "5", "2"}));
    EXPECT_EQ(back[3], (QStringList{"S4", "300", "1", "1"}));
    EXPECT_EQ(back[4], (QStringList{"S5", "", "", ""}));
}

TEST(TThermogramProgrammeTest, AReadOnlyProgrammeTakesNoChangeFromTheUserOrTheProgram) {
    // The widgets that exist before, so that construction of the controller and its programme can
    // be shown to add none.
    const qsizetype widgets = QApplication::allWidgets().size();
    TCal3300 cal;
    TThermogramControl control(&cal);
    EXPECT_EQ(QApplication::allWidgets().size(), widgets) << "the programme and its controller need no widget";
    TThermogramProgramme& programme = control.Programme;
    programme.SetStep(1, {"450", "10", "5"});
    const QModelIndex cell = programme.index(1, tcTemperature);
    EXPECT_TRUE(programme.flags(cell) & Qt::ItemIsEditable);
    // Row 0 holds the column titles and column tcLabel the step labels; neither is editable.
    EXPECT_FALSE(programme.flags(programme.index(0, tcTemperature)) & Qt::ItemIsEditable); // titles
    EXPECT_FALSE(programme.flags(programme.index(1, tcLabel)) & Qt::ItemIsEditable);       // labels
    EXPECT_EQ(programme.data(programme.index(0, tcRampTime)).toString(), "Ramp Time (min)");
    EXPECT_EQ(programme.data(programme.index(3, tcLabel)).toString(), "S3");

    QSignalSpy readOnly(&programme, &TThermogramProgramme::ReadOnlyChanged);
    programme.SetReadOnly(true);
    ASSERT_EQ(readOnly.count(), 1);
    EXPECT_FALSE(programme.flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(programme.setData(cell, "500"));
    // SetField takes the column before the row, unlike SetStep and Step.
    EXPECT_FALSE(programme.SetField(tcRampTime, 1, "1"));
    EXPECT_FALSE(programme.SetStep(2, {"500", "1", "1"}));
    EXPECT_FALSE(programme.LoadStoredRows({QStringList{"S1", "500", "1", "1"}}));
    EXPECT_EQ(programme.Step(1), (TThermogramStep{"450", "10", "5"}));
    EXPECT_TRUE(programme.Step(2).Empty());

    programme.SetReadOnly(false);
    EXPECT_TRUE(programme.setData(cell, "500"));
    EXPECT_EQ(programme.Step(1).Temperature, "500");
}

namespace {

// The simulated controller is started and the real TCal3300 opened on its device; Control is
// constructed with &Cal, so Cal has to be declared above it. Members are destroyed in reverse
// order, which takes Control down before Cal, and Sim last.
class TThermogramTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(Sim.Start()) << Sim.ErrorText().toStdString();
        Cal.SetDevicePath(Sim.DevicePath());
        Cal.SetDataBits(E81);
        ASSERT_TRUE(Cal.OpenComPort());
        // The folder where the step looks for chrom.ini.
        Control.TuneFolder = Dir.path();
        // Only the text after the first tab of each log line is kept.
        Control.OnLog = [this](const QString& Line) { LogLines.append(Line.section('\t', 1)); };
        // Set directly so that programmes may start without an initialised controller.
        Control.Thermogram.Ready = true;
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    TTestScale Scale{0.25};
    QTemporaryDir Dir;
    TScopedScriptedDialogs Dialogs;
    TCal3300Sim Sim;
    TCal3300 Cal;
    TThermogramControl Control{&Cal};
    QStringList LogLines;
};

} // namespace

// Tune values come from chrom.ini's section named exactly as the step's temperature, or else from
// defaults.
TEST_F(TThermogramTest, AStepWritesItsTuneValuesRampAndSetPoint) {
    struct TCase {
        const char* Name;
        QByteArray ChromIni;
        TWrites Tune;
    };
    const TCase cases[] = {
        {"no chrom.ini", "", {W(133, 140), W(395, 11), W(396, 5), W(397, 43)}},
        {"chrom.ini with the step's section",
         "[450]\nSp_Band=150\nSp_Intt=12\nSp_Dert=6\nSp_Cyct=44\n",
         {W(133, 150), W(395, 12), W(396, 6), W(397, 44)}},
        {"chrom.ini with another spelling of it",
         "[450.0]\nSp_Band=150\n",
         {W(133, 140), W(395, 11), W(396, 5), W(397, 43)}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case starts with no chrom.ini, so a file from an earlier case can't leak in.
        QFile::remove(Dir.filePath("chrom.ini"));
        if (!c.ChromIni.isEmpty())
            WriteAll(Dir.filePath("chrom.ini"), c.ChromIni);
        Sim.ClearLog();
        LogLines.clear();
        // Ramp off first, so that RampOn() being true afterwards shows the step turned it on.
        Cal.SetRampOn(false);
        Control.Programme.SetRows(Programme({{"450", "10", "5"}}));
        ASSERT_TRUE(Control.StartThermogramStep(1));
        // The set point is written in tenths: 450 becomes 4500.
        EXPECT_EQ(Sim.Writes(), (Lock + c.Tune + TWrites{W(720, 2460), W(980, 1), W(127, 4500)} + Unlock));
        EXPECT_FLOAT_EQ(Cal.SetPoint(), 450.0f);
        EXPECT_EQ(Cal.SoakTime(), 300);
        EXPECT_TRUE(Cal.RampOn());
        EXPECT_TRUE(Control.Thermogram.SeqActive);
        EXPECT_EQ(Control.Thermogram.SeqCurrentRow, 1);
        // Every frame sent and received is logged as hexadecimal text.
        EXPECT_TRUE(LogLines.contains("TX: 01 06 03 00 00 05 49 8D ")) << LogLines.join('\n').toStdString();
        // A write-single-register reply echoes the request, so the received frame matches the one
        // sent.
        EXPECT_TRUE(LogLines.contains("RX: 01 06 03 00 00 05 49 8D "));
    }
}

// From 450 down to 400 the rate before the cap wraps to 65236; the controller gets its cap, 9995,
// instead.
TEST_F(TThermogramTest, AColderStepRampsAtTheControllersHighestRateAndAnEqualOneHasNoRamp) {
    Control.Programme.SetRows(Programme({{"450", "10", "5"}, {"400", "10", "1"}, {"400", "2", "1"}}));
    Sim.ClearLog();
    ASSERT_TRUE(Control.StartThermogramStep(2));
    EXPECT_EQ(Cal.RampRate(), 9995);
    EXPECT_TRUE(Cal.RampOn());
    EXPECT_TRUE(Sim.Writes().contains(W(720, 9995)));
    // Step 3 holds step 2's temperature, so its rate is 0 and the ramp is switched off, even right
    // after the capped step.
    ASSERT_TRUE(Control.StartThermogramStep(3));
    EXPECT_EQ(Cal.RampRate(), 0);
    EXPECT_FALSE(Cal.RampOn());
}

TEST_F(TThermogramTest, ProgrammeRunsStepByStepAndEndsEditable) {
    Control.Programme.SetRows(Programme({{"300", "1", "1"}, {"350", "1", "1"}}));
    QList<int> runTimes;
    Control.OnRunTime = [&](int Minutes) { runTimes.append(Minutes); };
    // Each ramp and hold is 1 min, 4 in all; the total is also reported through OnRunTime.
    EXPECT_EQ(Control.ThermogramTotalMinutes(), 4);
    EXPECT_EQ(runTimes, (QList<int>{4}));

    ASSERT_TRUE(Control.StartProgramme());
    EXPECT_TRUE(Control.Programme.ReadOnly());
    EXPECT_EQ(Control.Programme.CurrentStep(), 1);
    EXPECT_TRUE(Cal.IgnoreEndTemp);
    // The running programme takes no edit: the next step is the one the run started with.
    EXPECT_FALSE(Control.Programme.SetField(tcTemperature, 2, "400"));
    EXPECT_FALSE(Control.Programme.setData(Control.Programme.index(2, tcTemperature), "400"));
    // Soaking with a further step still to come does not mark the end of the sequence.
    Control.Cal33001StartSoakTime(&Cal);
    EXPECT_FALSE(Cal.EndOfSequence);
    Sim.ClearLog();
    // The end of S1's soak writes S2, whose set point of 350 is 3500 in tenths.
    Control.Cal33001EndSoakTime(&Cal);
    EXPECT_EQ(Control.Thermogram.SeqCurrentRow, 2);
    EXPECT_EQ(Control.Programme.CurrentStep(), 2);
    EXPECT_TRUE(Sim.Writes().contains(W(127, 3500)));
    Control.Cal33001StartSoakTime(&Cal);
    // The soak of the last step marks the sequence's end.
    EXPECT_TRUE(Cal.EndOfSequence);
    // After the last step nothing more starts.
    Sim.ClearLog();
    Control.Cal33001EndSoakTime(&Cal);
    EXPECT_TRUE(Sim.Writes().isEmpty());
    EXPECT_EQ(Control.Thermogram.SeqCurrentRow, 2);

    // The end of the analysis leaves the programme editable again and shows the cracker notice in
    // a box.
    Control.Cal33001EndAnalysis(&Cal);
    EXPECT_FALSE(Control.Thermogram.SeqActive);
    EXPECT_FALSE(Control.Programme.ReadOnly());
    EXPECT_TRUE(Control.Programme.SetField(tcTemperature, 2, "400"));
    EXPECT_EQ(runTimes.last(), 4);
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"Turn off cracker to reduce cooling period"});
    EXPECT_EQ(LogLines.filter("Event").mid(0, 5),
              (QStringList{"Cal3300StartSoakTime Event", "Cal3300EndSoakTime Event", "Cal3300StartSoakTime Event",
                           "Cal3300EndSoakTime Event", "Cal3300EndAnalysis Event"}));
}

TEST_F(TThermogramTest, TheEndOfAnalysisNoticeGoesToTheLogWhileARunGoes) {
    // While a run is active the notice goes to the log instead of a box.
    Control.RunActive = [] { return true; };
    Control.Programme.SetRows(Programme({{"300", "1", "1"}}));
    ASSERT_TRUE(Control.StartProgramme());
    Control.Cal33001EndAnalysis(&Cal);
    // No box may hold up an unattended sequence.
    EXPECT_TRUE(Dialogs.Script.Texts().isEmpty());
    EXPECT_EQ(LogLines.filter("Turn off cracker to reduce cooling period").size(), 1);
    EXPECT_FALSE(Control.Programme.ReadOnly());
}

TEST_F(TThermogramTest, AnAbortedProgrammeStartsNoFurtherStep) {
    Control.Programme.SetRows(Programme({{"300", "1", "1"}, {"350", "1", "1"}}));
    ASSERT_TRUE(Control.StartProgramme());
    Sim.ClearLog();
    // The abort ends the soak at once, which starts nothing; the controller cools to its standby set point.
    Control.StopProgramme();
    // 400 is the standby set point of 40.0 in tenths; S2's 3500 is never written.
    EXPECT_TRUE(Sim.Writes().contains(W(127, 400)));
    EXPECT_FALSE(Sim.Writes().contains(W(127, 3500)));
    EXPECT_EQ(Control.Thermogram.SeqCurrentRow, 1);
    // The controller's ready notice then clears AbortSeq and leaves Ready set.
    Control.Cal33001Ready(&Cal);
    EXPECT_FALSE(Control.Thermogram.AbortSeq);
    EXPECT_TRUE(Control.Thermogram.Ready);
}

TEST_F(TThermogramTest, AStopLeftByAControllerThatWentAwayDuringAStepsWriteAbortsNoProgrammeAfterIt) {
    // The record outlives its controller, as the window's does: the first controller goes away during a step's write
    // that a stop came into, and a programme then starts on the next one.
    TThermogram record;
    record.Ready = true;
    // Cal's port is closed so that the controller that goes away can open the same simulated
    // device.
    Cal.CloseComPort();
    auto gone = std::make_unique<TCal3300>();
    gone->SetDevicePath(Sim.DevicePath());
    gone->SetDataBits(E81);
    ASSERT_TRUE(gone->OpenComPort());
    {
        TThermogramControl first(gone.get(), &record);
        first.TuneFolder = Dir.path();
        first.Programme.SetRows(Programme({{"300", "1", "1"}}));
        QTimer user;
        user.setInterval(1);
        // The timer fires during the step's write, once the set point of 300 (3000) has been
        // logged; the stop comes first and the controller is deleted while its write is still in
        // progress.
        QObject::connect(&user, &QTimer::timeout, [&] {
            // Checking gone makes the stop and the deletion happen only once.
            if (!gone || !Sim.Writes().contains(W(127, 3000)))
                return;
            first.StopProgramme();
            gone.reset();
        });
        user.start();
        EXPECT_FALSE(first.StartThermogramStep(1));
        ASSERT_FALSE(gone);
    }
    // Nothing runs on a controller that is gone, and nothing of it is left to abort.
    EXPECT_FALSE(record.SeqActive);
    EXPECT_FALSE(record.AbortSeq);

    // Cal's port is reopened for the programme that follows on the same record.
    ASSERT_TRUE(Cal.OpenComPort());
    TThermogramControl next(&Cal, &record);
    next.TuneFolder = Dir.path();
    next.Programme.SetRows(Programme({{"300", "1", "1"}}));
    Sim.ClearLog();
    // A stop left over from the first controller would abort this step as it starts, which would
    // show as a write of 400.
    ASSERT_TRUE(next.StartThermogramStep(1));
    EXPECT_TRUE(record.SeqActive);
    EXPECT_FALSE(record.AbortSeq);
    EXPECT_FALSE(Sim.Writes().contains(W(127, 400))) << "the next programme was aborted as it started";
}

// StartProgramme checks the rows again: a ramp of 0 is refused with a box, nothing is written and
// the programme stays editable.
TEST_F(TThermogramTest, AProgrammeIsCheckedAgainBeforeEachSample) {
    Control.Programme.SetRows(Programme({{"300", "0", "1"}}));
    Sim.ClearLog();
    EXPECT_FALSE(Control.StartProgramme());
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{"Thermogram not ready or Invalid Sequence"});
    EXPECT_FALSE(Control.Programme.ReadOnly());
    EXPECT_TRUE(Sim.Writes().isEmpty());

    // Valid rows are still refused while the controller is not ready, with a second box.
    Control.Programme.SetRows(Programme({{"300", "1", "1"}}));
    Control.Thermogram.Ready = false;
    EXPECT_FALSE(Control.StartProgramme());
    EXPECT_EQ(Dialogs.Script.Texts().size(), 2);
}
