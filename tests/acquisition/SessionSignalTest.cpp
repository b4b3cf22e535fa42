// A signal that ends the session (a logout, a shutdown, Ctrl+C) reaching Quelbo+ while it records: the run stops as
// Stop stops it, every value is in the run file, the instruments are told and their ports released, and the
// program ends. The program runs as a child process against the simulated detector.

#include "TComPort.h"
#include "TDetectorSim.h"
#include "TEventWait.h"
#include "TMainWindowRig.h"
#include "TRunFileReader.h"

#include <QProcess>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class SessionSignalTest : public TMainWindowRig {};

TEST_F(SessionSignalTest, ASignalDuringARecordingStopsTheRunAndEndsTheProgram) {
    QDir().mkpath(Home.path() + "/Methods");
    WriteAll(Home.path() + "/Methods/Long.xml",
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Configuration>\n  <Method_Properties Run_Time=\"10\"/>\n"
             "</Configuration>\n");
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        QDir(Home.path() + "/Data").removeRecursively();
        TDetectorSim detector;
        detector.StreamValues({0x0100, 0x0200}, TDetectorSim::RealLineIntervalMs);
        MapPorts({detector.DevicePath()});
        WriteAll(ConfigPath(), ReadAll(ConfigPath()) + "[Setup]\nPort_I=1\n");

        // A lock folder of its own: a program that failed to end would be killed holding the engine's locks.
        QTemporaryDir locks;
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUELBO_HOME", Home.path());
        environment.insert("XDG_DATA_HOME", Home.path() + "/xdg");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("FIREBIRD_LOCK", locks.path());
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUELBO_TEST_HELPERS "/quelbo_session"), {});
        ASSERT_TRUE(program.waitForStarted(30000));

        // The simulator answers from this process's event loop while the program connects and records.
        QByteArray out;
        const bool recording = WaitUntil(
            [&] {
                out += program.readAllStandardOutput();
                return out.contains('\n') || program.state() == QProcess::NotRunning;
            },
            120000);
        if (!recording || !out.startsWith("recording ")) {
            program.kill();
            program.waitForFinished(30000);
            FAIL() << out.toStdString() << program.readAllStandardError().toStdString();
        }
        const QString runFile = QString::fromLocal8Bit(out.mid(10).trimmed());
        const qsizetype commandsBefore = detector.Commands().size();

        ASSERT_TRUE(EndsOnSignal(program, signal)) << "the program went on after the signal";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        out += program.readAllStandardOutput();

        // Stopped as Stop stops a run, with every value shown stored in its run file.
        const qsizetype at = out.indexOf("ended ");
        ASSERT_GE(at, 0) << out.toStdString();
        const QList<QByteArray> fields = out.mid(at + 6).trimmed().split('\t');
        ASSERT_EQ(fields.size(), 2) << out.toStdString();
        EXPECT_EQ(fields[0], "Run Aborted by User");
        const int shown = fields[1].toInt();
        EXPECT_GE(shown, 5);
        TRunFileReader reader;
        ASSERT_NO_THROW(reader.Open(runFile));
        EXPECT_EQ(static_cast<int>(reader.ReadSignal().size()), shown);
        reader.Close();

        // The detector was told, as at every close, and its port is free for the next program.
        EXPECT_TRUE(detector.Commands().mid(commandsBefore).contains("!Z00"))
            << QByteArrayList(detector.Commands()).join(' ').toStdString();
        TComPort link;
        link.SetDeviceName(detector.DevicePath());
        link.SetInstrumentType(itTobrin);
        link.SetOpen(true);
        EXPECT_TRUE(link.Open());
        link.SetOpen(false);
    }
}

} // namespace
