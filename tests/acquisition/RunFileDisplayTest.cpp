// A stored run shown on the live charts and exported to its raw-data workbook: real run files, the workbook read
// back through the workbook reader.

#include "TRunFileDisplay.h"
#include "TRunTimes.h"

#include "RunFileFixture.h"
#include "TDialogs.h"
#include "TLiveCharts.h"
#include "TRawDataWorkbook.h"
#include "TRunDatabase.h"
#include "TTestFiles.h"
#include "TWorkbook.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

namespace {

// A run file with the given signal times (value = row / 4) and pressure times (psi = 100 + row); without
// pressure times the file has no PRESSURE table at all, as older files.
void WriteRun(const QString& Path, const std::vector<std::uint32_t>& Signal,
              const std::optional<std::vector<std::uint32_t>>& Pressure) {
    // CreateEmptyRunFile makes the file with its tables; the Data folder is created first because
    // the file goes inside it.
    QDir().mkpath(QFileInfo(Path).absolutePath());
    CreateEmptyRunFile(Path);
    TFbDatabase db;
    db.Open(Path, TRunDbLogin().User, TRunDbLogin().Password);
    if (!Pressure)
        db.ExecuteImmediate("DROP TABLE PRESSURE");
    // All rows go into one transaction, committed once at the end; none of them is stored unless
    // Commit is reached.
    TFbTransaction t(db);
    TFbStatement s(db, t, "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)");
    for (size_t i = 0; i < Signal.size(); ++i) {
        // Scale -2 stores i*25 with two decimals, so row 6 reads back as 1.5, which is row / 4.
        s.SetInteger(0, static_cast<std::int64_t>(i) * 25, -2);
        s.SetTime(1, Signal[i]);
        s.Execute(t);
    }
    if (Pressure) {
        TFbStatement p(db, t, "INSERT INTO PRESSURE (PSI, PSI_TIME) VALUES (?, ?)");
        for (size_t i = 0; i < Pressure->size(); ++i) {
            // Pressure row i holds 100 + i, so the tenth row holds 109.
            p.SetInteger(0, 100 + static_cast<std::int64_t>(i));
            p.SetTime(1, (*Pressure)[i]);
            p.Execute(t);
        }
    }
    t.Commit();
}

// Steps of 5000 ticks are half a second, and the modulo wraps past midnight: starting from
// 23:59:00, row 120 is back at 0 ticks.
std::vector<std::uint32_t> EveryHalfSecond(int Rows, std::uint32_t From = At(10, 0, 0)) {
    std::vector<std::uint32_t> times;
    for (int i = 0; i < Rows; ++i)
        times.push_back((From + static_cast<std::uint32_t>(i) * 5000) % static_cast<std::uint32_t>(FbTicksPerDay));
    return times;
}

// Members are built in declaration order, so Window exists before Charts, and Database and Charts
// exist before Display takes them.
class RunFileDisplayTest : public RunFileFixture {
protected:
    QWidget Window;
    TLiveCharts Charts{&Window};
    TRunDatabase Database;
    TRunFileDisplay Display{Database, Charts};
    QStringList Statuses;
    QList<bool> Controls;

