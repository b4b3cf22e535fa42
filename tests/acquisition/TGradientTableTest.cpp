// The gradient table's checks, its table file and the dialog's own rules.

#include "TGradientTable.h"
#include "MyUtils.h"
#include "TDialogs.h"
#include "TStringGrid.h"
#include "TTestFiles.h"
#include "TfrmBinaryPump.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Builds rows 1..Rows with A + B = 100, flows from 1.25 to 9.25, whole-minute times and
// alternating types. Row 1 is 2.25, 5, 95, 1, Step, and row 2 has A = 10, which the bad-file test
// checks.
TGradientTable Filled(int Rows) {
    TGradientTable table;
    for (int r = 1; r <= Rows; ++r) {
        table.SetCell(TGradientTable::gcFlow, r, QString::number(r % 9 + 1) + ".25");
        table.SetCell(TGradientTable::gcA, r, QString::number(r * 5));
        table.SetCell(TGradientTable::gcB, r, QString::number(100 - r * 5));
        table.SetCell(TGradientTable::gcTime, r, QString::number(r));
        table.SetCell(TGradientTable::gcType, r, r % 2 ? "Step" : "Linear");
    }
    return table;
}

const QString Head = "12/14/26 10:00 Binary Gradient Method\r\n\r\nStep Flow  A%  B%  Time  Type\r\n";

class TGradientTableTest : public ::testing::Test {
protected:
    // The C locale is forced so numbers are written and parsed with a decimal point, whatever the
    // machine's locale.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

} // namespace

// A full table of 20 rows has no "End/" line; any shorter table ends with one. SkipEmptyParts
// drops the blank line, so lines[1] is the header.
TEST_F(TGradientTableTest, FileRoundTripsWithEndMarkOnlyWhenRowsAreLeft) {
    for (const int rows : {1, 2, 20}) {
        SCOPED_TRACE(rows);
        const TGradientTable table = Filled(rows);
        const QString text = table.FileText(QDateTime(QDate(2026, 12, 14), QTime(10, 0)));
        const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
        EXPECT_TRUE(lines[0].endsWith(" Binary Gradient Method"));
        EXPECT_EQ(lines[1], "Step Flow  A%  B%  Time  Type");
        EXPECT_EQ(lines[2], "1,2.25,5,95,1,Step");
        EXPECT_EQ(lines.last() == "End/", rows < 20);
        EXPECT_EQ(lines.size(), 2 + rows + (rows < 20 ? 1 : 0));
        TGradientTable back;
        ASSERT_FALSE(back.LoadFileText(text).has_value());
        // Row 0 and column 0 are included, so headers and step numbers must survive the round trip
        // as well.
        for (int r = 0; r <= TGradientTable::RowCount; ++r)
            for (int c = 0; c < TGradientTable::ColCount; ++c)
                ASSERT_EQ(back.Cell(c, r), table.Cell(c, r)) << c << "," << r;
    }
}

// One bad row makes the whole load fail with a message naming the column and record. The table
// keeps its earlier content, checked through row 2's A of "10".
TEST_F(TGradientTableTest, BadRowsRefuseTheWholeFileAndKeepTheTable) {
    struct TCase {
        const char* Row;
        const char* Message;
    };
    // Rejected: flows of 10, 0, 0.015 and text; A over 100; B not equal to 100 - A; a time of 0 or
    // 1.5; an unknown type; five or seven cells; a blank cell.
    const TCase cases[] = {
        {"1,10,50,50,1,Step", "Flow (ml/min) in record number 1"},
        {"1,0,50,50,1,Step", "Flow (ml/min) in record number 1"},
        {"1,0.015,50,50,1,Step", "Flow (ml/min) in record number 1"},
        {"1,abc,50,50,1,Step", "Flow (ml/min) in record number 1"},
        {"1,0.1,101,-1,1,Step", "A (%) in record number 1"},
        {"1,0.1,40,50,1,Step", "B (%) in record number 1"},
        {"1,0.1,50,50,0,Step", "Time (min) in record number 1"},
        {"1,0.1,50,50,1.5,Step", "Time (min) in record number 1"},
        {"1,0.1,50,50,1,Ramp", "Gradient Type * in record number 1"},
        {"1,0.1,50,50,1", "Line 4"},
        {"1,0.1,50,50,1,Step,9", "Line 4"},
        {"1,0.1,50,,1,Step", "B (%) in record number 1 is blank."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row);
        TGradientTable table = Filled(2);
        const auto error = table.LoadFileText(Head + c.Row + "\r\nEnd/\r\n");
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->contains(c.Message)) << error->toStdString();
        EXPECT_EQ(table.Cell(TGradientTable::gcA, 2), "10");
    }
}

