// The run reader on real Firebird files: stored order, midnight, empty and older files, damaged files.

#include "TRunFileReader.h"
#include "RunFileFormat.h"
#include "TFbDatabase.h"
#include "TRunTimes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One signal row to store: the value times 100 as an integer, and its time of day in database
// ticks as built by At.
struct TSignalIn {
    std::int64_t Hundredths; // SIGNAL_1 x 100
    std::uint32_t Time;
};

class RunFileReaderTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString FilePath(const QString& Name) const { return Dir.filePath(Name); }

    // A run file as Quelbo+ leaves it, written through the bare wrapper.
    QString MakeRun(const QString& Name, const std::vector<TSignalIn>& Signal,
                    const std::vector<std::pair<int, std::uint32_t>>& Pressure = {}) {
        // Creates an empty run file with its tables, opens it with the run login and inserts the
        // rows in vector order. Each statement is prepared once and executed per row, so the
        // stored order is exactly the order given.
        const QString path = FilePath(Name);
        CreateEmptyRunFile(path);
        TFbDatabase db;
        db.Open(path, TRunDbLogin().User, TRunDbLogin().Password);
        TFbTransaction t(db);
        TFbStatement s(db, t, "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)");
        for (const TSignalIn& in : Signal) {
            // Scale -2 stores the integer as hundredths, so 123456 reads back as 1234.56.
            s.SetInteger(0, in.Hundredths, -2);
            s.SetTime(1, in.Time);
            s.Execute(t);
        }
        TFbStatement p(db, t, "INSERT INTO PRESSURE (PSI, PSI_TIME) VALUES (?, ?)");
        for (const auto& [psi, time] : Pressure) {
            // Pressure is stored as a plain integer with no scale.
            p.SetInteger(0, psi);
            p.SetTime(1, time);
            p.Execute(t);
        }
        // The commit comes last so that a reader opening the file on its own connection sees every
        // row. Signal and pressure rows share this one transaction.
        t.Commit();
        return path;
    }
};

// Minutes are ticks since the first row divided by 600000. Row 1 is 30 s after row 0, which is
// 300000 ticks, so it reads 0.5.
TEST_F(RunFileReaderTest, SignalRowsComeBackInStoredOrderWithExactMinutes) {
    // Not sorted by time: the reader must keep the order rows were written in.
    const QString path = MakeRun("order.fdbs", {{123456, At(10, 0, 0)},
                                                {1235, At(10, 0, 30)},
                                                {5, At(10, 1, 0)},
                                                {655400, At(10, 0, 45)},
                                                {100, At(10, 2, 0.5)}});
    TRunFileReader reader;
    reader.Open(path);
    const auto rows = reader.ReadSignal();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_DOUBLE_EQ(rows[0].Value, 1234.56);
    EXPECT_EQ(rows[1].Value, 12.35); // the double nearest 12.35, not 1235 * 0.01
    EXPECT_EQ(rows[2].Value, 0.05);
    EXPECT_EQ(rows[3].Value, 6554.0);
    EXPECT_EQ(rows[1].Minutes, 0.5);
    EXPECT_EQ(rows[2].Minutes, 1.0);
    // Going back 15 s is a time of day going backwards: the rule counts it as a midnight.
    EXPECT_EQ(rows[3].Ticks, At(10, 0, 45) + FbTicksPerDay);
    // The last row keeps the day added at row 3. 10:02:00.5 plus a day minus 10:00:00 gives 1440 +
    // 2.0083 minutes, so one backward step shifts every later row too.
    EXPECT_EQ(rows[4].Minutes, (At(10, 2, 0.5) + FbTicksPerDay - At(10, 0, 0)) / 600000.0);
    // Column names come back in the table's order.
    EXPECT_EQ(reader.SignalColumns(), QStringList({"SIGNAL_1", "SIGNAL_TIME"}));
}

