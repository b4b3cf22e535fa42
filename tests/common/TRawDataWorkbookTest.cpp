// The raw-data workbook of real run files, read back through the workbook readers.

#include "TRawDataWorkbook.h"
#include "RunFileFormat.h"
#include "TFbDatabase.h"
#include "TRunFileReader.h"
#include "TRunTimes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Dir belongs to each test. FShared is created once per suite and holds the long run that several
// tests read.
class RawDataWorkbookTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;

    // One run longer than a sheet, shared by the tests that need it: 65,545 rows.
    static void SetUpTestSuite() {
        FShared = new QTemporaryDir;
        // Ten rows beyond one full sheet, so the export must start a second sheet.
        FLongRun = WriteRun(FShared->filePath("Long.fdbs"), RawDataRowsPerSheet + 10, {});
    }
    static void TearDownTestSuite() {
        // Deleting the directory removes the long run with it.
        delete FShared;
        FShared = nullptr;
    }
    static QTemporaryDir* FShared;
    static QString FLongRun;

    QString MakeRun(const QString& Name, int Rows, const std::vector<std::uint32_t>& Times = {}) {
        return WriteRun(Dir.filePath(Name), Rows, Times);
    }

    // A run file of Rows signal rows, one every half second from 10:00, value = row / 4; or of the given times.
    static QString WriteRun(const QString& Path, int Rows, std::vector<std::uint32_t> Times) {
        const QString path = Path;
        CreateEmptyRunFile(path);
        TFbDatabase db;
        // A default-constructed login is KVL/tulipfarm.
        db.Open(path, TRunDbLogin().User, TRunDbLogin().Password);
        TFbTransaction t(db);
        TFbStatement s(db, t, "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)");
        // Rows is used only when no times are given: the night run passes 0 rows and four times.
        if (Times.empty())
            for (int i = 0; i < Rows; ++i)
                Times.push_back(At(10, 0, 0) + static_cast<std::uint32_t>(i) * 5000);
        for (size_t i = 0; i < Times.size(); ++i) {
            // The value i*25 with scale -2 gives i/4, so row 3 holds 0.75.
            s.SetInteger(0, static_cast<std::int64_t>(i) * 25, -2);
            s.SetTime(1, Times[i]);
            s.Execute(t);
        }
        t.Commit();
        return path;
    }
};

QTemporaryDir* RawDataWorkbookTest::FShared = nullptr;
QString RawDataWorkbookTest::FLongRun;

void ExpectHeader(const TWorkbook& Book, int Sheet) {
    EXPECT_EQ(Book.Cell(Sheet, 0, 0)->Text, "SIGNAL_TIME");
    EXPECT_EQ(Book.Cell(Sheet, 0, 1)->Text, "SIGNAL_1");
}

} // namespace

TEST_F(RawDataWorkbookTest, AFullSheetGoesOnInANewSheetWithItsOwnHeader) {
    const QString& run = FLongRun;
    for (const char* ext : {"xls", "xlsx"}) {
        SCOPED_TRACE(ext);
        const QString out = Dir.filePath(QStringLiteral("Run1.") + ext);
        ExportRunToWorkbook(run, out);
        auto book = LoadWorkbook(out);
        ASSERT_EQ(book->SheetCount(), 2);
        ExpectHeader(*book, 0);
        ExpectHeader(*book, 1);
        const std::vector<TWorkbookCell> first = book->Cells(0), second = book->Cells(1);
        // Each data row has two cells, plus the two header cells. With RawDataRowsPerSheet at
        // 65,535, the last data row is row 65,535, the 65,536th row.
        ASSERT_EQ(first.size(), 2u + 2u * RawDataRowsPerSheet) << "rows 2 to 65536";
        EXPECT_EQ(first.back().Row, RawDataRowsPerSheet);
        EXPECT_DOUBLE_EQ(book->Cell(0, 1, 0)->Number, 0);
        // Row 4 is data row 3: 1.5 s is 0.025 min.
        EXPECT_DOUBLE_EQ(book->Cell(0, 4, 0)->Number, 0.025); // 1.5 s
        EXPECT_DOUBLE_EQ(book->Cell(0, 4, 1)->Number, 0.75);
        ASSERT_EQ(second.size(), 2u + 2u * 10u);
        // Minutes on the second sheet go on from the run's first row.
        EXPECT_DOUBLE_EQ(book->Cell(1, 1, 0)->Number, RawDataRowsPerSheet * 0.5 / 60);
        // The second sheet's first row is data row 65,535: 65,535 × 0.5 s / 60 = 546.125 min, and
        // its value is 65,535 / 4 = 16,383.75.
        EXPECT_DOUBLE_EQ(book->Cell(1, 1, 1)->Number, RawDataRowsPerSheet * 0.25);
        if (QByteArray(ext) == "xlsx") {
            // The active sheet is checked only for xlsx.
            EXPECT_EQ(book->ActiveSheet(), 1);
        }
    }
}

