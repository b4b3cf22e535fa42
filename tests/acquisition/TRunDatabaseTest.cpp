// Recording run files: the file the engine sees, naming, the SAMPLE row, SIGNAL and PRESSURE rows.

#include "TRunDatabase.h"
#include "RunFileFixture.h"
#include "RunFileRecording.h"
#include "RunValues.h"
#include "TRunFileReader.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// Fixed method properties shared by most cases. Both date texts have 19 characters, inside the
// CHAR(20) date columns; the refusal test goes one past that with a 21-character date.
TMethodProperties SomeMethod() {
    TMethodProperties m;
    m.mpFileName = QStringLiteral("/somewhere/Methods/Arsenic.xml");
    m.mpDateCreated = QStringLiteral("03/01/2026 09:15:00");
    m.mpDateModified = QStringLiteral("03/02/2026 10:00:00");
    return m;
}

// Only ID and name are set, so every other sample field keeps its default. The "defaults of a
// single run" case reads those defaults back as POS 0, REPEAT 1, STD 0 and DILUTION 1.00.
TRunSample SomeSample() {
    TRunSample s;
    s.sID = QStringLiteral("S1");
    s.sName = QStringLiteral("Soil 4");
    return s;
}

using RunDatabaseTest = RunFileFixture;

// Creates a run file whose name holds apostrophes, then checks the stored file through the
// engine's command-line tool rather than through TRunDatabase. The expected path is the name as
// given, with .fdbs added, in the data folder.
TEST_F(RunDatabaseTest, CreatedFileIsWhatTheEngineExpects) {
    TRunDatabase db;
    ASSERT_TRUE(db.CreateRunFile(QStringLiteral("O'Neil's run"), {}, SomeSample(), SomeMethod(), "Ratio"));
    const QString path = DataPath(QStringLiteral("O'Neil's run.fdbs"));
    EXPECT_EQ(db.FileName(), path);
    db.CloseRunDatabase();

    const QString out = Isql(path, QStringLiteral("SHOW DATABASE;\nSHOW SQL DIALECT;\n"
                                                  "SET HEADING OFF;\n"
                                                  "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                                  "WHERE RDB$SYSTEM_FLAG = 0 ORDER BY RDB$RELATION_ID;\n"
                                                  "SHOW TABLE SIGNAL;\nSHOW TABLE SAMPLE;\nSHOW TABLE PRESSURE;\n"));
    // The trailing \s stops a longer owner name that merely starts the same way from passing.
    EXPECT_TRUE(out.contains(QRegularExpression("Owner: KVL\\s"))) << out.toStdString();
    EXPECT_TRUE(out.contains("PAGE_SIZE 16384")) << out.toStdString();
    EXPECT_TRUE(out.contains("Default Character set: NONE")) << out.toStdString();
    EXPECT_TRUE(out.contains("database SQL dialect is: 3")) << out.toStdString();
    // User tables are listed in relation-ID order, so the three must appear as SIGNAL, SAMPLE,
    // PRESSURE.
    EXPECT_TRUE(out.contains(QRegularExpression("SIGNAL\\s+SAMPLE\\s+PRESSURE"))) << out.toStdString();

    // Every column line of the three SHOW TABLE listings, in order.
    QStringList columns;
    // Captures the column name, its type with optional precision and scale, and its default. For
    // example, "DILUTION DECIMAL(5, 2) Nullable DEFAULT 1" becomes "DILUTION DECIMAL(5, 2) 1". A
    // column lacking "Nullable DEFAULT" never matches, so every expected column must be nullable
    // and carry a default.
    const QRegularExpression line("^(\\w+)\\s+((?:[A-Z]+)(?:\\(\\d+(?:, \\d+)?\\))?) Nullable DEFAULT (\\S+)$",
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        columns << m.captured(1) + " " + m.captured(2) + " " + m.captured(3);
    }
    // Two SIGNAL columns, then 21 SAMPLE columns, then two PRESSURE columns, 25 in all. The widths
    // here are the limits the refusal cases cross: ID and NAME 20, NOTES 255, MTH_MODE 10, the
    // dates 20, and MTH_LOADTIME a SMALLINT.
    const QStringList expected = {"SIGNAL_1 DECIMAL(5, 2) NULL",
                                  "SIGNAL_TIME TIME NULL",
                                  "POS INTEGER NULL",
                                  "REPEAT INTEGER 1",
                                  "ID CHAR(20) NULL",
                                  "NAME CHAR(20) NULL",
                                  "STD SMALLINT 0",
                                  "DILUTION DECIMAL(5, 2) 1",
                                  "NOTES CHAR(255) NULL",
                                  "MTH_NAME CHAR(24) NULL",
                                  "MTH_GAIN INTEGER NULL",
                                  "MTH_MODE CHAR(10) NULL",
                                  "MTH_PUMP1SPEED INTEGER NULL",
                                  "MTH_PUMP2SPEED INTEGER NULL",
                                  "MTH_PRIMARY DECIMAL(3, 1) NULL",
                                  "MTH_BOOST DECIMAL(3, 1) NULL",
                                  "MTH_FILTER INTEGER NULL",
                                  "MTH_INJECTPORT CHAR(1) NULL",
                                  "MTH_LOADTIME SMALLINT NULL",
                                  "MTH_RUNTIME SMALLINT NULL",
                                  "MTH_DATECREATED CHAR(20) NULL",
                                  "MTH_DATEMODIFIED CHAR(20) NULL",
                                  "MTH_INJECTTWICE CHAR(3) NULL",
                                  "PSI INTEGER NULL",
                                  "PSI_TIME TIME NULL"};
    EXPECT_EQ(columns, expected) << out.toStdString();
}

