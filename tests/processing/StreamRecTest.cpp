// Record streams and the five record files, byte for byte against small fixtures.

#include "StreamRec.h"
#include "CodePage1252.h"
#include "ProjectRecordFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary directory, removed when the fixture is destroyed, and Path
// turns a bare file name into a path inside it, so fixture files from different tests never meet.
class StreamRecTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Path(const QString& Name) const { return Dir.filePath(Name); }

    // ASSERT_TRUE in a void helper returns from the helper only, so a failed open marks the test
    // failed but the test itself runs on.
    void WriteBytes(const QString& Name, const QByteArray& Bytes) const {
        QFile f(Path(Name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }
    // Returns an empty array when the file cannot be opened, so a missing file and an empty file
    // read the same here.
    QByteArray ReadBytes(const QString& Name) const {
        QFile f(Path(Name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The double's bit pattern is copied into a 64-bit integer and stored low byte first, which gives
// the 8 bytes the record files hold for a double on any host byte order.
QByteArray LeDouble(double V) {
    quint64 bits;
    std::memcpy(&bits, &V, 8);
    QByteArray b(8, '\0');
    qToLittleEndian<quint64>(bits, b.data());
    return b;
}

// The same for a 32-bit integer: 4 bytes, low byte first.
QByteArray LeInt32(qint32 V) {
    QByteArray b(4, '\0');
    qToLittleEndian<qint32>(V, b.data());
    return b;
}

// A short string field of capacity N as the files hold it: length byte, characters, zeros.
QByteArray ShortString(const QByteArray& Chars, int Capacity) {
    // Capacity + 1 bytes, all zero at first. For "SeMet" with capacity 50 this gives 51 bytes: the
    // length 5, the five characters, then 45 zeros. The fixtures pass no more than Capacity
    // characters.
    QByteArray b(Capacity + 1, '\0');
    b[0] = static_cast<char>(Chars.size());
    std::memcpy(b.data() + 1, Chars.constData(), static_cast<size_t>(Chars.size()));
    return b;
}

// Runs Call and returns the message of the ERecordStreamError it throws, or a fixed marker when it
// returns normally, so a missing throw shows up as a readable mismatch. Any other exception type
// passes through to the test.
template <typename F> QString Raised(F&& Call) {
    try {
        Call();
    } catch (const ERecordStreamError& e) {
        return e.Message();
    }
    return QStringLiteral("<nothing raised>");
}

} // namespace

// A baseline record is 52 bytes (a 51-byte name field and one flag byte), so the empty file holds
// 0 records while the current record still starts at 1.
TEST_F(StreamRecTest, EmptyFileCountsNoRecordsAndMovesPastTheEnd) {
    WriteBytes("empty.sc", {});
    TRecordBaselineStream s(Path("empty.sc"), fmOpenRead);
    EXPECT_EQ(s.NumRecs(), 0);
    EXPECT_EQ(s.CurRec(), 1);
    s.NextRec(); // CurRec 1 differs from NumRecs 0
    // The step moves one whole baseline record, 52 bytes, past the end of a file that has none.
    EXPECT_EQ(s.Position(), 52);
    s.First();
    EXPECT_EQ(Raised([&] { s.PreviousRec(); }), QStringLiteral("Cannot read beyond beginning of the file."));
}

// Three doubles make a 24-byte file, and each concentration record is 8 bytes, so there are 3
// records.
TEST_F(StreamRecTest, WalkingThreeRecords) {
    QByteArray bytes;
    for (double v : {1.5, -2.0, 3.25})
        bytes += LeDouble(v);
    WriteBytes("three.sc", bytes);
    TRecordConcStream s(Path("three.sc"), fmOpenRead);
    EXPECT_EQ(s.NumRecs(), 3);
    EXPECT_EQ(s.CurRec(), 1);
    s.Last();
    EXPECT_EQ(s.CurRec(), 3);
    EXPECT_EQ(Raised([&] { s.NextRec(); }), QStringLiteral("Cannot read beyond end of file"));
    s.PreviousRec();
    EXPECT_EQ(s.CurRec(), 2);
    EXPECT_EQ(Raised([&] { s.SetCurRec(0); }), QStringLiteral("Cannot go beyond beginning of file."));
    s.SetCurRec(1);
    EXPECT_EQ(s.Position(), 0);
    // Record offsets count from zero here: 2 * 8 = 16 from the start, and -1 from the end is 24 -
    // 8 = 16, the same byte.
    EXPECT_EQ(s.SeekRec(2, soFromBeginning), 16);
    EXPECT_EQ(s.SeekRec(-1, soFromEnd), 16);

    // Reading at the end moves nothing and leaves the buffer as it was.
    char buf[8];
    // The buffer is filled with a known byte so that an unchanged first byte shows ReadRec copied
    // nothing.
    std::memset(buf, 0x5A, sizeof buf);
    s.Seek(0, soFromEnd);
    EXPECT_EQ(s.ReadRec(buf), 0);
    EXPECT_EQ(buf[0], 0x5A);
    // A record number past the 32-bit product range lands far beyond the file, not somewhere inside it.
    EXPECT_GT(s.SeekRec(0x7FFFFFFF, soFromBeginning), qint64(0x7FFFFFFF));
}

TEST_F(StreamRecTest, TrailingPartialRecordIsNotCounted) {
    // 154 = 2 * 75 + 4: two whole 75-byte records, with the 4 trailing bytes not counted as a
    // record.
    WriteBytes("IntTimes.sc", QByteArray(154, '\0'));
    TRecordIntTimesStream s(Path("IntTimes.sc"), fmOpenRead);
    EXPECT_EQ(s.NumRecs(), 2);

    // The reader skips the 4-byte header: (154 - 4) div 75 is 2 as well, while 4 + 115 bytes hold one record.
    qint32 method = -1;
    const auto recs = ReadIntTimes(Path("IntTimes.sc"), method, 100);
    EXPECT_EQ(recs.size(), 2u);
    // A header holding method 2, then 115 bytes: one whole 75-byte record and a 40-byte tail. The
    // reader returns one window and reports method 2 through its out parameter.
    WriteBytes("short.sc", LeInt32(2) + QByteArray(75 + 40, '\0'));
    EXPECT_EQ(ReadIntTimes(Path("short.sc"), method, 100).size(), 1u);
    EXPECT_EQ(method, 2);

    // One 256-byte name record followed by 100 bytes, fewer than a record; the tail is dropped and
    // only the one name comes back.
    WriteBytes("Calibration.sc", ShortString("A.fdbs", 255) + QByteArray(100, 'x'));
    EXPECT_EQ(ReadRunList(Path("Calibration.sc"), false, 100), QStringList{"A.fdbs"});
}

// A failed open and a failed create both throw ERecordStreamError whose message begins with the
// quoted path. ReadBaselines lets the same error out rather than returning an empty list.
TEST_F(StreamRecTest, OpeningAndCreatingFailuresRaiseTheFileError) {
    EXPECT_TRUE(Raised([&] {
                    TRecordConcStream s(Path("missing.sc"), fmOpenRead);
                }).startsWith(QStringLiteral("Cannot open file \"")));
    EXPECT_TRUE(Raised([&] {
                    TRecordConcStream s(Path("no/such/folder/x.sc"), fmCreate);
                }).startsWith(QStringLiteral("Cannot create file \"")));
    EXPECT_TRUE(Raised([&] { ReadBaselines(Path("missing.sc"), 10); }).startsWith(QStringLiteral("Cannot open file")));
}

TEST_F(StreamRecTest, CreatedFileReplacesTheOldOneOnlyWhenWrittenWhole) {
    // The fixture is one 256-byte analysis record, kept to compare against after a create that was
    // never committed.
    WriteBytes("Analysis.sc", ShortString("Good.fdbs", 255));
    const QByteArray good = ReadBytes("Analysis.sc");
    {
        // fmCreate leaves the existing file as it was until Commit; destroying the stream before
        // that throws away what was written.
        TRecordAnalysisStream s(Path("Analysis.sc"), fmCreate);
        QByteArray rec(256, '\0');
        s.WriteRec(rec.constData());
        // Freed without Commit: a save that stopped half way.
    }
    EXPECT_EQ(ReadBytes("Analysis.sc"), good);
    {
        TRecordAnalysisStream s(Path("Analysis.sc"), fmCreate);
        QByteArray rec(256, '\0');
        // AppendRec returns the byte count it wrote, 256 per analysis record, so two records make
        // a 512-byte file once committed.
        EXPECT_EQ(s.AppendRec(rec.constData()), 256);
        EXPECT_EQ(s.AppendRec(rec.constData()), 256);
        s.Commit();
    }
    EXPECT_EQ(ReadBytes("Analysis.sc").size(), 512);
}

TEST_F(StreamRecTest, RecordFilesByteForByte) {
    // Each run name becomes one 256-byte short-string record, written in list order.
    WriteRunList(Path("Calibration.sc"), false, {"Std 1.fdbs", "Std 2.fdbs"});
    EXPECT_EQ(ReadBytes("Calibration.sc"), ShortString("Std 1.fdbs", 255) + ShortString("Std 2.fdbs", 255));
    WriteRunList(Path("Analysis.sc"), true, {});
    EXPECT_EQ(ReadBytes("Analysis.sc"), QByteArray());

    WriteConcFile(Path("Std 1.fdbs.sc"), {0.5, 12.0});
    EXPECT_EQ(ReadBytes("Std 1.fdbs.sc"), LeDouble(0.5) + LeDouble(12.0));

    // One window record is 75 bytes: a 51-byte name field, two 8-byte doubles and two 4-byte
    // integers. The whole file comes after a 4-byte method header.
    WriteIntTimes(Path("IntTimes.sc"), 2, {{"SeMet", 1.25, 2.5, 1, 0x00FF00}});
    EXPECT_EQ(ReadBytes("IntTimes.sc"),
              LeInt32(2) + ShortString("SeMet", 50) + LeDouble(1.25) + LeDouble(2.5) + LeInt32(1) + LeInt32(0x00FF00));

    // Each baseline record is the 51-byte name field followed by one byte holding the included
    // flag as 1 or 0.
    WriteBaselines(Path("Baselines.sc"), {{"Start Point", true}, {"SeMet", false}});
    EXPECT_EQ(ReadBytes("Baselines.sc"),
              ShortString("Start Point", 50) + QByteArray(1, '\1') + ShortString("SeMet", 50) + QByteArray(1, '\0'));

    // And back.
    qint32 method = 0;
    const auto windows = ReadIntTimes(Path("IntTimes.sc"), method, 100);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(method, 2);
    EXPECT_EQ(windows[0].Name, QStringLiteral("SeMet"));
    EXPECT_EQ(windows[0].StartX, 1.25);
    EXPECT_EQ(windows[0].FinishX, 2.5);
    EXPECT_EQ(windows[0].MeasuredBy, 1);
    EXPECT_EQ(windows[0].Color, 0x00FF00);
    const auto choices = ReadBaselines(Path("Baselines.sc"), 100);
    ASSERT_EQ(choices.size(), 2u);
    EXPECT_EQ(choices[1].Text, QStringLiteral("SeMet"));
    EXPECT_FALSE(choices[1].Included);
    EXPECT_EQ(ReadConcFile(Path("Std 1.fdbs.sc"), 100), (std::vector<double>{0.5, 12.0}));
}

TEST_F(StreamRecTest, LongNamesAreCutToTheFieldAndComeBackCut) {
    // Sixty characters go into a 50-character field: the length byte is written as 50 and the file
    // is 4 + 75 bytes.
    const QString sixty = QString(QStringLiteral("0123456789")).repeated(6);
    WriteIntTimes(Path("IntTimes.sc"), 0, {{sixty, 0, 1, 0, 0}});
    const QByteArray bytes = ReadBytes("IntTimes.sc");
    ASSERT_EQ(bytes.size(), 4 + 75);
    EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 50);
    qint32 method = 0;
    EXPECT_EQ(ReadIntTimes(Path("IntTimes.sc"), method, 100)[0].Name, sixty.left(50));

    // A damaged length byte reads no further than the field.
    QByteArray rec(52, 'A');
    rec[0] = static_cast<char>(200);
    rec[51] = 1;
    WriteBytes("Baselines.sc", rec);
    EXPECT_EQ(ReadBaselines(Path("Baselines.sc"), 10)[0].Text, QString(50, QLatin1Char('A')));
}

TEST_F(StreamRecTest, ReadersStopAtTheLimitAndCountTheSurplus) {
    // Five values with a limit of 3: the reader returns the first three and puts the 2 it left out
    // into info.Surplus.
    WriteConcFile(Path("c.sc"), {1, 2, 3, 4, 5});
    TReadInfo info;
    EXPECT_EQ(ReadConcFile(Path("c.sc"), 3, &info), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(info.Surplus, 2);
}

TEST(CodePage1252Test, CharactersAndTheirBytes) {
    struct Case {
        QString Text;
        QByteArray Bytes;
    } cases[] = {
        {QStringLiteral("As(III) 5 µg/L"), QByteArray("As(III) 5 \xB5g/L")},
        {QString::fromUtf8("€ – ™ Ž"), QByteArray("\x80 \x96 \x99 \x8E")},
        {QString::fromUtf8("Ā Ω"), QByteArray("? ?")}, // not in the code page
        {QString::fromUtf8("a😀b"), QByteArray("a?b")}, // one character, one '?'
        {QStringLiteral("Hg2+ é"), QByteArray("Hg2+ \xE9")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeCp1252(c.Text), c.Bytes) << c.Text.toStdString();
        // A '?' in the bytes comes from a character outside the code page, so those cases cannot
        // decode back to their text and are only checked one way.
        if (!c.Bytes.contains('?')) {
            EXPECT_EQ(DecodeCp1252(c.Bytes), c.Text) << c.Text.toStdString();
        }
    }
}
