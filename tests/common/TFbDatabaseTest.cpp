// The Firebird wrapper on real embedded database files.

#include "TFbDatabase.h"
#include "RunFileFormat.h"
#include "TFifo.h"
#include "TRunFileReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A quote, SQL text, blanks and brackets in a file name still produce a run file with all three
// tables, including the SIGNAL table that the second name "drops".
TEST(FbDatabaseTest, NamesWithQuotesAndBlanksAreFilesNotSql) {
    QTemporaryDir dir;
    for (const char* name : {"O'Brien's run.fdbs", "a'; DROP TABLE SIGNAL; --.fdbs", "Soil 4 (2-3) [2].fdbs"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QString::fromUtf8(name));
        CreateEmptyRunFile(path);
        ASSERT_TRUE(QFile::exists(path));
        TFbDatabase db;
        db.Open(path, "KVL", "tulipfarm");
        EXPECT_TRUE(db.TableExists("SIGNAL"));
        EXPECT_TRUE(db.TableExists("SAMPLE"));
        EXPECT_TRUE(db.TableExists("PRESSURE"));
    }
}

// A colon in the path is refused with a message that mentions it, and nothing is created.
TEST(FbDatabaseTest, PathWithAColonIsRefusedPlainly) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("host:folder"));
    const QString path = dir.filePath("host:folder/run.fdbs");
    try {
        CreateEmptyRunFile(path);
        ADD_FAILURE() << "created";
    } catch (const EFbError& e) {
        EXPECT_TRUE(e.Message().contains("colon")) << e.Message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
}

// A file that already exists, even one that is not a database, is not replaced.
TEST(FbDatabaseTest, CreatingOverAnExistingFileFailsAndKeepsIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.fdbs");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("precious");
    f.close();
    EXPECT_THROW(CreateEmptyRunFile(path), EFbError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "precious");
}

TEST(FbDatabaseTest, BoundValuesAreStoredUnchangedOrRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath("bind.fdbs");
    CreateEmptyRunFile(path);
    TFbDatabase db;
    db.Open(path, "KVL", "tulipfarm");
    {
        TFbTransaction t(db);
        TFbStatement s(db, t, "INSERT INTO SAMPLE (ID, NOTES, DILUTION, STD) VALUES (?, ?, ?, ?)");
        // Text that looks like SQL is stored as a value, byte for byte.
        s.SetText(0, "x'); --");
        s.SetText(1, QString::fromUtf8("\"quoted\", commas, and 'apostrophes' \xC3\xA9"));
        // 250 with scale -2 is 2.50, which reads back as 2.5.
        s.SetInteger(2, 250, -2);
        s.SetInteger(3, 1);
        s.Execute(t);
        // A text longer than its column is refused by the engine with its message, never cut.
        s.SetText(0, QString(21, 'A'));
        try {
            s.Execute(t);
            ADD_FAILURE() << "a 21-character ID was stored";
        } catch (const EFbError& e) {
            EXPECT_TRUE(e.Message().contains("truncation")) << e.Message().toStdString();
        }
        // Commit still keeps the first row after the refused execute. Next() then finds exactly
        // one row, so nothing from the refusal was stored.
        t.Commit();
    }
    TFbTransaction t(db);
    TFbStatement q(db, t, "SELECT ID, NOTES, DILUTION, STD FROM SAMPLE");
    auto c = q.Open(t);
    ASSERT_TRUE(c->Next());
    EXPECT_EQ(c->AsText(0).trimmed(), "x'); --");
    EXPECT_EQ(c->AsText(1).trimmed(), QString::fromUtf8("\"quoted\", commas, and 'apostrophes' \xC3\xA9"));
    EXPECT_EQ(c->AsDouble(2), 2.5);
    EXPECT_EQ(c->AsInteger(3), 1);
    // Column lookup ignores case, and an unknown name gives -1.
    EXPECT_EQ(c->ColumnIndex("notes"), 1);
    EXPECT_EQ(c->ColumnIndex("NOPE"), -1);
    EXPECT_FALSE(c->Next());
}