// Without "End/" the table ends at the last row in the file. Rows after it are blanked but keep
// their step numbers.
TEST_F(TGradientTableTest, AShortFileEndsTheTableWhereItEnds) {
    TGradientTable table = Filled(5);
    // Cells may be quoted, as a cell holding a blank is written.
    ASSERT_FALSE(table.LoadFileText(Head + "1,\"0.5\",20,80,3,Linear\r\n2,1,40,60,2,Step").has_value());
    EXPECT_EQ(table.FilledRows(), 2);
    EXPECT_EQ(table.Cell(TGradientTable::gcType, 1), "Linear");
    EXPECT_TRUE(table.RowIsBlank(3));
    EXPECT_EQ(table.Cell(TGradientTable::gcNumber, 3), "3");
    // A title alone is an empty table, which has a blank first row.
    EXPECT_TRUE(table.LoadFileText("title").has_value());
}

// Row 3 is blanked, so row 4 after it counts for neither the blank check, the download nor the
// saved file.
TEST_F(TGradientTableTest, BlankCellsAndDownloadStopAtTheFirstBlankRow) {
    TGradientTable table = Filled(4);
    for (int c = TGradientTable::gcFlow; c < TGradientTable::ColCount; ++c)
        table.SetCell(c, 3, "  ");
    EXPECT_FALSE(table.TableHasBlank().has_value());
    // Each command holds flow, A% and time, then 0 for Step or 1 for Linear; B% is not sent.
    EXPECT_EQ(table.DownloadCommands(), (QStringList{"T,2.25,5,1,0", "T,3.25,10,2,1"}));
    EXPECT_TRUE(table.FileText(QDateTime::currentDateTime()).endsWith("2,3.25,10,90,2,Linear\r\nEnd/\r\n"));

    // After ClearData the table has a blank row 1, which the check reports.
    TGradientTable empty;
    empty.ClearData();
    EXPECT_EQ(empty.TableHasBlank(), QString("Flow (ml/min) in record number 1 is blank."));
    table.SetCell(TGradientTable::gcTime, 2, "");
    EXPECT_EQ(table.TableHasBlank(), QString("Time (min) in record number 2 is blank."));
}

// Letters match regardless of case, and B is derived as 100 - A. An unknown letter or an empty A
// gives no value.
TEST_F(TGradientTableTest, TypeLettersCompleteAndBFollowsA) {
    EXPECT_EQ(TGradientTable::TypeFromLetter('s'), QString("Step"));
    EXPECT_EQ(TGradientTable::TypeFromLetter('L'), QString("Linear"));
    EXPECT_FALSE(TGradientTable::TypeFromLetter('x').has_value());
    EXPECT_EQ(TGradientTable::BFromA("35"), QString("65"));
    EXPECT_FALSE(TGradientTable::BFromA("").has_value());
}