// Each case lists the files already present and the path expected back. The bare name is used
// whenever it is free, even beside numbered files. Otherwise numbering starts at [2] and takes the
// lowest gap: with [3] present but not [2], the result is [2].
TEST_F(RunDatabaseTest, NumberedFreeNames) {
    struct TCase {
        QStringList Existing;
        QString Expected;
    };
    const TCase cases[] = {
        {{}, "Run1.fdbs"},
        {{"Run1.fdbs"}, "Run1 [2].fdbs"},
        {{"Run1.fdbs", "Run1 [2].fdbs", "Run1 [3].fdbs"}, "Run1 [4].fdbs"},
        {{"Run1.fdbs", "Run1 [3].fdbs"}, "Run1 [2].fdbs"},
        {{"Run1 [2].fdbs"}, "Run1.fdbs"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Existing.join(", ").toStdString());
        // Empties the data folder so files touched for the previous case do not count.
        QDir(DataFolder + "Data").removeRecursively();
        for (const QString& f : c.Existing)
            Touch(f);
        EXPECT_EQ(FreeRunFilePath("Run1"), DataPath(c.Expected));
    }
    // The folder now holds only "Run1 [2].fdbs", so no "Run %1" file exists. This call is still
    // expected to add [2], and the %1 stays in the result as literal text.
    EXPECT_EQ(NextFreeRunFileName("Run %1"), DataPath("Run %1 [2].fdbs"));
}

// Run1.fdbs is taken and a hidden .creating leftover lies beside it. Creation must pick "Run1
// [2]", and the final listing shows the leftover gone and no file of its own left behind.
TEST_F(RunDatabaseTest, ARunFileTakesItsNameOnlyWhenWholeAndLeftoversGo) {
    Touch("Run1.fdbs");
    Touch(".~4242.creating"); // left by a Quelbo+ killed while it created a run file
    TRunDatabase db;
    ASSERT_TRUE(db.CreateRunFile("Run1", {}, SomeSample(), SomeMethod(), "Ratio"));
    EXPECT_EQ(db.FileName(), DataPath("Run1 [2].fdbs"));
    EXPECT_TRUE(db.IsOpen());
    EXPECT_TRUE(db.PressureTableOpen());
    // One signal point, so the reader later finds exactly one SIGNAL row.
    db.AddSignalPoint(12.5f, QTime(10, 0));
    db.CloseRunDatabase();
    // QDir::Hidden includes dot-files, so a leftover or a temporary file would appear in this
    // list.
    EXPECT_EQ(QDir(DataFolder + "Data").entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"Run1 [2].fdbs", "Run1.fdbs"}));

    TRunFileReader reader;
    reader.Open(DataPath("Run1 [2].fdbs"));
    TRunSampleRow row;
    // The SAMPLE row is written by CreateRunFile itself. NAME is CHAR(20) and comes back padded,
    // hence trimmed().
    ASSERT_TRUE(reader.ReadSample(row));
    EXPECT_EQ(row.Text("NAME").trimmed(), QStringLiteral("Soil 4"));
    EXPECT_EQ(reader.ReadSignal().size(), 1u);
}

