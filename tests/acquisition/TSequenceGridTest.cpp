// The sequence table: its rules for ticks and for leaving a row, sequence files, multi-add and the read-only
// table of a running sequence, on the offscreen platform.

#include "TSequenceGrid.h"
#include "RunFileFixture.h"
#include "TDialogs.h"
#include "TEventWait.h"
#include "TSequenceFile.h"
#include "TSequencePanel.h"
#include "TTestFiles.h"
#include "TUserLocale.h"
#include "TfrmSeqMultiAdd.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

namespace {

// Columns 1 to 9 of a sample row.
void FillRow(TSequenceGrid& G, int Row, const QStringList& Cells) {
    for (int c = 0; c < Cells.size(); ++c)
        G.SetCells(sqPosition + c, Row, Cells[c]);
}

const QStringList Complete = {"12", "2", "S1", "Soil", "No", "2.5", "As.xml", "Soil4", ""};

class SequenceGridTest : public RunFileFixture {
protected:
    TScopedScriptedDialogs Dialogs;
};

TEST_F(SequenceGridTest, StartsWithTitlesNumbersAndUntickedBoxes) {
    TSequenceGrid g;
    EXPECT_EQ(g.objectName(), "asgSequence");
    EXPECT_EQ(g.RowCount(), 31);
    EXPECT_EQ(g.ColCount(), 12);
    QStringList titles;
    for (int c = 0; c < 12; ++c)
        titles << g.Cells(c, 0);
    EXPECT_EQ(titles, QStringList({"", "Position", "Repeat", "Sample ID", "Sample Name", "Std", "Dilution Factor",
                                   "Method Filename", "File Name", "Notes", "Run", "Status"}));
    EXPECT_EQ(g.Cells(0, 30), "30");
    EXPECT_FALSE(g.HasCheckBox(0));
    for (int r = 1; r < 31; ++r)
        ASSERT_TRUE(g.HasCheckBox(r) && !g.Ticked(r)) << r;
}

TEST_F(SequenceGridTest, ATickStaysOnlyOnARowWithColumnsOneToEightFilled) {
    struct TCase {
        const char* Name;
        int EmptyColumn; // 0: none
        bool Stays;
    };
    // Each case empties one of columns one to eight in row 3, or none, and then ticks the Run box
    // through the model. The tick is kept only when nothing required is empty, and only then is
    // the row selected. Notes, the ninth column, may stay empty.
    const TCase cases[] = {{"all filled, notes empty", 0, true},
                           {"method empty", sqMethod, false},
                           {"position empty", sqPosition, false},
                           {"file name empty", sqFileName, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSequenceGrid g;
        FillRow(g, 3, Complete);
        if (c.EmptyColumn)
            g.SetCells(c.EmptyColumn, 3, "");
        // Row 1 is selected first, so any selection of row 3 afterwards can only come from the
        // tick being kept.
        g.SelectRow(1);
        // As a click on the box does it.
        g.model()->setData(g.model()->index(3, sqRun), Qt::Checked, Qt::CheckStateRole);
        EXPECT_EQ(g.Ticked(3), c.Stays);
        EXPECT_EQ(g.selectionModel()->isSelected(g.model()->index(3, sqSampleName)), c.Stays);
    }
}

// asgSequenceRowChanging(From, To) decides whether the current row may be left. The cases give the
// rule: a complete row may be left in either direction, and a partly filled row in neither. An
// empty row may be left only upward, so moving down cannot carry on past a gap.
TEST_F(SequenceGridTest, LeavingARow) {
    struct TCase {
        const char* Name;
        QStringList Cells;
        int From, To;
        bool Allowed;
    };
    // The name is the fourth entry, so FillRow puts it in sqPosition + 3 and leaves every other
    // column empty.
    QStringList onlyName = {"", "", "", "Soil"};
    const TCase cases[] = {
        {"complete row, down", Complete, 2, 3, true},
        {"complete row, up", Complete, 2, 1, true},
        {"only a name, down", onlyName, 2, 3, false},
        {"only a name, up", onlyName, 2, 1, false},
        {"empty row, up", {}, 2, 1, true},
        {"empty row, down", {}, 2, 3, false},
        {"notes only, up", {"", "", "", "", "", "", "", "", "x"}, 2, 1, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSequenceGrid g;
        FillRow(g, c.From, c.Cells);
        EXPECT_EQ(g.asgSequenceRowChanging(c.From, c.To), c.Allowed);
        // The keyboard obeys the same rule.
        g.setCurrentCell(c.From, sqPosition);
        QTest::keyClick(g.viewport(), c.To > c.From ? Qt::Key_Down : Qt::Key_Up);
        // A refused move leaves the cursor on From. An allowed one lands on To.
        EXPECT_EQ(g.currentRow(), c.Allowed ? c.To : c.From);
    }
}

// Row 2 is the last row of a three-row table. Because it is complete, Down appends row 3, numbers
// it "3", gives it a Run box and moves onto it.
TEST_F(SequenceGridTest, DownPastTheLastRowAddsARow) {
    TSequenceGrid g;
    g.SetRowCount(3);
    FillRow(g, 2, Complete);
    g.setCurrentCell(2, sqPosition);
    QTest::keyClick(g.viewport(), Qt::Key_Down);
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(g.currentRow(), 3);
    EXPECT_EQ(g.Cells(0, 3), "3");
    EXPECT_TRUE(g.HasCheckBox(3));
}

// The editor takes "12" from the typed "123", so it refuses a third digit. Return commits the
// value and moves to the next column, Sample ID.
TEST_F(SequenceGridTest, RepeatEditorKeepsTwoDigits) {
    TSequenceGrid g;
    g.show();
    g.EditSequenceCell(sqRepeat, 1);
    auto* editor = g.findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "123");
    EXPECT_EQ(editor->text(), "12");
    QTest::keyClick(editor, Qt::Key_Return);
    // The events queued by Return are handled before the cell is read.
    ProcessEventsFor(20);
    EXPECT_EQ(g.Cells(sqRepeat, 1), "12");
    // Enter went on to the next cell.
    EXPECT_EQ(g.currentColumn(), sqSampleID);
}

// The pop-up is 100 high and as wide as the Notes column. Of the 300 typed characters only 255 are
// kept, and Return commits the text instead of adding a line break.
TEST_F(SequenceGridTest, NotesPopUpTakes255CharactersAndEnterEndsIt) {
    TSequenceGrid g;
    g.resize(1600, 600);
    g.show();
    g.EditSequenceCell(sqNotes, 1);
    auto* memo = g.findChild<QPlainTextEdit*>("MemoEditLink1");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->height(), 100);
    EXPECT_EQ(memo->width(), g.columnWidth(sqNotes));
    QTest::keyClicks(memo, QString(300, 'n'));
    QTest::keyClick(memo, Qt::Key_Return);
    ProcessEventsFor(20);
    EXPECT_EQ(g.Cells(sqNotes, 1), QString(255, 'n'));
}

// The ticked row 2 moves up to row 1 and keeps its tick. The row numbers are redone, so row 1
// reads "1", and the row count falls from 31 to 30.
TEST_F(SequenceGridTest, DeletingRowOneKeepsTheNewRowOneTicked) {
    TSequenceGrid g;
    FillRow(g, 2, Complete);
    g.SetTicked(2, true);
    g.DeleteRowAt(1);
    EXPECT_EQ(g.Cells(sqSampleName, 1), "Soil");
    EXPECT_TRUE(g.Ticked(1));
    EXPECT_EQ(g.Cells(0, 1), "1");
    EXPECT_EQ(g.RowCount(), 30);
}

// The table is saved from one panel and opened in a second one. Row 2 holds a comma, quotes and a
// line break, and all of them must come back unchanged. Row 1's failed status must not survive the
// round trip.
TEST_F(SequenceGridTest, FileRoundTripKeepsRowsTicksAndTitles) {
    TSequencePanel p;
    TSequenceGrid& g = *p.asgSequence;
    FillRow(g, 1, Complete);
    g.SetTicked(1, true);
    FillRow(g, 2, {"3", "1", "X,Y", "say \"hi\"", "Yes", "1", "B.xml", "Run2", "line one\nline two"});
    g.SetStatusImage(1, siFailed);
    const QString path = DataFolder + "Sequences/round.seq";
    Dialogs.Script.FileAnswers = {path};
    p.btnSeqSave->click();
    ASSERT_TRUE(QFileInfo::exists(path));
    const QByteArray bytes = ReadAll(path);
    // The saved file starts with the title row, and every row ends in CR LF. Column 0 is written
    // as the row number, a tick is written as "Y" and the status is left empty.
    EXPECT_TRUE(bytes.startsWith(",Position,Repeat,Sample ID,Sample Name,Std,Dilution Factor,Method "
                                 "Filename,File Name,Notes,Run,Status\r\n1,12,2,S1,Soil,No,2.5,As.xml,Soil4,,Y,\r\n"))
        << bytes.toStdString();
    // The save dialog is checked through the scripted dialog record: it starts in the Sequences
    // folder, uses the .seq filter and asks before overwriting.
    EXPECT_EQ(Dialogs.Script.Records.at(0).File.InitialDir, DataFolder + "Sequences");
    EXPECT_EQ(Dialogs.Script.Records.at(0).File.Filter, "Quelbo+ Sequence (*.seq)|*.seq");
    EXPECT_TRUE(Dialogs.Script.Records.at(0).File.OverwritePrompt);

    TSequencePanel q;
    Dialogs.Script.FileAnswers = {path};
    q.btnSeqOpen->click();
    const TSequenceGrid& h = *q.asgSequence;
    // All 31 rows come back. Every cell before the Run column matches, the tick and the missing
    // tick return as saved, and the status is reset to siNone.
    EXPECT_EQ(h.RowCount(), 31);
    for (int r = 0; r < 31; ++r)
        for (int c = 0; c < sqRun; ++c)
            ASSERT_EQ(h.Cells(c, r), g.Cells(c, r)) << c << "," << r;
    EXPECT_TRUE(h.Ticked(1));
    EXPECT_FALSE(h.Ticked(2));
    EXPECT_EQ(h.StatusImage(1), siNone);
    EXPECT_EQ(h.Cells(sqRun, 1), "");
}

TEST_F(SequenceGridTest, OpeningFollowsTheFileAndItsRules) {
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        int Rows;
        bool Row1Ticked;
    };
    // lines(n, row) builds n lines in all: a title line followed by n - 1 numbered rows, ending in
    // LF only.
    auto lines = [](int n, const QByteArray& row) {
        // This title says "Method", yet row 0 is read back as "Method Filename" with an empty
        // column 0, so the table keeps its own titles and does not take the file's.
        QByteArray b = ",Position,Repeat,Sample ID,Sample Name,Std,Dilution Factor,Method,File Name,Notes,Run,Status\n";
        for (int i = 1; i < n; ++i)
            b += QByteArray::number(i) + row + "\n";
        return b;
    };
    // With 10 lines the table stays at its 31 rows, while 50 lines give 50 rows. A tick is dropped
    // on a row without a method, and only an upper-case "Y" ticks. A byte-order mark and a missing
    // final line break still read.
    const TCase cases[] = {
        {"10 lines", lines(10, ",1,1,A,B,No,1,m.xml,f,,Y,"), 31, true},
        {"50 lines", lines(50, ",1,1,A,B,No,1,m.xml,f,,Y,"), 50, true},
        {"tick on a row without a method", lines(3, ",1,1,A,B,No,1,,f,,Y,"), 31, false},
        {"lower-case y", lines(3, ",1,1,A,B,No,1,m.xml,f,,y,"), 31, false},
        {"byte-order mark and no final line break", "\xEF\xBB\xBF,P\n1,1,1,A,B,No,1,m.xml,f,,Y", 31, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Dir.filePath("case.seq");
        WriteAll(path, c.Bytes);
        TSequencePanel p;
        ASSERT_TRUE(p.OpenSequenceFile(path));
        EXPECT_EQ(p.asgSequence->RowCount(), c.Rows);
        EXPECT_EQ(p.asgSequence->Ticked(1), c.Row1Ticked);
        EXPECT_EQ(p.asgSequence->Cells(sqMethod, 0), "Method Filename");
        EXPECT_EQ(p.asgSequence->Cells(0, 0), "");
    }
}

TEST_F(SequenceGridTest, AFileTooLargeOrUnreadableLeavesTheTableAsItWas) {
    TSequencePanel p;
    FillRow(*p.asgSequence, 1, Complete);
    const QString big = Dir.filePath("big.seq");
    // The file holds MaxLines + 5 line breaks and nothing else.
    WriteAll(big, QByteArray(SequenceFile::MaxLines + 5, '\n'));
    EXPECT_FALSE(p.OpenSequenceFile(big));
    EXPECT_FALSE(p.OpenSequenceFile(Dir.filePath("missing.seq")));
    // Each of the two failures shows one message.
    ASSERT_EQ(Dialogs.Script.Texts().size(), 2);
    EXPECT_TRUE(Dialogs.Script.Texts()[0].startsWith("Cannot open the sequence file"));
    // After both failures, row 1 still holds its sample.
    EXPECT_EQ(p.asgSequence->Cells(sqSampleName, 1), "Soil");
}

TEST_F(SequenceGridTest, SaveNeverLeavesAHalfFile) {
    TSequencePanel p;
    // A folder of that name cannot be replaced by a file: the save fails with a message.
    const QString path = Dir.filePath("taken.seq");
    // A folder now has the file's name, so the save cannot write its file there.
    QDir().mkpath(path);
    EXPECT_FALSE(p.SaveSequenceFile(path));
    EXPECT_EQ(Dialogs.Script.Texts().size(), 1);
    // The save fails, shows one message and leaves the folder in place.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// Every row read comes back padded to FieldCount fields. A quoted field keeps its commas and its
// line breaks, and a doubled quote becomes one quote. An unterminated quote runs to the end of the
// data and keeps the final "\n". Empty data gives no rows, and a lone line break gives one empty
// row. CR LF and LF both end a row.
TEST(SequenceFileTest, ReadsFieldsAsWritten) {
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        QList<QStringList> Rows; // first fields of each row; the rest must be empty
    };
    const TCase cases[] = {
        {"plain", "a,b\r\nc\r\n", {{"a", "b"}, {"c"}}},
        {"quoted comma and quote", "\"x,y\",\"say \"\"hi\"\"\"\n", {{"x,y", "say \"hi\""}}},
        {"quoted line break", "\"one\ntwo\",z\n", {{"one\ntwo", "z"}}},
        {"unterminated quote", "\"open,field\n", {{"open,field\n"}}},
        {"empty file", "", {}},
        {"blank line", "\n", {{""}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto rows = SequenceFile::Read(c.Bytes);
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), c.Rows.size());
        for (int r = 0; r < rows->size(); ++r) {
            ASSERT_EQ(rows->at(r).size(), SequenceFile::FieldCount);
            for (int f = 0; f < SequenceFile::FieldCount; ++f)
                EXPECT_EQ(rows->at(r)[f], f < c.Rows[r].size() ? c.Rows[r][f] : QString()) << r << "," << f;
        }
    }
    // Write and then Read must give back an empty field, a comma, quotes and a CR LF inside a
    // field unchanged.
    const QList<QStringList> written = {{"", "a,b", "\"q\"", "multi\r\nline"}};
    const auto back = SequenceFile::Read(SequenceFile::Write(written));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->at(0).mid(0, 4), written[0]);
    // Data of MaxBytes + 1 bytes is refused and gives no value at all.
    EXPECT_FALSE(SequenceFile::Read(QByteArray(SequenceFile::MaxBytes + 1, 'x')).has_value());
}