    void SetUp() override {
        RunFileFixture::SetUp();
        // The callbacks collect every status text and every enable flag, so tests can compare the
        // whole sequence.
        Display.OnStatus = [this](const QString& Html) { Statuses << Html; };
        Display.OnSetControlsEnabled = [this](bool On) { Controls << On; };
    }
    void TearDown() override {
        // Closes the run file before the base fixture restores DataFolder.
        Database.CloseRunDatabase();
        RunFileFixture::TearDown();
    }
};

TEST_F(RunFileDisplayTest, ShowsEverySignalAndPressureRow) {
    const QString path = DataPath("Run1.fdbs");
    WriteRun(path, EveryHalfSecond(100), EveryHalfSecond(10, At(10, 0, 3)));
    // A point from before the display is replaced: the signal series holds only the file's 100
    // rows.
    Charts.AddSignal(At(9, 0, 0) / double(FbTicksPerDay), 1); // shown before: replaced
    Display.DisplayRunFile(path);
    EXPECT_EQ(Charts.Series1->data()->size(), 100);
    EXPECT_EQ(Charts.Series2->data()->size(), 85);
    EXPECT_EQ(Charts.Series3->data()->size(), 10);
    EXPECT_EQ(Charts.Series3->data()->at(9)->value, 109);
    // The view starts at the first row's time as a fraction of a day and spans one view window.
    EXPECT_DOUBLE_EQ(Charts.xMin, At(10, 0, 0) / double(FbTicksPerDay));
    EXPECT_DOUBLE_EQ(Charts.xMax, Charts.xMin + Charts.viewWindow);
    EXPECT_EQ(Database.FileName(), path);
    EXPECT_TRUE(Database.IsOpen());
    EXPECT_EQ(Statuses.last(), RunFileStatusText(path));
}

TEST_F(RunFileDisplayTest, AnOlderFileWithoutPressureAndARunPastMidnight) {
    const QString path = DataPath("Night.fdbs");
    // 400 half-second rows from 23:59:00 run past midnight; the keys must keep rising beyond 1.0
    // instead of restarting at 0.
    WriteRun(path, EveryHalfSecond(400, At(23, 59, 0)), std::nullopt);
    Display.DisplayRunFile(path);
    EXPECT_EQ(Charts.Series3->data()->size(), 0);
    EXPECT_FALSE(Database.PressureTableOpen());
    const auto data = Charts.Series1->data();
    ASSERT_EQ(data->size(), 400);
    for (int i = 1; i < data->size(); ++i)
        ASSERT_GT(data->at(i)->key, data->at(i - 1)->key) << "row " << i;
    EXPECT_GT(data->at(399)->key, 1.0);
}

// The first scripted answer is empty and acts as Cancel, with no message; the second names a
// missing file, which gives one message and leaves the database closed.
TEST_F(RunFileDisplayTest, OpenErrorsAreShownAndCancelDoesNothing) {
    TScopedScriptedDialogs dialogs;
    dialogs.Script.FileAnswers = {QString(), DataPath("Missing.fdbs")};
    Display.menuOpenClick();
    EXPECT_TRUE(dialogs.Script.Texts().isEmpty());
    ASSERT_EQ(dialogs.Script.Records.size(), 1u);
    EXPECT_EQ(dialogs.Script.Records[0].File.Title, "Open");
    EXPECT_EQ(dialogs.Script.Records[0].File.Filter, "Quelbo+ Data File|*.fdbs");
    EXPECT_EQ(dialogs.Script.Records[0].File.InitialDir, DataFolder + "Data");
    Display.menuOpenClick();
    ASSERT_EQ(dialogs.Script.Texts().size(), 1);
    EXPECT_FALSE(Database.IsOpen());
}

TEST_F(RunFileDisplayTest, SeventyThousandRowsShownAndExportedOnTwoSheets) {
    const QString path = DataPath("Long.fdbs");
    // An empty vector keeps an empty PRESSURE table, which std::nullopt would drop.
    WriteRun(path, EveryHalfSecond(70000), std::vector<std::uint32_t>{});
    Display.DisplayRunFile(path);
    EXPECT_EQ(Charts.Series1->data()->size(), 70000);

    // The file shown is refused for export; another one shown frees it.
    const QString other = DataPath("Other.fdbs");
    WriteRun(other, EveryHalfSecond(3), std::nullopt);
    // Showing Other frees Long for export.
    Display.DisplayRunFile(other);
    QDir().mkpath(DataFolder + "XLS");
    WriteAll(DataFolder + "XLS/Long.xls", "an older workbook, replaced");
    TScopedScriptedDialogs dialogs;
    dialogs.Script.FileAnswers = {path};
    Statuses.clear();
    Display.menuExportToXlsClick();
    EXPECT_TRUE(dialogs.Script.Texts().isEmpty()) << dialogs.Script.Texts().join("|").toStdString();
    EXPECT_EQ(dialogs.Script.Records[0].File.Title, "Select File To Export");
    EXPECT_EQ(Statuses,
              QStringList({BlackStatusText("Exporting, please wait ..."), BlackStatusText("Export completed ...")}));
    EXPECT_EQ(Controls, QList<bool>({false, true}));

    auto book = LoadWorkbook(DataFolder + "XLS/Long.xls");
    // 70000 rows split as 65535 on the first sheet and 4465 on the second, each row taking two
    // cells below a two-cell header.
    ASSERT_EQ(book->SheetCount(), 2);
    for (int sheet : {0, 1}) {
        EXPECT_EQ(book->Cell(sheet, 0, 0)->Text, "SIGNAL_TIME");
        EXPECT_EQ(book->Cell(sheet, 0, 1)->Text, "SIGNAL_1");
    }
    EXPECT_EQ(book->Cells(0).size(), 2u + 2u * 65535);
    EXPECT_EQ(book->Cells(1).size(), 2u + 2u * 4465);
    EXPECT_DOUBLE_EQ(book->Cell(0, 3, 0)->Number, 1.0 / 60) << "a row 1 s after the first";
    EXPECT_DOUBLE_EQ(book->Cell(1, 1, 0)->Number, 65535 * 0.5 / 60) << "minutes go on from the run's first row";
    EXPECT_EQ(Database.FileName(), other) << "the export leaves the shown run as it was";
}

TEST_F(RunFileDisplayTest, ExportRefusedOrFailedSaysSoAndWritesNothing) {
    const QString path = DataPath("Run1.fdbs");
    WriteRun(path, EveryHalfSecond(5), std::vector<std::uint32_t>{});
    Display.DisplayRunFile(path);
    TScopedScriptedDialogs dialogs;

    // The file open on the window's connection, also once closed there.
    for (const bool closed : {false, true}) {
        // The shown file is refused both while it is open and after its connection is closed.
        if (closed)
            Database.CloseRunDatabase();
        dialogs.Script.Clear();
        dialogs.Script.FileAnswers = {path};
        Display.menuExportToXlsClick();
        ASSERT_EQ(dialogs.Script.Texts(),
                  QStringList("The filename: " + path + " is in use\n\rPlease select a different filename"));
        EXPECT_EQ(dialogs.Script.Records.back().Message.DlgType, mtError);
    }
    // A refused export never disables or enables the controls.
    EXPECT_TRUE(Controls.isEmpty());

    // An XLS folder that cannot be made (a file has its name): the export fails, says so, and never reports
    // completion.
    WriteAll(DataFolder + "XLS", "not a folder");
    const QString run2 = DataPath("Run2.fdbs");
    WriteRun(run2, EveryHalfSecond(5), std::vector<std::uint32_t>{});
    dialogs.Script.Clear();
    dialogs.Script.FileAnswers = {run2};
    Statuses.clear();
    Display.menuExportToXlsClick();
    ASSERT_EQ(dialogs.Script.Texts().size(), 1);
    EXPECT_TRUE(dialogs.Script.Texts()[0].contains("XLS"));
    EXPECT_EQ(Statuses.last(), BlackStatusText("Export failed"));
    EXPECT_FALSE(Statuses.contains(BlackStatusText("Export completed ...")));
    EXPECT_EQ(Controls, QList<bool>({false, true}));
    EXPECT_EQ(ReadAll(DataFolder + "XLS"), "not a folder");

    // Cancel: nothing at all.
    dialogs.Script.Clear();
    Statuses.clear();
    Display.menuExportToXlsClick();
    EXPECT_TRUE(Statuses.isEmpty());
    EXPECT_TRUE(dialogs.Script.Texts().isEmpty());
}

} // namespace
