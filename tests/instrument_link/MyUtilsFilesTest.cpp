/*
 * Tests of the listing helpers and of file-type registration from MyUtils. ListingTest builds a
 * folder of mixed-case names, a hidden file, a folder and a pipe, each named to match the mask.
 * Against that folder the tests check which entries ListFiles and ListDirectory append, in what
 * order, and when the list is cleared first. The registration test points XDG_DATA_HOME at a
 * scratch folder through a guard, registers a type for a program whose path needs quoting, checks
 * the written MIME package, desktop entry and caches, and then launches the entry with gio.
 */
#include "MyUtils.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Creates an empty file. A failing ASSERT here returns only from this helper, so SetUp carries on
// after it.
void Touch(const QString& Path) {
    QFile f(Path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
}

// A methods folder with names in mixed case, a hidden file, a folder and a pipe that match the mask.
class ListingTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Root = Dir.path() + QStringLiteral("/Methods");
        // A folder named d.xml matches the mask, so the tests can show whether folders are listed.
        ASSERT_TRUE(QDir().mkpath(Root + QStringLiteral("/d.xml")));
        for (const char* name : {"b.XML", "a.xml", "Z.Xml", ".hidden.xml", "c.txt", "xml"})
            Touch(Root + QLatin1Char('/') + QLatin1String(name));
        // A named pipe is neither a regular file nor a folder; ListFiles still lists it, as p.xml.
        ASSERT_EQ(mkfifo(QFile::encodeName(Root + QStringLiteral("/p.xml")).constData(), 0600), 0);
    }
    QTemporaryDir Dir;
    QString Root;
};

} // namespace

