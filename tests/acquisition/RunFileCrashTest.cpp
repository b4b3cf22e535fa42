// A Quelbo+ killed mid-run leaves a run file holding every row it had written; one killed while it creates a run
// file leaves no damaged file under a run's name; one that finds no room on the disk for a new run file says so
// and leaves nothing behind.

#include "RunFileFixture.h"
#include "TRunFileReader.h"

#include "TRunDatabase.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRandomGenerator>

namespace {

using RunFileCrashTest = RunFileFixture;

// Starts the writer with a lock folder of its own. The engine keeps shared locks in that folder, and a process
// killed while it holds one leaves it held for good: in the folder every other program and test of this user
// shares, that would make them all wait forever.
void StartWriter(QProcess& Writer, const QTemporaryDir& LockFolder, const QStringList& Arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD_LOCK"), LockFolder.path());
    Writer.setProcessEnvironment(environment);
    Writer.start(QStringLiteral(QUELBO_TEST_HELPERS "/run_file_writer"), Arguments);
}

// Reads the writer's output into Out until it holds more than Lines lines; false when the writer ended or a
// generous time passed first.
bool ReadPastLines(QProcess& Writer, QByteArray& Out, qsizetype Lines) {
    const QDeadlineTimer deadline(120000);
    while (Out.count('\n') <= Lines && !deadline.hasExpired() && Writer.state() == QProcess::Running) {
        Writer.waitForReadyRead(1000);
        Out += Writer.readAllStandardOutput();
    }
    return Out.count('\n') > Lines;
}

TEST_F(RunFileCrashTest, KilledWriterLosesNoWrittenRow) {
    for (const int rows : {1, 40}) {
        SCOPED_TRACE(rows);
        QDir(DataFolder + "Data").removeRecursively();
        QTemporaryDir locks;
        QProcess writer;
        StartWriter(writer, locks, {DataFolder, QString::number(rows)});
        ASSERT_TRUE(writer.waitForStarted(30000));
        QByteArray report;
        ASSERT_TRUE(ReadPastLines(writer, report, 0)) << writer.readAllStandardError().toStdString();
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(30000));
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);

        const QList<QByteArray> fields = report.trimmed().split('\t');
        ASSERT_EQ(fields.size(), 2);
        const QString path = QString::fromLocal8Bit(fields[0]);
        EXPECT_EQ(path, DataPath("Crash.fdbs"));
        TRunFileReader reader;
        reader.Open(path);
        const auto signal = reader.ReadSignal();
        ASSERT_EQ(signal.size(), static_cast<size_t>(rows));
        for (int i = 0; i < rows; ++i) {
            EXPECT_EQ(signal[i].Value, i / 4.0) << "row " << i;
            EXPECT_EQ(signal[i].Minutes, i * 0.25 / 60) << "row " << i;
        }
        const auto pressure = reader.ReadPressure();
        ASSERT_EQ(pressure.size(), static_cast<size_t>(rows));
        EXPECT_EQ(pressure.back().Psi, 1000 + rows - 1);
        TRunSampleRow sample;
        ASSERT_TRUE(reader.ReadSample(sample));
        EXPECT_EQ(sample.Text("ID").trimmed(), "CRASH");
    }
}

TEST_F(RunFileCrashTest, KilledWhileCreatingLeavesNoBrokenRunFile) {
    // Each writer creates run files one after another; it is killed at a random moment once the engine runs,
    // half of the time right after a file was finished, when the next creation has just begun.
    QRandomGenerator random(20261214);
    int created = 0;
    for (int kill = 0; kill < 12; ++kill) {
        SCOPED_TRACE(kill);
        QTemporaryDir locks;
        QProcess writer;
        StartWriter(writer, locks, {DataFolder, QStringLiteral("create")});
        ASSERT_TRUE(writer.waitForStarted(30000));
        QByteArray out;
        ASSERT_TRUE(ReadPastLines(writer, out, 0)) << writer.readAllStandardError().toStdString();
        const int spanMs = kill % 2 == 0 ? random.bounded(400) : random.bounded(20);
        if (kill % 2 == 1) {
            ASSERT_TRUE(ReadPastLines(writer, out, out.count('\n')));
        }
        const QDeadlineTimer moment(spanMs);
        while (!moment.hasExpired())
            writer.waitForReadyRead(static_cast<int>(std::max<qint64>(1, moment.remainingTime())));
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(30000));
        created += (out + writer.readAllStandardOutput()).count('\n');
    }

    // Every file under a run's name opens with its three tables and its SAMPLE row.
    const QStringList runs = QDir(DataFolder + "Data").entryList({"*.fdbs"}, QDir::Files, QDir::Name);
    EXPECT_GE(runs.size(), created);
    for (const QString& name : runs) {
        SCOPED_TRACE(name.toStdString());
        TRunFileReader reader;
        ASSERT_NO_THROW(reader.Open(DataPath(name)));
        for (const char* table : {"SIGNAL", "SAMPLE", "PRESSURE"})
            EXPECT_TRUE(reader.HasTable(QLatin1String(table))) << table;
        TRunSampleRow sample;
        ASSERT_TRUE(reader.ReadSample(sample));
        EXPECT_EQ(sample.Text("ID").trimmed(), "CRASH");
    }

    // The next creation clears what a killed one left behind.
    TRunDatabase db;
    ASSERT_TRUE(db.CreateRunFile("After", {}, {}, TMethodProperties(), "Ratio"));
    db.CloseRunDatabase();
    for (const QString& name : QDir(DataFolder + "Data").entryList(QDir::Files | QDir::Hidden))
        EXPECT_TRUE(name.endsWith(".fdbs")) << name.toStdString();
}

TEST_F(RunFileCrashTest, NoRoomForANewRunFileIsToldAndLeavesNothing) {
    // The files are limited to less than a new run file needs, so the engine's writes fail part way through its
    // creation as on a full disk; the engine's lock files still fit.
    QTemporaryDir locks;
    QProcess writer;
    StartWriter(writer, locks, {DataFolder, QStringLiteral("limit"), QString::number(2 * 1024 * 1024)});
    ASSERT_TRUE(writer.waitForFinished(120000));
    ASSERT_EQ(writer.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(writer.exitCode(), 0) << writer.readAllStandardError().toStdString();
    const QString out = QString::fromLocal8Bit(writer.readAllStandardOutput()).trimmed();
    EXPECT_EQ(out, QStringLiteral("refused There is no room left on the disk for the run file \"%1\", so the run was "
                                  "not started.\nThe system says: File too large.")
                       .arg(DataPath("Crash.fdbs")));
    EXPECT_EQ(QDir(DataFolder + "Data").entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
}

} // namespace
