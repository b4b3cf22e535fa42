// A signal that ends the session (a logout, a shutdown) reaching QuelboCalc+ with unsaved changes: the program ends
// without asking and leaves the project folder as it was last saved. The program runs as a child process.

#include "ProjectModelTest.h"
#include "TEventWait.h"

#include <QDirIterator>
#include <QProcess>
#include <csignal>
#include <cstring>
#include <map>

namespace {

class SessionSignalTest : public ProjectModelTest {
protected:
    // Every file of the project folder, by its path inside the folder, with its bytes; a run file without them,
    // since the engine writes into a file's header each time it is opened, also to read it.
    std::map<QString, QByteArray> Folder() const {
        std::map<QString, QByteArray> files;
        QDirIterator it(FolderPath, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[path.mid(FolderPath.size())] = path.endsWith(".fdbs") ? QByteArray() : Bytes(path);
        }
        return files;
    }
    QString FolderPath;
};

TEST_F(SessionSignalTest, ASignalWithUnsavedChangesEndsTheProgramLeavingTheSavedProject) {
    ThreeCalibratedStandards();
    Project->SaveProject();
    FolderPath = Project->ProjectFolder();
    const std::map<QString, QByteArray> saved = Folder();
    ASSERT_TRUE(saved.count("Calibration.sc") && saved.count("Standards/A.fdbs")) << saved.size();
    const QString added = Run("New.fdbs", 4);
    Project.reset();

    QTemporaryDir locks;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUELBO_HOME", Home.path());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("FIREBIRD_LOCK", locks.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUELBO_TEST_HELPERS "/calc_session"), {ProjectName, added});
    ASSERT_TRUE(program.waitForStarted(30000));
    ASSERT_TRUE(program.waitForReadyRead(120000)) << program.readAllStandardError().toStdString();
    const QByteArray ready = program.readAllStandardOutput();
    if (ready != "ready\n") {
        program.kill();
        program.waitForFinished(30000);
        FAIL() << ready.toStdString() << program.readAllStandardError().toStdString();
    }
    // The unsaved changes are on disk too: the removed standard renamed, the added one copied in.
    EXPECT_NE(Folder(), saved);

    ASSERT_TRUE(EndsOnSignal(program, SIGTERM)) << "the program went on after the signal";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    EXPECT_EQ(program.readAllStandardOutput(), "ended\n");
    EXPECT_FALSE(program.readAllStandardError().contains("box:")) << "no box was shown";

    const std::map<QString, QByteArray> after = Folder();
    std::vector<QString> names, savedNames;
    for (const auto& f : after)
        names.push_back(f.first);
    for (const auto& f : saved)
        savedNames.push_back(f.first);
    EXPECT_EQ(names, savedNames);
    EXPECT_TRUE(after == saved) << "a file changed";
}

} // namespace