// Minutes count from 23:59:00. 00:00:00 is a step back, so a day is added and it reads 1. 23:59:59
// still lies in that day: 1440 + 59/60 = 1441 - 1/60. 00:00:01 steps back again and adds a second
// day: 2880 + 1/60 - 1439 = 1441 + 1/60.
TEST_F(RunFileReaderTest, MidnightCrossingsContinueTheMinutes) {
    const QString path = MakeRun("night.fdbs",
                                 {{100, At(23, 59, 0)},
                                  {200, At(23, 59, 30)},
                                  {300, At(0, 0, 0)},
                                  {400, At(0, 1, 0)},
                                  {500, At(23, 59, 59)},
                                  {600, At(0, 0, 1)}}, // a second midnight (a run over a whole day)
                                 {{1500, At(23, 59, 50)}, {1510, At(0, 0, 20)}});
    TRunFileReader reader;
    reader.Open(path);
    const auto rows = reader.ReadSignal();
    ASSERT_EQ(rows.size(), 6u);
    // These values are compared with a tolerance because 1/60 has no exact double. The rows whose
    // minutes are exact in binary are also compared exactly below.
    const double expected[] = {0, 0.5, 1, 2, 1441 - 1.0 / 60, 1441 + 1.0 / 60};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i].Minutes, expected[i], 1e-12) << "row " << i;
    EXPECT_EQ(rows[1].Minutes, 0.5);
    EXPECT_EQ(rows[3].Minutes, 2.0);
    // Pressure minutes count from the first pressure row, not the first signal row. 23:59:50 to
    // 00:00:20 crosses midnight and gives 0.5, where counting from 23:59:00 would give about 1.33.
    const auto pressure = reader.ReadPressure();
    ASSERT_EQ(pressure.size(), 2u);
    EXPECT_EQ(pressure[0].Psi, 1500);
    EXPECT_EQ(pressure[1].Minutes, 0.5);
}

// A run file with its tables but no rows. Reads give empty lists rather than errors, ReadSample
// reports false and leaves the row empty, and HasTable tells a present table from an unknown name.
TEST_F(RunFileReaderTest, EmptyRunReadsAsNoRowsAndNoSample) {
    const QString path = MakeRun("empty.fdbs", {});
    TRunFileReader reader;
    reader.Open(path);
    EXPECT_TRUE(reader.ReadSignal().empty());
    EXPECT_TRUE(reader.ReadPressure().empty());
    TRunSampleRow sample;
    EXPECT_FALSE(reader.ReadSample(sample));
    EXPECT_TRUE(sample.IsEmpty());
    EXPECT_TRUE(reader.HasTable("PRESSURE"));
    EXPECT_FALSE(reader.HasTable("NOTHERE"));
}

// A row without its value or its time is marked, reads 0 and keeps the time before it (so the display goes on
// as before), and the good rows around it are not marked.
TEST_F(RunFileReaderTest, RowsWithANullValueOrTimeAreMarked) {
    // Rows as stored: 1.50 at 10:00:00 (good), a null value at 10:00:01, 2.75 with a null time,
    // and 3.00 at 10:00:03 (good).
    const QString path = MakeRun("nulls.fdbs", {{150, At(10, 0, 0)}});
    {
        TFbDatabase db;
        db.Open(path, TRunDbLogin().User, TRunDbLogin().Password);
        TFbTransaction t(db);
        TFbStatement s(db, t, "INSERT INTO SIGNAL (SIGNAL_1, SIGNAL_TIME) VALUES (?, ?)");
        // The statement is reused, so both parameters are set before every Execute.
        s.SetNull(0);
        s.SetTime(1, At(10, 0, 1));
        s.Execute(t);
        s.SetInteger(0, 275, -2);
        s.SetNull(1);
        s.Execute(t);
        s.SetInteger(0, 300, -2);
        s.SetTime(1, At(10, 0, 3));
        s.Execute(t);
        t.Commit();
    }
    TRunFileReader reader;
    reader.Open(path);
    const auto rows = reader.ReadSignal();
    ASSERT_EQ(rows.size(), 4u);
    const bool incomplete[] = {false, true, true, false};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].Incomplete, incomplete[i]);
    }
    EXPECT_EQ(rows[1].Value, 0);
    EXPECT_EQ(rows[2].Value, 2.75);
    // The row with no time takes the time of the row before it, 10:00:01, even though that row was
    // itself incomplete.
    EXPECT_EQ(rows[2].TimeOfDay, At(10, 0, 1));
    EXPECT_EQ(rows[3].TimeOfDay, At(10, 0, 3));
}