// The repeat values 3 and 5 appear in the name as " (3-5)". A second file with the same repeat
// takes its [2] after that part, giving "Blank (3-5) [2]".
TEST_F(RunDatabaseTest, RepeatsAreNamedByCountAndTotal) {
    TRunDatabase db;
    TRunRepeat repeat{true, 3, 5};
    ASSERT_TRUE(db.CreateRunFile("Blank", repeat, SomeSample(), SomeMethod(), "Ratio"));
    EXPECT_EQ(db.FileName(), DataPath("Blank (3-5).fdbs"));
    ASSERT_TRUE(db.CreateRunFile("Blank", repeat, SomeSample(), SomeMethod(), "Ratio"));
    EXPECT_EQ(db.FileName(), DataPath("Blank (3-5) [2].fdbs"));
}

// Every case must return false, leave db closed and write no file. HasReason separates names that
// are refused with the reason left empty from values too wide for their column, which must fill
// the reason.
TEST_F(RunDatabaseTest, RefusedRunsCreateNothing) {
    struct TCase {
        const char* Why;
        QString Name;
        TRunSample Sample;
        TMethodProperties Method;
        QString Mode;
        bool HasReason;
    };
    TRunSample longId = SomeSample();
    // 21 characters against the CHAR(20) ID column.
    longId.sID = QString(21, 'X');
    TRunSample wideName = SomeSample();
    wideName.sName = QString(19, 'a') + QChar(0xE9); // 20 characters, 21 bytes
    TRunSample longNotes = SomeSample();
    // 256 characters against the CHAR(255) NOTES column.
    longNotes.sNotes = QString(256, 'n');
    TRunSample hugeDilution = SomeSample();
    // 1e9 is far past the largest DECIMAL(5, 2) value, 999.99.
    hugeDilution.sDil = 1e9f;
    TMethodProperties longDate = SomeMethod();
    longDate.mpDateModified = QStringLiteral("12/14/2026 6:19:41 AM"); // 21 characters
    TMethodProperties longLoad = SomeMethod();
    // 40000 exceeds 32767, the SMALLINT maximum of MTH_LOADTIME.
    longLoad.mpLoadTime = 40000;
    // Value cases use the valid name "ok", so each fails only for its value. "Absorbtions" has 11
    // characters against the CHAR(10) mode column.
    const TCase cases[] = {
        {"colon", "a:b", SomeSample(), SomeMethod(), "Ratio", false},
        {"empty", "", SomeSample(), SomeMethod(), "Ratio", false},
        {"question mark", "why?", SomeSample(), SomeMethod(), "Ratio", false},
        {"ID of 21", "ok", longId, SomeMethod(), "Ratio", true},
        {"name of 21 bytes", "ok", wideName, SomeMethod(), "Ratio", true},
        {"notes of 256", "ok", longNotes, SomeMethod(), "Ratio", true},
        {"mode of 11", "ok", SomeSample(), SomeMethod(), "Absorbtions", true},
        {"date of 21", "ok", SomeSample(), longDate, "Ratio", true},
        {"load time over a smallint", "ok", SomeSample(), longLoad, "Ratio", true},
        {"dilution too large", "ok", hugeDilution, SomeMethod(), "Ratio", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TRunDatabase db;
        // Seeded non-empty so the check proves the call clears the reason for refused names and
        // sets it for refused values.
        QString reason = "stale";
        EXPECT_FALSE(db.CreateRunFile(c.Name, {}, c.Sample, c.Method, c.Mode, &reason));
        EXPECT_EQ(!reason.isEmpty(), c.HasReason) << reason.toStdString();
        EXPECT_FALSE(db.IsOpen());
        // An empty data folder shows that refusal happens before anything is written.
        EXPECT_EQ(DataFiles(), QStringList());
    }
}

// A 300-character name passes the name checks, but the engine's create fails. That failure
// surfaces as an EFbError throw rather than a false return, and still no partial file remains.
TEST_F(RunDatabaseTest, FailedCreationLeavesNoFile) {
    TRunDatabase db;
    // Too long for the file system: the engine fails to create it.
    EXPECT_THROW(db.CreateRunFile(QString(300, 'r'), {}, SomeSample(), SomeMethod(), "Ratio"), EFbError);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(DataFiles(), QStringList());
}

struct TSampleCase {
    const char* Why;
    TRunSample Sample;
    TMethodProperties Method;
    QString Mode;
    QStringList Expected; // column=text pairs checked, texts as the engine returns them (trailing blanks trimmed)
};

// Values with apostrophes, a statement fragment, commas and quotes must come back exactly as
// given, in both locales.
TEST_F(RunDatabaseTest, SampleRowHoldsTheValuesUnchanged) {
    TRunSample quotes = SomeSample();
    quotes.sName = QStringLiteral("O'Brien's");
    quotes.sID = QStringLiteral("ID'); DROP");
    // The expected NOTES text shows the encoding. Items with a space, comma or quote are wrapped
    // in quotes, with inner quotes doubled: say "hi" becomes "say ""hi""". An item like plain
    // stays bare.
    quotes.sNotes = NotesCommaText({"first line", "a, b", "say \"hi\"", "plain"});
    quotes.sPos = 12;
    quotes.sRepTotal = 3;
    quotes.sSTD = 1;
    quotes.sDil = 2.5f;
    TMethodProperties longName = SomeMethod();
    // MTH_NAME holds the method file's base name with its extension. Here that is 26 letters plus
    // ".xml", 30 characters in all, over the 24-character column. It is cut to its first 23
    // characters plus "~", giving "abcdefghijklmnopqrstuvw~".
    longName.mpFileName = QStringLiteral("/x/Methods/") + QString("abcdefghijklmnopqrstuvwxyz").left(26) + ".xml";
    longName.mpPrimary = 27.5f;
    // MTH_BOOST is DECIMAL(3, 1), so 35.04 reads back as 35.0, while 27.5 is kept as it is.
    longName.mpBoost = 35.04f;
    longName.mpInjectTwice = true;
    longName.mpInjectPort = u'D';
    TMethodProperties exact = SomeMethod();
    exact.mpFileName = QString(20, 'm') + ".xml"; // exactly 24: kept whole
    exact.mpGain = 1000;
    exact.mpFilterFactor = 64;
    // 32767, the SMALLINT maximum, must be stored unchanged, one below the value the refusal test
    // rejects.
    exact.mpLoadTime = 32767;
    // Default-constructed, with no file name or dates, so text columns come back empty. MTH_GAIN
    // still reads 10, the default gain.
    TMethodProperties none;
    const TSampleCase cases[] = {
        {"quotes and commas",
         quotes,
         longName,
         "Emission",
         {"POS=12", "REPEAT=3", "ID=ID'); DROP", "NAME=O'Brien's", "STD=1", "DILUTION=2.50",
          "NOTES=\"first line\",\"a, b\",\"say \"\"hi\"\"\",plain", "MTH_NAME=abcdefghijklmnopqrstuvw~",
          "MTH_MODE=Emission", "MTH_PRIMARY=27.5", "MTH_BOOST=35.0", "MTH_INJECTPORT=D", "MTH_INJECTTWICE=Yes"}},
        {"defaults of a single run",
         SomeSample(),
         exact,
         "Ratio",
         {"POS=0", "REPEAT=1", "STD=0", "DILUTION=1.00", "MTH_NAME=mmmmmmmmmmmmmmmmmmmm.xml", "MTH_GAIN=1000",
          "MTH_PUMP1SPEED=50", "MTH_PUMP2SPEED=50", "MTH_FILTER=64", "MTH_INJECTPORT=B", "MTH_LOADTIME=32767",
          "MTH_RUNTIME=5", "MTH_DATECREATED=03/01/2026 09:15:00", "MTH_DATEMODIFIED=03/02/2026 10:00:00",
          "MTH_INJECTTWICE=No"}},
        {"no method file loaded",
         SomeSample(),
         none,
         "",
         {"MTH_NAME=", "MTH_MODE=", "MTH_GAIN=10", "MTH_DATECREATED=", "NOTES="}},
    };
    // Holds the current default locale so it can be restored once both passes have run.
    const QLocale saved;
    // de_DE uses a decimal comma, yet DILUTION must still read back "2.50" and MTH_PRIMARY "27.5".
    for (const char* locale : {"C", "de_DE"}) {
        // A decimal-comma locale must change nothing that is stored.
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const TSampleCase& c : cases) {
            SCOPED_TRACE(std::string(locale) + ": " + c.Why);
            TRunDatabase db;
            // Each pass creates "Run" again. The [n] suffix gives every pass its own file, so the
            // path is taken from FileName() rather than rebuilt.
            ASSERT_TRUE(db.CreateRunFile("Run", {}, c.Sample, c.Method, c.Mode));
            const QString path = db.FileName();
            db.CloseRunDatabase();
            TRunFileReader reader;
            reader.Open(path);
            TRunSampleRow row;
            ASSERT_TRUE(reader.ReadSample(row));
            for (const QString& pair : c.Expected) {
                // The column is the text before the first '='. section('=', 1) keeps everything
                // after that first '=', so an expected text could itself contain '='.
                const QString column = pair.section('=', 0, 0);
                EXPECT_EQ(row.Text(column).trimmed(), pair.section('=', 1)) << column.toStdString();
            }
        }
    }
    QLocale::setDefault(saved);
}