// Into an empty table, three samples go to rows 1 to 3. Their positions count up from 5 to 7 and
// their file names get a suffix from " (1)" to " (3)". Each row gets Std "No" and the given
// Repeat, every one is ticked, and the table stays at 31 rows.
TEST_F(SequenceGridTest, MultiAddAppendsAfterTheLastUsedRow) {
    TMultiAddValues v;
    v.Count = 3;
    v.StartPosition = 5;
    v.Repeat = 2;
    v.SampleName = "Soil";
    v.SampleID = "S";
    v.Dilution = "1";
    v.Method = "As.xml";
    v.FileName = "Soil run";

    TSequenceGrid g;
    g.AddSamples(v);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(g.Cells(sqPosition, 1 + k), QString::number(5 + k));
        EXPECT_EQ(g.Cells(sqFileName, 1 + k), QString("Soil run (%1)").arg(k + 1));
        EXPECT_EQ(g.Cells(sqStd, 1 + k), "No");
        EXPECT_EQ(g.Cells(sqRepeat, 1 + k), "2");
        EXPECT_TRUE(g.Ticked(1 + k));
    }
    EXPECT_EQ(g.RowCount(), 31);

    // Earlier rows and their ticks stay; a gap before the last used row is not filled.
    g.SetTicked(2, false);
    FillRow(g, 6, Complete);
    v.Count = 1;
    g.AddSamples(v);
    EXPECT_EQ(g.Cells(sqFileName, 7), "Soil run");
    EXPECT_TRUE(g.Ticked(1));
    EXPECT_FALSE(g.Ticked(2));
    EXPECT_TRUE(g.RowEntirelyEmpty(4));

    struct TGrow {
        int Count, Rows;
    };
    // The cases show that one empty row is always kept after the samples. 29 samples fit in the 31
    // rows, with row 30 left empty. 30 samples need 32 rows, and 40 samples need 42, that is the
    // title row, 40 samples and one empty row.
    for (const TGrow& c : {TGrow{40, 42}, TGrow{5, 31}, TGrow{29, 31}, TGrow{30, 32}}) {
        SCOPED_TRACE(c.Count);
        TSequenceGrid e;
        v.Count = c.Count;
        e.AddSamples(v);
        EXPECT_EQ(e.RowCount(), c.Rows);
        EXPECT_TRUE(e.Ticked(c.Count));
        EXPECT_TRUE(e.RowEntirelyEmpty(e.RowCount() - 1));
        EXPECT_EQ(e.Cells(0, e.RowCount() - 1), QString::number(e.RowCount() - 1));
    }
}

