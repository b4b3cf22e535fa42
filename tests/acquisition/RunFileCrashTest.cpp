// A recording process killed mid-run leaves a run file holding every row it had written.

#include "RunFileFixture.h"
#include "TRunFileReader.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace {

using RunFileCrashTest = RunFileFixture;

TEST_F(RunFileCrashTest, KilledWriterLosesNoWrittenRow) {
    for (const int rows : {1, 40}) {
        SCOPED_TRACE(rows);
        QDir(DataFolder + "Data").removeRecursively();
        QProcess writer;
        writer.start(QStringLiteral(QUELBO_TEST_HELPERS "/run_file_writer"), {DataFolder, QString::number(rows)});
        ASSERT_TRUE(writer.waitForStarted(30000));
        QByteArray report;
        const QDeadlineTimer deadline(120000);
        while (!report.contains('\n') && !deadline.hasExpired() && writer.state() == QProcess::Running) {
            writer.waitForReadyRead(1000);
            report += writer.readAllStandardOutput();
        }
        ASSERT_TRUE(report.contains('\n')) << writer.readAllStandardError().toStdString();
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

} // namespace