// Traces each float through the DECIMAL(5, 2) SIGNAL_1 column. Under 1000 the value keeps two
// decimals, with a half rounding up (0.125 to 0.13) and negatives keeping their sign (-3.14159 to
// -3.14). Once rounding reaches 1000 or more, no decimals remain: 999.95 to 1000, 6553.5 to 6554.
TEST_F(RunDatabaseTest, SignalValuesAndTheirStoredForms) {
    struct TCase {
        float Value;
        double Stored;
    };
    const TCase cases[] = {
        {6553.4f, 6553}, {999.95f, 1000}, {0.05f, 0.05},     {12.346f, 12.35}, {1234.56f, 1235},
        {6553.5f, 6554}, {1234.5f, 1235}, {0.123456f, 0.12}, {0.125f, 0.13},   {0.0f, 0},
        {999.0f, 999},   {17.25f, 17.25}, {0.004f, 0},       {65.535f, 65.54}, {-3.14159f, -3.14},
    };
    TRunDatabase db;
    ASSERT_TRUE(db.CreateRunFile("Signal", {}, SomeSample(), SomeMethod(), "Ratio"));
    // Starts 1.5 s before midnight, with a row every 0.5 s, so the fourth row falls at midnight.
    QTime t(23, 59, 58, 500);
    for (const TCase& c : cases) {
        db.AddSignalPoint(c.Value, t);
        t = t.addMSecs(500); // passes midnight after a few rows
    }
    // NaN is rejected with EFbError and adds no row, so the reader still sees exactly the 15
    // cases.
    EXPECT_THROW(db.AddSignalPoint(std::numeric_limits<float>::quiet_NaN(), t), EFbError);
    db.CloseRunDatabase();

    TRunFileReader reader;
    reader.Open(DataPath("Signal.fdbs"));
    const auto rows = reader.ReadSignal();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].Value, cases[i].Stored) << "value " << cases[i].Value;
        // Minutes count from the first row and keep rising across midnight. For example, row 4 is
        // 2 s in, 2/60 ≈ 0.0333, not a jump back.
        EXPECT_EQ(rows[i].Minutes, i * 0.5 / 60) << "row " << i;
    }
    // TimeOfDay is in tenths of a millisecond. 23:59:58.500 is 86,398,500 ms, stored as
    // 863,985,000.
    EXPECT_EQ(rows.front().TimeOfDay, QTime(23, 59, 58, 500).msecsSinceStartOfDay() * 10u);
}

