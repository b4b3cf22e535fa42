// The file-name rule and the folder listings both programs use.

#include "TFileNames.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Iterating a QByteArray built from a C string yields its nine characters without the terminating
// zero. Accented, Greek and CJK letters and punctuation such as ; , = + ' # ( ) must all pass.
TEST(FileNameRuleTest, RefusesTheNineCharactersAndTheEmptyName) {
    EXPECT_FALSE(IsValidFileName(QString()));
    for (const char c : QByteArray("\"*/:<>?\\|")) {
        const QString name = QStringLiteral("run") + QLatin1Char(c) + QStringLiteral("1");
        EXPECT_TRUE(IsForbiddenNameChar(QLatin1Char(c))) << c;
        EXPECT_FALSE(IsValidFileName(name)) << name.toStdString();
    }
    for (const QString& good : {QStringLiteral("Sample 12.v2"), QStringLiteral("a"), QStringLiteral("Probe ÄÖ αβ 水"),
                                QStringLiteral("x's (copy) #1"), QStringLiteral("a;b,c=d+e")})
        EXPECT_TRUE(IsValidFileName(good)) << good.toStdString();
}

// Names are sorted without regard to case, and names that tie come in code order, upper case
// first. Masks match in any case. Hidden names appear only with QDir::Hidden. An empty mask lists
// everything, and "*.*" still lists "alpha", which has no dot. Entries such as "." and ".." do not
// appear in any listing.
TEST(FolderListingTest, SortsWithoutRegardToCaseAndMatchesMasksInAnyCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The lock-file, backup and hidden names test that a mask's extension must match whole:
    // "*.fdbs" matches neither A.fdbs.sc nor c.~fdbs.
    for (const char* name : {"b.fdbs", "B.FDBS", "a.Fdbs", "C.fdbs", "_x.fdbs", "A.fdbs.sc", "c.~fdbs", ".h.fdbs"}) {
        QFile f(dir.path() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Zeta.fdbs")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("alpha")));

    struct TCase {
        const char* Mask;
        QDir::Filters Filters;
        QStringList Expected;
    } cases[] = {
        // Names equal but for case come in code order, upper case first.
        {"*.fdbs", QDir::Files, {"_x.fdbs", "a.Fdbs", "B.FDBS", "b.fdbs", "C.fdbs"}},
        {"*.FDBS", QDir::Files | QDir::Hidden, {".h.fdbs", "_x.fdbs", "a.Fdbs", "B.FDBS", "b.fdbs", "C.fdbs"}},
        {"*.*", QDir::Dirs, {"alpha", "Zeta.fdbs"}},
        {"",
         QDir::Dirs | QDir::Files,
         {"_x.fdbs", "a.Fdbs", "A.fdbs.sc", "alpha", "B.FDBS", "b.fdbs", "C.fdbs", "c.~fdbs", "Zeta.fdbs"}},
        {"*.~fdbs", QDir::Files, {"c.~fdbs"}},
        {"*.xml", QDir::Files, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Mask);
        EXPECT_EQ(ListFolderNames(dir.path(), QLatin1String(c.Mask), c.Filters), c.Expected);
    }
    // A missing folder or an empty path gives an empty list, not an error and not the current
    // directory.
    EXPECT_TRUE(ListFolderNames(dir.path() + QStringLiteral("/missing"), QString(), QDir::Files).isEmpty());
    EXPECT_TRUE(ListFolderNames(QString(), QString(), QDir::Files).isEmpty());
}
