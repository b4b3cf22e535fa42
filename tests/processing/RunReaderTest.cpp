// The run reader on real run files: details, smoothing period, short runs, midnight, damaged files.

#include "MovingAverage.h"
#include "RunFileMaker.h"
#include "TRunReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a fresh fixture and so a fresh temporary directory; Make writes a run file built
// from a TRunFixture into it, and Read turns that file into details and a curve.
class RunReaderTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;

    QString Make(const QString& Name, const TRunFixture& Fixture) {
        const QString path = Dir.filePath(Name);
        MakeRunFile(path, Fixture);
        return path;
    }
    // A new reader is made for every call, and the database is opened before the run is read; any
    // exception from either step reaches the test, which the refusal test relies on.
    void Read(const QString& Path, TRunDetails& Details, TRunCurve& Curve) {
        TRunReader reader;
        reader.OpenRunDatabase(Path);
        reader.ReadRun(Details, Curve);
    }
};

} // namespace

TEST_F(RunReaderTest, PeriodComesFromTheRunsFilterFactor) {
    const struct {
        const char* Name;
        std::optional<int> Filter;
        int Rows;
        std::size_t Points;
    } cases[] = {
        {"filter 0 smooths over 16", 0, 100, 85},
        {"filter NULL smooths over 16", std::nullopt, 100, 85},
        {"filter 5", 5, 100, 96},
        {"fewer rows than the period", 0, 10, 0},
    };
    // Rows are 0.5 s apart. With period P and N rows there are N-P+1 smoothed points: 100-16+1=85,
    // 100-5+1=96, and 10 rows under a period of 16 give none. A filter of 0 or NULL gives 16.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRunFixture fixture;
        fixture.Filter = c.Filter;
        fixture.Rows = c.Rows;
        // Row i holds i*100+25 hundredths, so its value is i+0.25.
        fixture.Hundredths = [](int i) { return 100 * i + 25; }; // i + 0.25
        TRunDetails details;
        TRunCurve curve;
        Read(Make(QString::fromLatin1(c.Name) + ".fdbs", fixture), details, curve);
        // RawX keeps every row whatever the smoothing leaves.
        EXPECT_EQ(curve.RawX.size(), static_cast<std::size_t>(c.Rows));
        ASSERT_EQ(curve.X.size(), c.Points);
        ASSERT_EQ(curve.Y.size(), c.Points);
        if (c.Points > 0) {
            const int p = curve.Period;
            // First smoothed point: X of raw row P-1 (rows 0.5 s apart), mean of raw rows 0..P-1.
            EXPECT_DOUBLE_EQ(curve.X[0], (p - 1) * 0.5 / 60);
            // With P=16 the first point sits at 15*0.5/60=0.125 min, and the mean of 0.25..15.25
            // is 7.75.
            EXPECT_DOUBLE_EQ(curve.Y[0], (p - 1) / 2.0 + 0.25);
        }
    }
}

TEST_F(RunReaderTest, DetailsComeFromTheSampleRowInGridOrder) {
    TRunFixture fixture;
    fixture.Filter = 5;
    TRunDetails details;
    TRunCurve curve;
    Read(Make("details.fdbs", fixture), details, curve);
    ASSERT_TRUE(details.HasSample);
    // Texts is indexed in the details grid's row order; some fields come padded, so they are
    // trimmed before comparing.
    EXPECT_EQ(details.Texts[0], QStringLiteral("7"));
    EXPECT_EQ(details.Texts[1].trimmed(), QStringLiteral("Ratio"));
    EXPECT_EQ(details.Texts[6], QStringLiteral("5"));
    EXPECT_EQ(details.Texts[7], QStringLiteral("B"));
    EXPECT_EQ(details.Texts[8], QStringLiteral("Yes"));
    EXPECT_EQ(details.Texts[11].trimmed(), QStringLiteral("As.xml"));
    EXPECT_EQ(details.Texts[13].trimmed(), QStringLiteral("03/04/2026 11:30:00"));
    EXPECT_EQ(details.Texts[14].trimmed(), QStringLiteral("Std 10 ppb"));
    EXPECT_EQ(details.Texts[15].trimmed(), QStringLiteral("STD-1"));
    // Only the leading digits of this number are checked.
    EXPECT_TRUE(details.Texts[16].startsWith(QStringLiteral("2.5"))) << details.Texts[16].toStdString();
    EXPECT_EQ(curve.Period, 5);
}

TEST_F(RunReaderTest, OlderAndBareRunFilesStillRead) {
    TRunFixture older;
    older.WithInjectTwice = false;
    TRunDetails details;
    TRunCurve curve;
    Read(Make("older.fdbs", older), details, curve);
    EXPECT_EQ(details.Texts[8], QStringLiteral("N/A"));
    EXPECT_EQ(details.Texts[0], QStringLiteral("7"));

    TRunFixture bare;
    bare.WithSample = false;
    bare.Rows = 20;
    Read(Make("bare.fdbs", bare), details, curve);
    EXPECT_FALSE(details.HasSample);
    // Without a sample row the default period applies; 20 rows leaving 5 points means 20-P+1=5, so
    // P is 16.
    EXPECT_EQ(curve.Period, DefaultSmoothingPeriod);
    EXPECT_EQ(curve.X.size(), 5u);
}

TEST_F(RunReaderTest, RunPastMidnightKeepsIncreasingMinutes) {
    TRunFixture fixture;
    fixture.Rows = 40;
    // Rows start 10 s before midnight and come 3 s apart, so the clock wraps between rows 3 and 4.
    // Minutes must still count up from the first row, for example row 4 at 12 s gives 0.2 min.
    fixture.FirstTime = static_cast<std::uint32_t>(FbTicksPerDay - 10 * FbTicksPerSecond); // 23:59:50
    fixture.Step = 30000;                                                                  // 3 s
    TRunDetails details;
    TRunCurve curve;
    Read(Make("midnight.fdbs", fixture), details, curve);
    ASSERT_EQ(curve.RawX.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_DOUBLE_EQ(curve.RawX[i], i * 3 / 60.0) << "row " << i;
    EXPECT_EQ(curve.RawY[5], 5.0); // the rows keep their signal in order
}

TEST_F(RunReaderTest, NegativeFilterAndDamagedFilesAreRefused) {
    TRunFixture fixture;
    fixture.Filter = -4;
    TRunDetails details;
    TRunCurve curve;
    // A negative filter factor makes the read throw ESmoothingError rather than smooth.
    EXPECT_THROW(Read(Make("negative.fdbs", fixture), details, curve), ESmoothingError);

    const QString damaged = Dir.filePath("damaged.fdbs");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 40000 bytes of 'x' are not a run database, so opening or reading it throws ERunFileError.
    f.write(QByteArray(40000, 'x'));
    f.close();
    EXPECT_THROW(Read(damaged, details, curve), ERunFileError);
}

TEST(RunReaderIndexTest, LastIndexAtOrBelow) {
    const std::vector<double> x{0.5, 1.0, 1.0, 2.0};
    const struct {
        double Value;
        int Index;
    } cases[] = {{0.4, 0}, {0.5, 0}, {0.9, 0}, {1.0, 2}, {1.5, 2}, {2.0, 3}, {9.0, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(LastIndexAtOrBelow(x, c.Value), c.Index) << c.Value;
    // An empty vector gives 0.
    EXPECT_EQ(LastIndexAtOrBelow({}, 1.0), 0);
}
