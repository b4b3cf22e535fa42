/*
 * Checks two guards of the desktop file association. The Exec line quotes the program path and
 * escapes the characters that are special inside a quoted argument. An extension that is empty, or
 * holds a slash, a blank or a line break, is refused with EInOutError before anything is written.
 */
#include "TFileAssociation.h"

#include "TExceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Inside the quotes, a backslash, double quote, dollar sign or backquote gets a backslash, and
// that backslash is doubled again by the entry's string escaping. So a\b becomes a\\\\b, a newline
// becomes the two characters \n, and % is doubled to %%. ; and ' are left as they are.
TEST(TFileAssociationTest, ExecLineQuotesAndEscapesTheProgramPath) {
    struct {
        const char* Program;
        const char* Exec;
    } cases[] = {
        {"/opt/quelbo/QuelboPlus", R"("/opt/quelbo/QuelboPlus" %f)"},
        {"/opt/my app/Quelbo Plus", R"("/opt/my app/Quelbo Plus" %f)"},
        {R"(/opt/"q"/x)", R"("/opt/\\"q\\"/x" %f)"},
        {"/opt/$HOME/`id`/x", R"("/opt/\\$HOME/\\`id\\`/x" %f)"},
        {R"(/opt/a\b/x)", R"("/opt/a\\\\b/x" %f)"},
        {"/opt/100%/x", R"("/opt/100%%/x" %f)"},
        {"/opt/a\nb/x", R"("/opt/a\nb/x" %f)"},
        {"/opt/a;b'c/x", R"("/opt/a;b'c/x" %f)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopExecLine(QString::fromUtf8(c.Program)), QString::fromUtf8(c.Exec)) << c.Program;
}

TEST(TFileAssociationTest, RefusesAnExtensionThatIsNotPlain) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    // Pointing XDG_DATA_HOME at an empty temporary folder lets the test show that no refused call
    // wrote anything; the old value is restored afterwards.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    for (const char* ext : {"", "../x", "a/b", "fd bs", "x\n"})
        EXPECT_THROW(AssociateFileType(QLatin1String(ext), QStringLiteral("/bin/true"), QString(), QStringLiteral("x")),
                     EInOutError)
            << ext;
    EXPECT_TRUE(QDir(home.path()).isEmpty());
    if (old.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", old);
}