// Sample cells are read by column name, and names match regardless of case ("name"). Numbers are
// formatted with their column's scale: 250 at scale -2 gives "2.50", and 275 at scale -1 gives
// "27.5".
TEST_F(RunFileReaderTest, SampleRowByColumnNameAsText) {
    const QString path = MakeRun("sample.fdbs", {});
    {
        TFbDatabase db;
        db.Open(path, "KVL", "tulipfarm");
        TFbTransaction t(db);
        TFbStatement s(db, t,
                       "INSERT INTO SAMPLE (ID, NAME, DILUTION, MTH_FILTER, MTH_PRIMARY) VALUES (?, ?, ?, ?, ?)");
        s.SetText(0, "S-1");
        s.SetText(1, "O'Brien \"x\", y");
        s.SetInteger(2, 250, -2);
        s.SetInteger(3, 8);
        s.SetInteger(4, 275, -1);
        s.Execute(t);
        t.Commit();
    }
    TRunFileReader reader;
    reader.Open(path);
    TRunSampleRow row;
    ASSERT_TRUE(reader.ReadSample(row));
    // ID comes back padded with spaces to 20 characters, the full width of its fixed-length
    // column.
    EXPECT_EQ(row.Text("ID"), QString("S-1").leftJustified(20));
    EXPECT_EQ(row.Text("name").trimmed(), "O'Brien \"x\", y");
    EXPECT_EQ(row.Text("DILUTION"), "2.50");
    EXPECT_EQ(row.Text("MTH_PRIMARY"), "27.5");
    EXPECT_EQ(row.Integer("MTH_FILTER"), 8);
    // REPEAT was never inserted, so its text comes from the table definition that
    // CreateEmptyRunFile wrote.
    EXPECT_EQ(row.Text("REPEAT"), "1"); // the column default
    EXPECT_EQ(row.Text("POS"), "");     // NULL
    EXPECT_TRUE(row.Has("MTH_INJECTTWICE"));
    // An unknown column, or Integer on a text column, throws ERunFileError instead of returning a
    // default.
    EXPECT_THROW(row.Text("NO_SUCH"), ERunFileError);
    EXPECT_THROW(row.Integer("NAME"), ERunFileError);
}

// The file is built by hand with only the signal table and a two-column SAMPLE. The missing
// PRESSURE table reads as no rows rather than an error, and Has reports a column the table lacks
// as absent.
TEST_F(RunFileReaderTest, OlderFileWithoutPressureOrInjectTwice) {
    const QString path = FilePath("old.fdbs");
    {
        TFbDatabase db;
        db.Create(path, RunFileCreateOptions(TRunDbLogin()));
        db.ExecuteImmediate(SqlCreateSignalTable);
        db.ExecuteImmediate("CREATE TABLE SAMPLE ( ID CHAR(20), MTH_FILTER INTEGER)");
        db.ExecuteImmediate("INSERT INTO SAMPLE (ID, MTH_FILTER) VALUES ('A', 0)");
    }
    TRunFileReader reader;
    reader.Open(path);
    EXPECT_FALSE(reader.HasTable("PRESSURE"));
    EXPECT_TRUE(reader.ReadPressure().empty());
    TRunSampleRow row;
    ASSERT_TRUE(reader.ReadSample(row));
    EXPECT_FALSE(row.Has("MTH_INJECTTWICE"));
    EXPECT_EQ(row.Integer("MTH_FILTER"), 0);
}

// Each damaged copy is written into the test directory and read in full. A MustFail case has to
// throw ERunFileError from Open, ReadSignal or ReadSample; the others may read or throw. Any
// ERunFileError must name the file's path, and any other exception type fails the test.
TEST_F(RunFileReaderTest, DamagedFilesGiveAClearErrorAndNoCrash) {
    const QString good = MakeRun("good.fdbs", {{100, At(1, 0, 0)}});
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    in.close();

    // Some damage hits no page the reader needs; those may read, but must not crash.
    struct TCase {
        const char* Name;
        QByteArray Content;
        bool MustFail;
    };
    // Flips bits in every seventh byte, starting at the first, across the whole file.
    QByteArray scrambled = bytes;
    for (qsizetype i = 0; i < scrambled.size(); i += 7)
        scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5A);
    const TCase cases[] = {
        {"empty.fdbs", QByteArray(), true},
        {"text.fdbs", QByteArray("this is not a database\n").repeated(100), true},
        {"header.fdbs", bytes.left(1024), true},
        {"half.fdbs", bytes.left(bytes.size() / 2), false},
        {"scrambled.fdbs", scrambled, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = FilePath(c.Name);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.Content);
        out.close();
        TRunFileReader reader;
        try {
            reader.Open(path);
            reader.ReadSignal();
            TRunSampleRow row;
            reader.ReadSample(row);
            EXPECT_FALSE(c.MustFail) << "read without an error";
        } catch (const ERunFileError& e) {
            EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
        }
    }
    TRunFileReader reader;
    // A path with no file behind it must throw as early as Open.
    EXPECT_THROW(reader.Open(FilePath("missing.fdbs")), ERunFileError);
}

} // namespace