TEST(FbDatabaseTest, EngineErrorsCarryTheEngineText) {
    QTemporaryDir dir;
    const QString path = dir.filePath("err.fdbs");
    CreateEmptyRunFile(path);
    TFbDatabase db;
    db.Open(path, "KVL", "tulipfarm");
    TFbTransaction t(db);
    try {
        // Preparing fails in the constructor, and the engine's message names the missing table.
        TFbStatement s(db, t, "SELECT NOTHING FROM NOWHERE");
        ADD_FAILURE() << "prepared a statement on a missing table";
    } catch (const EFbError& e) {
        EXPECT_TRUE(e.Message().contains("NOWHERE")) << e.Message().toStdString();
    }
    // Creating the SIGNAL table a second time fails, because CreateEmptyRunFile made it already.
    EXPECT_THROW(db.ExecuteImmediate(SqlCreateSignalTable), EFbError); // the table exists already
}

} // namespace

#include "TIniFile.h"

namespace {

TEST(RunDbLoginTest, ReadFromConfigWithDefaults) {
    QTemporaryDir dir;
    TIniFile ini(dir.filePath("Config.ini"));
    TRunDbLogin login = ReadRunDbLogin(ini);
    EXPECT_EQ(login.User, "KVL");
    EXPECT_EQ(login.Password, "tulipfarm");
    ini.WriteString("Database", "Password", "s3cret");
    // An empty user falls back to KVL, while a password that is set replaces the default.
    ini.WriteString("Database", "User", "");
    login = ReadRunDbLogin(ini);
    EXPECT_EQ(login.User, "KVL");
    EXPECT_EQ(login.Password, "s3cret");
}

// LoadDefaultRunDbLogin reads Config.ini from the given folder into a default shared by every
// later open. The last line restores it, so tests that follow see KVL/tulipfarm again.
TEST(RunDbLoginTest, TheProgramFoldersLoginIsWhatEveryRunFileIsOpenedWith) {
    QTemporaryDir dir;
    LoadDefaultRunDbLogin(dir.path());
    EXPECT_EQ(DefaultRunDbLogin().Password, "tulipfarm");
    {
        TIniFile ini(dir.filePath("Config.ini"));
        ini.WriteString("Database", "Password", "s3cret");
    }
    LoadDefaultRunDbLogin(dir.path());
    EXPECT_EQ(DefaultRunDbLogin().User, "KVL");
    EXPECT_EQ(DefaultRunDbLogin().Password, "s3cret");

    // Run files made and read without a login of their own take the default.
    const QString path = dir.filePath("Run.fdbs");
    // Creating and opening without a login use "s3cret" here. Open succeeding shows both sides
    // took the same default.
    CreateEmptyRunFile(path);
    TRunFileReader reader;
    EXPECT_NO_THROW(reader.Open(path));
    reader.Close();
    SetDefaultRunDbLogin(TRunDbLogin());
}

// The login is read before anything else looks at Config.ini. A file the program will set aside as no settings
// (here what a power cut left of one) gives no login, and a pipe in its place must not keep the program waiting
// for a writer.
TEST(RunDbLoginTest, AConfigIniThatIsNoSettingsLeavesTheLoginAsItWas) {
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "pipe" : "cut short");
        QTemporaryDir dir;
        std::unique_ptr<TFifo> fifo;
        if (pipe) {
            fifo = std::make_unique<TFifo>(dir.filePath("Config.ini"));
            ASSERT_TRUE(fifo->Made());
        } else {
            QFile file(dir.filePath("Config.ini"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // NUL bytes after the settings stand for a file cut short. Its password line does not
            // count, because the whole file is treated as no settings.
            file.write("[Database]\nPassword=s3cret\n" + QByteArray(4096, '\0'));
        }
        LoadDefaultRunDbLogin(dir.path());
        EXPECT_EQ(DefaultRunDbLogin().User, "KVL");
        EXPECT_EQ(DefaultRunDbLogin().Password, "tulipfarm");
        if (fifo) {
            // The pipe was never opened, so nothing waited for a writer.
            EXPECT_FALSE(fifo->Opened());
        }
    }
}

} // namespace