// The dialog opens with 10 samples starting at position 5. Pressing OK with no method chosen keeps
// it open and beeps once. Index 0 is As.xml, the only file written to Methods.
TEST_F(SequenceGridTest, MultiAddDialog) {
    QDir().mkpath(DataFolder + "Methods");
    WriteAll(DataFolder + "Methods/As.xml", "");
    TSequencePanel p;
    OnModal<TfrmSeqMultiAdd>([](TfrmSeqMultiAdd* d) {
        EXPECT_EQ(d->windowTitle(), "Add multiple samples to Sequence");
        EXPECT_EQ(d->spTotalSamp->value(), 10);
        EXPECT_EQ(d->speASstartPos->value(), 5);
        d->spTotalSamp->setValue(2);
        d->edtSampName->setText("Blank");
        QTest::keyClicks(d->ebtSampID, "bl");
        QTest::keyClicks(d->edtFileName, "b:l");
        d->edtDilFct->setValue(0);
        // Not closed while the method is missing.
        d->BitBtn1->click();
        EXPECT_TRUE(d->isVisible());
        d->cmbMthName->setCurrentIndex(0);
        d->BitBtn1->click();
    });
    p.btnSeqMultiAdd->click();
    ASSERT_TRUE(WaitForModalsClosed());
    const TSequenceGrid& g = *p.asgSequence;
    // The typed Sample ID is stored as "BL", upper-cased. The colon typed into the file name is
    // dropped, and the second sample gets the " (2)" suffix.
    EXPECT_EQ(g.Cells(sqSampleID, 1), "BL");
    EXPECT_EQ(g.Cells(sqFileName, 2), "bl (2)");
    // As the dialog shows it: one decimal, in the user's locale.
    EXPECT_EQ(g.Cells(sqDilution, 1), UserLocale().toString(1.0, 'f', 1));
    EXPECT_EQ(g.Cells(sqMethod, 1), "As.xml");
    EXPECT_EQ(Dialogs.Script.BeepCount(), 1);
}