TEST_F(RunDatabaseTest, DisplayedFileTakesMoreRowsAndOlderFilesNoPressure) {
    TRunDatabase db;
    ASSERT_TRUE(db.CreateRunFile("Shown", {}, SomeSample(), SomeMethod(), "Ratio"));
    EXPECT_TRUE(db.PressureTableOpen());
    db.AddSignalPoint(1, QTime(9, 0));
    EXPECT_TRUE(db.AddPressurePoint(1200, QTime(9, 0)));
    // Opened for display, then a single run records into it: rows append, no second SAMPLE row.
    db.OpenRunDatabase(DataPath("Shown.fdbs"), false);
    EXPECT_TRUE(db.PressureTableOpen());
    db.AddSignalPoint(2, QTime(9, 1));
    EXPECT_TRUE(db.AddPressurePoint(1250, QTime(9, 1)));
    db.CloseRunDatabase();
    // With no file open, the two calls differ: a pressure point only returns false, while a signal
    // point throws.
    EXPECT_FALSE(db.AddPressurePoint(1, QTime(9, 2)));
    EXPECT_THROW(db.AddSignalPoint(1, QTime(9, 2)), EFbError);

    const QString older = DataPath("Older.fdbs");
    {
        // Builds a file with SIGNAL and SAMPLE tables but no PRESSURE table. The braces end raw
        // before db opens the same file.
        TFbDatabase raw;
        raw.Create(older, RunFileCreateOptions(TRunDbLogin()));
        raw.ExecuteImmediate(SqlCreateSignalTable);
        raw.ExecuteImmediate(SqlCreateSampleTable());
    }
    db.OpenRunDatabase(older, false);
    // The missing PRESSURE table is found on open. Pressure points are then refused with false,
    // while signal rows still go in.
    EXPECT_FALSE(db.PressureTableOpen());
    EXPECT_FALSE(db.AddPressurePoint(1300, QTime(9, 3))); // plotted by the caller, not stored
    db.AddSignalPoint(3, QTime(9, 3));
    db.CloseRunDatabase();

    TRunFileReader reader;
    reader.Open(DataPath("Shown.fdbs"));
    EXPECT_EQ(reader.ReadSignal().size(), 2u);
    EXPECT_EQ(reader.ReadPressure().size(), 2u);
    reader.Close();
    TFbDatabase raw;
    // Opened directly to count SAMPLE rows, since the reader only reads one.
    raw.Open(DataPath("Shown.fdbs"), "KVL", "tulipfarm");
    TFbTransaction t(raw);
    TFbStatement count(raw, t, "SELECT COUNT(*) FROM SAMPLE");
    auto c = count.Open(t);
    ASSERT_TRUE(c->Next());
    // Exactly one SAMPLE row: reopening the file for display added none.
    EXPECT_EQ(c->AsInteger(0), 1);
}