TEST_F(TGradientTableTest, DialogRefusesToCloseOnABlankAndSavesAndLoadsFiles) {
    // Messages are recorded instead of shown, and file dialogs take their answers from FileAnswers
    // in order.
    TScopedScriptedDialogs dialogs;
    QTemporaryDir dir;
    TfrmBinaryPump form;
    form.show();
    // Row 1 wholly empty.
    for (int c = TGradientTable::gcFlow; c < TGradientTable::ColCount; ++c)
        form.AdvStringGrid1->SetCells(c, 1, "");
    // With a blank row 1 the download is refused: the form stays open and result() stays 0.
    form.btnDownloadClick();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.result(), 0);
    EXPECT_EQ(dialogs.Script.Texts(), (QStringList{"Flow (ml/min) in record number 1 is blank."}));

    dialogs.Script.Clear();
    // B cannot be selected while A in that row is empty.
    form.AdvStringGrid1SelectCell(TGradientTable::gcB, 1);
    EXPECT_EQ(dialogs.Script.Texts(), (QStringList{"Please enter a valid value for A% first!"}));

    form.SetTable(Filled(3));
    // CanEditCell takes the row first and the column second, unlike SetCells and Cells. B is never
    // edited directly; it follows A.
    EXPECT_FALSE(form.AdvStringGrid1CanEditCell(1, TGradientTable::gcB));
    EXPECT_TRUE(form.AdvStringGrid1CanEditCell(1, TGradientTable::gcA));
    // Entering A = 25 fills in B = 75.
    form.AdvStringGrid1->SetCells(TGradientTable::gcA, 2, "25");
    EXPECT_EQ(form.AdvStringGrid1->Cells(TGradientTable::gcB, 2), "75");

    const QString path = dir.filePath("table.txt");
    dialogs.Script.FileAnswers.push_back(path);
    form.Save1Click();
    const QByteArray saved = ReadAll(path);
    EXPECT_TRUE(saved.contains("2,3.25,25,75,2,Linear\r\n")) << saved.constData();

    // A bad file leaves the grid as it was.
    WriteAll(dir.filePath("bad.txt"), (Head + "1,50,50,50,1,Step\r\n").toUtf8());
    // A fresh table's row 1 flow is 0.1, so that value after the failed load shows the grid was
    // not changed.
    form.SetTable(TGradientTable());
    dialogs.Script.Clear();
    dialogs.Script.FileAnswers.push_back(dir.filePath("bad.txt"));
    form.Load1Click();
    ASSERT_EQ(dialogs.Script.Texts().size(), 1);
    EXPECT_EQ(form.AdvStringGrid1->Cells(TGradientTable::gcFlow, 1), "0.1");

    dialogs.Script.FileAnswers.push_back(path);
    form.Load1Click();
    EXPECT_EQ(form.Table().FilledRows(), 3);
    EXPECT_EQ(form.AdvStringGrid1->Cells(TGradientTable::gcB, 2), "75");

    // With a complete table the download closes the dialog as accepted.
    form.btnDownloadClick();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

// A fresh program folder has no Methods folder yet: the table's Load and Save dialogs open in it, made for them,
// with no file name written in (a dialog given a missing folder opens above it with the folder's name as the file
// name, and Return would save "Methods.txt" beside the program).
TEST_F(TGradientTableTest, LoadAndSaveOpenInTheMethodsFolderMadeWhenMissing) {
    // Points both program folders at an empty temporary folder; the scope guard restores them even
    // when an ASSERT ends the test early.
    TScopedScriptedDialogs dialogs;
    QTemporaryDir home;
    const QString oldApp = AppFolder, oldData = DataFolder;
    AppFolder = DataFolder = home.path() + "/";
    const auto restore = qScopeGuard([&] {
        AppFolder = oldApp;
        DataFolder = oldData;
    });
    const QString methods = home.path() + "/Methods";
    TfrmBinaryPump form;
    form.SetTable(Filled(2));
    for (const bool save : {true, false}) {
        SCOPED_TRACE(save ? "Save" : "Load");
        // Removed before each pass, so Load as well as Save must create the folder.
        QDir(methods).removeRecursively();
        dialogs.Script.Clear();
        save ? form.Save1Click() : form.Load1Click();
        ASSERT_EQ(dialogs.Script.Records.size(), 1u);
        const TFileDialogRequest& request = dialogs.Script.Records[0].File;
        EXPECT_EQ(request.Save, save);
        EXPECT_EQ(request.OverwritePrompt, save);
        EXPECT_EQ(request.InitialDir, methods);
        EXPECT_TRUE(request.FileName.isEmpty());
        EXPECT_EQ(request.Filter, "Binary Pump Configuration File|*.txt");
        EXPECT_EQ(request.DefaultExt, "txt");
        EXPECT_TRUE(QFileInfo(methods).isDir());
    }
}
