// The one checked write, on a full disk made by a file-size limit (writes past it fail with EFBIG). Data this small
// stay in QSaveFile's buffer until the file is finished, where Qt 6.4's commit() alone reports success and puts a
// short file in place.

#include "TFileWrite.h"

#include "TFileSizeLimit.h"
#include "TTestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

class TFileWriteTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    QStringList Entries() const { return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

TEST_F(TFileWriteTest, AWriteThatFailsAnywhereKeepsTheOldFileAndGivesTheReason) {
    const QByteArray old = "the old file, longer than the new data";
    WriteAll(Path("f.txt"), old);
    WriteAll(Path("source"), QByteArray(100, 's'));
    struct TCase {
        const char* Name;
        rlim_t Limit;
        std::function<QString()> Write;
    };
    const TCase cases[] = {
        {"nothing fits", 0, [&] { return WriteFileWhole(Path("f.txt"), "12345678"); }},
        {"a part fits", 4, [&] { return WriteFileWhole(Path("f.txt"), "12345678"); }},
        {"copy", 50, [&] { return CopyFileWhole(Path("source"), Path("f.txt")); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QString reason;
        {
            const TFileSizeLimit full(c.Limit);
            ASSERT_TRUE(full.Set());
            reason = c.Write();
        }
        EXPECT_EQ(reason, "File too large");
        EXPECT_EQ(ReadAll(Path("f.txt")), old);
        EXPECT_EQ(Entries(), (QStringList{"f.txt", "source"}));
        // With room the same write is made.
        EXPECT_EQ(c.Write(), QString());
        EXPECT_NE(ReadAll(Path("f.txt")), old);
        WriteAll(Path("f.txt"), old);
    }
    EXPECT_EQ(WriteFileWhole(Path("missing/f.txt"), "x"), "No such file or directory");
    EXPECT_EQ(CopyFileWhole(Path("missing"), Path("copy")), "No such file or directory");
    EXPECT_FALSE(QFile::exists(Path("copy")));
}

TEST_F(TFileWriteTest, AFileWrittenBesideIsPutInPlaceWhole) {
    WriteAll(Path("target"), "old");
    WriteAll(Path(".target.new"), "new");
    EXPECT_EQ(PutFileInPlace(Path(".target.new"), Path("target")), QString());
    EXPECT_EQ(ReadAll(Path("target")), "new");
    EXPECT_EQ(Entries(), QStringList{"target"});
    EXPECT_EQ(PutFileInPlace(Path(".gone"), Path("target")), "No such file or directory");
    EXPECT_EQ(ReadAll(Path("target")), "new");
}

} // namespace