TEST_F(RunDatabaseTest, EmptyFileThenTablesAndAReaderBesideTheWriter) {
    const QString path = Dir.filePath("two steps.fdbs");
    TRunDatabase db;
    // CreateRunDatabase makes the file but leaves db closed. OpenRunDatabase with true then gives
    // a usable pressure table.
    db.CreateRunDatabase(path);
    EXPECT_FALSE(db.IsOpen());
    db.OpenRunDatabase(path, true);
    EXPECT_TRUE(db.PressureTableOpen());
    db.AddSignalPoint(5, QTime(10, 0));
    // The display reads the file while the recording keeps it open.
    TRunFileReader reader;
    reader.Open(path);
    EXPECT_EQ(reader.ReadSignal().size(), 1u);
    db.AddSignalPoint(6, QTime(10, 0, 1));
    // The open reader sees the second row without reopening, so it reads current data while the
    // writer holds the file.
    EXPECT_EQ(reader.ReadSignal().size(), 2u);
    TRunSampleRow row;
    // This two-step path writes no SAMPLE row.
    EXPECT_FALSE(reader.ReadSample(row));
    reader.Close();
    db.CloseRunDatabase();
    EXPECT_EQ(db.FileName(), path); // kept after closing: the export refuses the file last recorded
    // Creating over an existing path throws, unlike CreateRunFile, which picks a free numbered
    // name.
    EXPECT_THROW(db.CreateRunDatabase(path), EFbError);
    // The path is HTML-escaped, < and > becoming &lt; and &gt;, then wrapped in left-aligned bold
    // markup.
    EXPECT_EQ(RunFileStatusText("/d/<b>.fdbs"),
              "<p align=\"left\"><B><FONT COLOR=\"clBlack\">/d/&lt;b&gt;.fdbs</FONT></b></p>");
}