TEST_F(ListingTest, ListFilesAppendsMatchingFilesSortedByName) {
    QStringList list{QStringLiteral("keep")};
    ListFiles(Root, QStringLiteral("*.xml"), list);
    // The expected order ignores case, so Z.Xml comes after p.xml. The leading "keep" shows that
    // ListFiles appends and does not clear. The folder d.xml is left out.
    EXPECT_EQ(list, (QStringList{"keep", ".hidden.xml", "a.xml", "b.XML", "p.xml", "Z.Xml"}));

    QStringList all;
    // "*.*" also matches "xml", which has no dot, and a trailing separator on the folder is
    // accepted.
    ListFiles(Root + QLatin1Char('/'), QStringLiteral("*.*"), all);
    EXPECT_TRUE(all.contains(QStringLiteral("xml"))) << all.join(',').toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("d.xml")));

    QStringList none;
    // A missing folder and a mask with no matches both add nothing.
    ListFiles(Dir.path() + QStringLiteral("/missing"), QStringLiteral("*.xml"), none);
    ListFiles(Root, QStringLiteral("*.seq"), none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(ListingTest, ListDirectoryFollowsTheAttributeMask) {
    const QString folder = Root + QLatin1Char('/');
    struct {
        int Attr;
        bool WithPath;
        QStringList Expected;
    } cases[] = {
        {faAnyFile & ~faDirectory, false, {".hidden.xml", "a.xml", "b.XML", "p.xml", "Z.Xml"}},
        {0, false, {"a.xml", "b.XML", "Z.Xml"}},
        {faDirectory, false, {"a.xml", "b.XML", "d.xml", "Z.Xml"}},
        {faHidden | faReadOnly, true, {folder + ".hidden.xml", folder + "a.xml", folder + "b.XML", folder + "Z.Xml"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Attr);
        QStringList list{QStringLiteral("old")};
        ListDirectory(Root, QStringLiteral("*.XML"), c.Attr, c.WithPath, true, list);
        EXPECT_EQ(list, c.Expected);
    }

    QStringList kept{QStringLiteral("old")};
    // With false the list keeps "old", and c.txt is appended after it.
    ListDirectory(Root, QStringLiteral("*.txt"), faAnyFile, false, false, kept);
    EXPECT_EQ(kept, (QStringList{"old", "c.txt"}));
    // Clearing happens even when the folder is missing, so the list ends empty.
    ListDirectory(Dir.path() + QStringLiteral("/missing"), QStringLiteral("*"), faAnyFile, false, true, kept);
    EXPECT_TRUE(kept.isEmpty());
}

namespace {

QString ReadAll(const QString& Path) {
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Points XDG_DATA_HOME at a folder for the lifetime of the guard.
class TScopedDataHome {
public:
    // Records whether the variable was set, so the destructor can tell an empty value from an
    // absent one.
    explicit TScopedDataHome(const QString& Path)
        : FOld(qgetenv("XDG_DATA_HOME")), FHad(qEnvironmentVariableIsSet("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", QFile::encodeName(Path));
    }
    // Restores the old value, or unsets the variable if it was not set before.
    ~TScopedDataHome() {
        if (FHad)
            qputenv("XDG_DATA_HOME", FOld);
        else
            qunsetenv("XDG_DATA_HOME");
    }

private:
    QByteArray FOld;
    bool FHad;
};

} // namespace

TEST(RegisterFileTypeTest, AssociatesTheExtensionWithTheProgramWhosePathNeedsQuoting) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TScopedDataHome home(dir.path() + QStringLiteral("/share"));

    // A program folder whose name would break an unquoted or shell-built command line.
    const QString programDir = dir.path() + QStringLiteral("/My \"Quelbo\" $HOME `id` \\ x");
    ASSERT_TRUE(QDir().mkpath(programDir));
    const QString program = programDir + QStringLiteral("/Quelbo Plus");
    const QString record = dir.path() + QStringLiteral("/args.txt");
    {
        QFile f(program);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes its own path, its argument count and its first argument to args.txt,
        // one level above its folder, which is the file named record.
        f.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$#\" \"$1\" > \"$(dirname \"$0\")/../args.txt\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    RegisterFileType(QStringLiteral("fdbs"), program, QStringLiteral("fdbsfileicon.ico"));

    const QString share = dir.path() + QStringLiteral("/share");
    const QString package = ReadAll(share + QStringLiteral("/mime/packages/fdbsfile.xml"));
    EXPECT_TRUE(package.contains(QStringLiteral("type=\"application/x-fdbs\""))) << package.toStdString();
    EXPECT_TRUE(package.contains(QStringLiteral("pattern=\"*.fdbs\""))) << package.toStdString();
    const QString desktop = share + QStringLiteral("/applications/fdbsfile.desktop");
    const QString entry = ReadAll(desktop);
    EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=application/x-fdbs;\n"))) << entry.toStdString();
    EXPECT_TRUE(entry.contains(QStringLiteral("/fdbsfileicon.ico\n"))) << entry.toStdString();

    // The caches now know the type and the program that opens it.
    EXPECT_TRUE(ReadAll(share + QStringLiteral("/mime/globs2")).contains(QStringLiteral("application/x-fdbs:*.fdbs")));
    EXPECT_TRUE(ReadAll(share + QStringLiteral("/applications/mimeinfo.cache"))
                    .contains(QStringLiteral("application/x-fdbs=fdbsfile.desktop")));

    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {desktop});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();

    // Start the entry the way a file manager does: the program gets its own path and the file, each whole.
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        return; // desktop-file-validate above has checked the quoting rules
    // A space and single quotes in the run file name check that it arrives as one argument.
    const QString runFile = dir.path() + QStringLiteral("/Run 1 'a'.fdbs");
    ASSERT_EQ(QProcess::execute(gio, {QStringLiteral("launch"), desktop, runFile}), 0);
    QDeadlineTimer deadline(30000);
    while (!QFile::exists(record) && !deadline.hasExpired())
        QThread::msleep(10);
    // The file can exist before all three lines are written, so the loop also waits for three
    // newlines.
    QDeadlineTimer written(10000);
    QString args;
    while ((args = ReadAll(record)).count(QLatin1Char('\n')) < 3 && !written.hasExpired())
        QThread::msleep(10);
    // A correct launch gives the program's path, a count of 1 and the run file.
    EXPECT_EQ(args, program + QStringLiteral("\n1\n") + runFile + QLatin1Char('\n'));
}
