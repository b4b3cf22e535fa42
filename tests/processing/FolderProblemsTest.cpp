// A project folder that cannot be written, or that is gone while the project is open: told once by the folder's
// name, the runs shown where they can still be read, and nothing written anywhere.
//
// The runs are those of SpeciesCalibrationTest: one triangle of height Amount on 1.00, smoothed with period 1.

#include "ProblemTexts.h"
#include "ProjectModelTest.h"
#include "StreamRec.h"

#include <QDirIterator>
#include <QProcess>
#include <map>
#include <unistd.h>

namespace {

class FolderProblemsTest : public ProjectModelTest {
protected:
    // Standards A, B, C with one species, and sample S1, saved.
    void SavedProject() {
        ThreeCalibratedStandards();
        Project->AddRuns(rkSamples, {Run("S1.fdbs", 2)});
        Project->SaveProject();
        Problems();
        Folder = Project->ProjectFolder();
    }
    // Every file under Root by its path inside it, with its bytes; a run file without them, since the engine writes
    // into a file's header each time it opens it, also to read it.
    static std::map<QString, QByteArray> Files(const QString& Root) {
        std::map<QString, QByteArray> files;
        QDirIterator it(Root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[path.mid(Root.size())] = path.endsWith(".fdbs") ? QByteArray() : Bytes(path);
        }
        return files;
    }
    // Write permission taken from or given back to a folder and everything in it.
    static void SetWritable(const QString& Root, bool Writable) {
        QDirIterator it(Root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList paths{Root};
        while (it.hasNext())
            paths << it.next();
        for (const QString& p : paths) {
            QFile::Permissions perms = QFile::permissions(p);
            const QFile::Permissions write =
                QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
            QFile::setPermissions(p, Writable ? perms | QFile::WriteOwner | QFile::WriteUser : perms & ~write);
        }
    }
    QString Folder;
};

TEST_F(FolderProblemsTest, AFolderThatCannotBeWrittenIsToldOnceAndItsRunsAreShown) {
    SavedProject();
    Project.reset();
    // The child reads the project as the user "nobody" when this test runs as root, the project made that user's
    // own, so that its permission bits bind as they bind the user of a project: nobody may enter the test's
    // folders, read the files and keep the engine's locks in a folder of its own.
    QFile::setPermissions(Home.path(), QFile::permissions(Home.path()) | QFile::ExeOther | QFile::ReadOther);
    if (geteuid() == 0) {
        QDirIterator it(Folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList paths{Folder};
        while (it.hasNext())
            paths << it.next();
        for (const QString& p : paths)
            ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 65534, 65534), 0) << p.toStdString();
    }
    QTemporaryDir locks;
    QFile::setPermissions(locks.path(), QFile::Permissions(0x7777));
    const std::map<QString, QByteArray> before = Files(Folder);

    const struct {
        const char* Name;
        QString ReadOnly; // the folder made read-only, named by the problem
    } cases[] = {{"the whole project folder", Folder}, {"the Standards folder alone", Folder + "Standards/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetWritable(c.ReadOnly, false);
        QProcess reader;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUELBO_HOME", Home.path());
        environment.insert("FIREBIRD_LOCK", locks.path());
        reader.setProcessEnvironment(environment);
        reader.start(QStringLiteral(QUELBO_TEST_HELPERS "/project_reader"), {ProjectName});
        ASSERT_TRUE(reader.waitForFinished(120000));
        SetWritable(c.ReadOnly, true);
        ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
        const QString text = ProjectFolderReadOnlyText(c.ReadOnly);
        const QStringList out = QString::fromLocal8Bit(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Told once, by the folder's name; every run shown all the same; the save refused before it writes.
        EXPECT_EQ(out, QStringList({"problem " + text, "shown 3 1", "refused " + text})) << out.join('|').toStdString();
        EXPECT_TRUE(Files(Folder) == before) << "a file of the project changed";
    }
}

TEST_F(FolderProblemsTest, AFolderGoneWhileOpenIsToldOnceAndNothingIsWritten) {
    SavedProject();
    ASSERT_TRUE(Project->ShowRun(rkStandards, 0));
    ASSERT_TRUE(Project->SetConcentration(0, 5));
    const QString moved = Home.path() + "/Elsewhere/";
    ASSERT_TRUE(QDir().rename(Folder, moved));
    const std::map<QString, QByteArray> before = Files(moved);
    const QStringList homeBefore = QDir(Home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    // Every run read again: one problem, naming the folder.
    for (int i = 1; i < 3; ++i)
        EXPECT_FALSE(Project->ShowRun(rkStandards, i));
    Project->UpdateCalibration();
    Project->UpdateSamples();
    const QString text = ProjectFolderGoneText(Folder);
    EXPECT_EQ(Project->TakeProblems(), QStringList{text});
    // Runs added: said once more, none copied anywhere.
    EXPECT_EQ(Project->AddRuns(rkStandards, {Run("D.fdbs", 4), Run("E.fdbs", 5)}).Added, 0);
    EXPECT_EQ(Project->TakeProblems(), QStringList{text});

    // Each save says the same and writes nothing: neither the folder again nor anything beside it.
    for (int i = 0; i < 2; ++i) {
        try {
            Project->SaveProject();
            ADD_FAILURE() << "saved";
        } catch (const EFileStreamError& e) {
            EXPECT_EQ(e.Message(), text);
        }
    }
    EXPECT_TRUE(Project->ProjectModified);
    EXPECT_FALSE(QFileInfo::exists(Folder));
    EXPECT_EQ(QDir(Home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), homeBefore);
    EXPECT_TRUE(Files(moved) == before) << "a file of the moved project changed";
}

} // namespace