TEST_F(RawDataWorkbookTest, MinutesAreFractionsAndGoOnPastMidnight) {
    // 90 s after the first row is 1.5 min; past midnight the minutes keep counting up.
    const QString run = MakeRun("Night.fdbs", 0, {At(23, 58, 30), At(23, 59, 0), At(23, 59, 30), At(0, 1, 0)});
    const QString out = Dir.filePath("Night.xls");
    ExportRunToWorkbook(run, out);
    auto book = LoadWorkbook(out);
    ASSERT_EQ(book->SheetCount(), 1);
    // Row 3 is 23:59:30, one minute after the first row.
    EXPECT_DOUBLE_EQ(book->Cell(0, 3, 0)->Number, 1.0);
    EXPECT_DOUBLE_EQ(book->Cell(0, 4, 0)->Number, 2.5);
    EXPECT_DOUBLE_EQ(book->Cell(0, 4, 1)->Number, 0.75);
}

TEST_F(RawDataWorkbookTest, AnEmptyRunGivesOneEmptySheet) {
    const QString run = MakeRun("Empty.fdbs", 0);
    for (const char* ext : {"xls", "xlsx"}) {
        const QString out = Dir.filePath(QStringLiteral("Empty.") + ext);
        ExportRunToWorkbook(run, out);
        auto book = LoadWorkbook(out);
        ASSERT_EQ(book->SheetCount(), 1) << ext;
        // An empty run has no cells at all, not even a header.
        EXPECT_TRUE(book->Cells(0).empty()) << ext;
    }
}

TEST_F(RawDataWorkbookTest, NamedSheetsOfSeveralRunsCountSheetsOfTheWholeWorkbook) {
    const QString& longRun = FLongRun;
    const QString shortRun = MakeRun("Short.fdbs", 3);
    auto book = NewWorkbook(wfXls);
    TRunFileReader reader;
    reader.Open(longRun);
    // WriteRawDataSheets returns the index of the last sheet it filled: the long run fills sheets
    // 0 and 1.
    int last = WriteRawDataSheets(reader, *book, 0, "Long.fdbs");
    EXPECT_EQ(last, 1);
    // A new sheet is added at the end, and the next run starts at last + 1.
    book->InsertSheet(book->SheetCount());
    reader.Open(shortRun);
    last = WriteRawDataSheets(reader, *book, last + 1, "Short.fdbs");
    EXPECT_EQ(last, 2);
    const QString out = Dir.filePath("Batch.xls");
    book->Save(out);
    auto back = LoadWorkbook(out);
    ASSERT_EQ(back->SheetCount(), 3);
    EXPECT_EQ(back->SheetName(0), "Long.fdbs");
    // A run's second sheet is named after the run with "(2)" added.
    EXPECT_EQ(back->SheetName(1), "Long.fdbs(2)");
    EXPECT_EQ(back->SheetName(2), "Short.fdbs");
    EXPECT_EQ(back->Cells(1).size(), 2u + 2u * 10u);
    EXPECT_EQ(back->Cells(2).size(), 2u + 2u * 3u);
}

TEST_F(RawDataWorkbookTest, AnUnreadableRunWritesNothing) {
    QFile damaged(Dir.filePath("Bad.fdbs"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a database");
    damaged.close();
    const QString out = Dir.filePath("Bad.xls");
    auto old = NewWorkbook(wfXls);
    old->SetText(0, 0, 0, "old");
    old->Save(out);
    // Both a damaged run and a missing one throw ERunFileError. The workbook saved before them is
    // read back unchanged.
    EXPECT_THROW(ExportRunToWorkbook(damaged.fileName(), out), ERunFileError);
    EXPECT_THROW(ExportRunToWorkbook(Dir.filePath("Missing.fdbs"), out), ERunFileError);
    EXPECT_EQ(LoadWorkbook(out)->Cell(0, 0, 0)->Text, "old");
}