// The running row becomes the current row and can no longer be edited.
TEST_F(SequenceGridTest, ARunningSequenceLocksItsRowsUpToTheRunningOne) {
    TSequencePanel p;
    TSequenceGrid& g = *p.asgSequence;
    FillRow(g, 1, Complete);
    FillRow(g, 2, Complete);
    p.resize(1600, 600);
    p.show();
    // As the program shows a sequence that starts its first row.
    p.ShowRunCommands(false, true);
    g.Sequence().SetRunningRow(1);
    EXPECT_EQ(g.currentRow(), 1);
    g.EditSequenceCell(sqSampleName, 1);
    EXPECT_FALSE(g.Editing());
    // A click on the Run box of the running row does not tick it; the row below takes its tick.
    auto box = [&](int Row) {
        QStyleOptionViewItem option;
        option.initFrom(g.viewport());
        option.rect = g.visualRect(g.model()->index(Row, sqRun));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return g.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &g).center();
    };
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, box(1));
    EXPECT_FALSE(g.Ticked(1));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, box(2));
    EXPECT_TRUE(g.Ticked(2));
    // Nothing replaces or moves the locked row: no clear, no open, no row inserted or deleted above it.
    EXPECT_FALSE(p.btnSeqOpen->isEnabled());
    EXPECT_FALSE(p.btnSeqClear->isEnabled());
    p.btnSeqClearClick();
    g.InsertRowAt(1);
    g.DeleteRowAt(1);
    g.SetCells(sqSampleName, 1, "Changed");
    EXPECT_EQ(g.Cells(sqSampleName, 1), "Soil");
    EXPECT_EQ(g.Cells(sqSampleName, 2), "Soil");
    // Below it the table may be edited and extended.
    g.EditSequenceCell(sqSampleName, 2);
    EXPECT_TRUE(g.Editing());
    QTest::keyClick(g.focusWidget(), Qt::Key_Escape);
    g.InsertRowAt(2);
    EXPECT_TRUE(g.RowEntirelyEmpty(2));
    EXPECT_TRUE(p.btnSeqMultiAdd->isEnabled());
    TMultiAddValues v;
    v.Count = 2;
    v.SampleName = "More";
    v.SampleID = "M";
    v.Dilution = "1";
    v.Method = "As.xml";
    v.FileName = "More";
    g.AddSamples(v);
    EXPECT_EQ(g.Cells(sqFileName, 4), "More (1)");
    EXPECT_TRUE(g.Ticked(5));

    // The sequence ends: its rows are free again.
    p.ShowRunCommands(true, false);
    g.Sequence().Lock(0);
    EXPECT_TRUE(p.btnSeqOpen->isEnabled());
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, box(1));
    EXPECT_TRUE(g.Ticked(1));
}