// QuelboCalc+ takes no run file that is held as being recorded; the hold ends with the recording, and a file only
// shown is never held.
TEST_F(RunDatabaseTest, ARunFileIsHeldAsBeingRecordedUntilItsRecordingEnds) {
    TRunDatabase db;
    ASSERT_TRUE(db.CreateRunFile(QStringLiteral("Held"), {}, SomeSample(), SomeMethod(), "Ratio"));
    const QString held = db.FileName();
    // A file made by CreateRunFile counts as being recorded at once, both in Recording() and in
    // the free function that checks by path.
    EXPECT_TRUE(db.Recording());
    EXPECT_TRUE(RunFileBeingRecorded(held));
    // The engine's own hold on the file is left alone: rows still go in, and a reader beside sees them.
    db.AddSignalPoint(5, QTime(10, 0));
    db.AddPressurePoint(900, QTime(10, 0));
    TRunFileReader reader;
    reader.Open(held);
    EXPECT_EQ(reader.ReadSignal().size(), 1u);
    reader.Close();
    EXPECT_TRUE(RunFileBeingRecorded(held));

    // Ended, the run is whole though its file stays open.
    db.EndRecording();
    EXPECT_TRUE(db.IsOpen());
    EXPECT_FALSE(RunFileBeingRecorded(held));

    // A run stopped before its end: closing its file ends the hold; so does making the next run's file.
    ASSERT_TRUE(db.CreateRunFile(QStringLiteral("Stopped"), {}, SomeSample(), SomeMethod(), "Ratio"));
    const QString stopped = db.FileName();
    EXPECT_TRUE(RunFileBeingRecorded(stopped));
    db.CloseRunDatabase();
    EXPECT_FALSE(RunFileBeingRecorded(stopped));
    ASSERT_TRUE(db.CreateRunFile(QStringLiteral("First"), {}, SomeSample(), SomeMethod(), "Ratio"));
    const QString first = db.FileName();
    // Creating "Second" releases the hold on "First" without a CloseRunDatabase call. Only the
    // newest file stays held.
    ASSERT_TRUE(db.CreateRunFile(QStringLiteral("Second"), {}, SomeSample(), SomeMethod(), "Ratio"));
    EXPECT_FALSE(RunFileBeingRecorded(first));
    EXPECT_TRUE(RunFileBeingRecorded(db.FileName()));

    // A file opened to be shown is not being recorded.
    db.OpenRunDatabase(held, false);
    EXPECT_FALSE(db.Recording());
    EXPECT_FALSE(RunFileBeingRecorded(held));
    db.CloseRunDatabase();
}

} // namespace