TEST_F(SequenceGridTest, ALongFileLoadsWholeAndATooLargeOneIsRefusedForItsSize) {
    // 10,000 lines: the title line and 9,999 samples, every row kept.
    QByteArray bytes = ",Position,Repeat,Sample ID,Sample Name,Std,Dilution Factor,Method,File Name,Notes,Run,Status\n";
    // The loop starts at 1, so the title line plus these rows give MaxLines lines in all, and the
    // table ends with exactly that many rows.
    for (int i = 1; i < SequenceFile::MaxLines; ++i)
        bytes += QByteArray::number(i) + ",1,1,A,B,No,1,m.xml,f" + QByteArray::number(i) + ",,Y,\n";
    const QString path = Dir.filePath("long.seq");
    WriteAll(path, bytes);
    TSequencePanel p;
    ASSERT_TRUE(p.OpenSequenceFile(path));
    EXPECT_EQ(p.asgSequence->RowCount(), SequenceFile::MaxLines);
    EXPECT_EQ(p.asgSequence->Cells(sqFileName, 9999), "f9999");
    EXPECT_TRUE(p.asgSequence->Ticked(9999));

    const QString big = Dir.filePath("big.seq");
    // This file is refused for its byte count alone. The message names the limit, and the rows
    // already loaded stay as they were.
    WriteAll(big, QByteArray(SequenceFile::MaxBytes + 1, 'x'));
    EXPECT_FALSE(p.OpenSequenceFile(big));
    ASSERT_EQ(Dialogs.Script.Texts().size(), 1);
    EXPECT_TRUE(Dialogs.Script.Texts()[0].endsWith("it is too large for a sequence (at most 4 MB)."))
        << Dialogs.Script.Texts()[0].toStdString();
    EXPECT_EQ(p.asgSequence->RowCount(), SequenceFile::MaxLines);
}

} // namespace
