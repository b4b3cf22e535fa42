/*
 * Tests the settings-file reader and writer against files made on disk. Section and key lookups
 * ignore case, and numbers follow fixed parsing rules. Writes edit the file in place and keep its
 * line order and comments. Each read goes to the file, so separate objects on one path see each
 * other's writes; with iwOnUpdateFile, writes wait in memory until UpdateFile. A failing write
 * leaves the old file whole, reports the reason through LastError, and keeps the change in memory
 * for the next write.
 */
#include "TIniFile.h"

#include "TTestFiles.h"
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QLocale>
#include <QTemporaryDir>
#include <csignal>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The file's lines without the blank ones: what a reader sees of its order and comments.
QStringList Lines(const QString& Path) {
    // Only \n splits lines, so a \r left at a line end would show up in the comparison.
    QStringList lines;
    for (const QString& line : QString::fromUtf8(ReadAll(Path)).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line;
    return lines;
}

// FOld is built from the default QLocale before the constructor body runs, so it captures the
// locale then in force. The destructor restores it even when an ASSERT ends the test early.
class TScopedLocale {
public:
    explicit TScopedLocale(const QLocale& Locale) { QLocale::setDefault(Locale); }
    ~TScopedLocale() { QLocale::setDefault(FOld); }

private:
    QLocale FOld;
};

class TIniFileTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    // Defaults to Config.ini inside the test's own temporary folder.
    QString Path(const QString& Name = QStringLiteral("Config.ini")) const { return Dir.filePath(Name); }
};

// CRLF line endings, blanks around a value, hexadecimal and out-of-range numbers, and comments
// both inside a section and after the last key: the reads below check each of them, and the writes
// must keep them all.
const char* const Settings = "; Quelbo+ station\r\n"
                             "[Setup]\r\n"
                             "Port_I=3\r\n"
                             "Port_AS = 0x1F \r\n"
                             "AS_Type=cetac\r\n"
                             "Use_PUMP=2\r\n"
                             "PUMP_Type=yes\r\n"
                             "Pump_UP_Limit=99999999999\r\n"
                             "Pump_LP_Limit=-2147483648\r\n"
                             "Rack0=$FFFFFFFF\r\n"
                             "Rack1=12abc\r\n"
                             "Rack2=\r\n"
                             "zPosition=\r\n"
                             "[Thermogram]\r\n"
                             "S1=S1,450,5,2\r\n"
                             "; a step with a comment inside the section\r\n"
                             "S2=S2, 500 ,1,1\r\n"
                             "\r\n"
                             "; end of the station settings\r\n";

TEST_F(TIniFileTest, ReadsValuesWithDefaultsAndWithoutRegardToCase) {
    WriteAll(Path(), Settings);
    const TIniFile ini(Path());
    struct TCase {
        const char* Section;
        const char* Key;
        const char* Default;
        const char* Text;
    } const texts[] = {
        {"Setup", "AS_Type", "73100", "cetac"}, {"SETUP", "as_type", "73100", "cetac"},
        {"Thermogram", "S1", "", "S1,450,5,2"}, {"Thermogram", "s2", "", "S2, 500 ,1,1"},
        {"Setup", "zPosition", "155", ""}, // present but empty: the empty text, not the default
        {"Setup", "Missing", "dflt", "dflt"},   {"Missing", "AS_Type", "dflt", "dflt"},
    };
    // A key that is present but empty gives the empty text, while a missing key or section gives
    // the default.
    for (const TCase& c : texts)
        EXPECT_EQ(ini.ReadString(c.Section, c.Key, c.Default), QString::fromUtf8(c.Text)) << c.Section << "/" << c.Key;

    // "0x1F" with blanks reads as 31. 99999999999 does not fit 32 bits, so the default is
    // returned. "$FFFFFFFF" is the 32-bit pattern of -1. "12abc" and an empty value both fall back
    // to the default.
    struct TIntCase {
        const char* Key;
        int Default;
        int Value;
    } const integers[] = {
        {"Port_I", 0, 3},
        {"port_as", 0, 31},                    // hexadecimal, blanks around
        {"Pump_UP_Limit", 2500, 2500},         // out of range
        {"Pump_LP_Limit", 0, -2147483647 - 1}, // lowest 32-bit value
        {"Rack0", 6, -1},                      // hexadecimal wraps at 32 bits
        {"Rack1", 21, 21},                     // not an integer
        {"Rack2", 21, 21},                     // empty
        {"PUMP_Type", 7, 7},
        {"Missing", 4, 4},
    };
    for (const TIntCase& c : integers)
        EXPECT_EQ(ini.ReadInteger("Setup", c.Key, c.Default), c.Value) << c.Key;

    // A boolean is read as an integer: 2 and 3 are true, "yes" or an empty value gives the
    // default, whatever it is.
    struct TBoolCase {
        const char* Key;
        bool Default;
        bool Value;
    } const booleans[] = {
        {"Use_PUMP", false, true},                              // any non-zero integer
        {"Port_I", false, true},     {"PUMP_Type", true, true}, // not an integer: the default
        {"PUMP_Type", false, false}, {"Rack2", true, true},     {"Missing", true, true},
    };
    for (const TBoolCase& c : booleans)
        EXPECT_EQ(ini.ReadBool("Setup", c.Key, c.Default), c.Value) << c.Key << " default " << c.Default;
}

// A key above the first header is read under the empty section name but is not listed by
// ReadSections. A value keeps everything after the first '=', so "k=v=w" stays whole.
TEST_F(TIniFileTest, ListsSectionsAndKeysInFileOrderAndErasesThem) {
    WriteAll(Path(), QByteArray("top=no section\n[B]\nz=1\na=2\n[Empty]\n[A]\nk=v=w\n"));
    TIniFile ini(Path());
    EXPECT_EQ(ini.ReadSections(), (QStringList{"B", "Empty", "A"}));
    EXPECT_EQ(ini.ReadSection("b"), (QStringList{"z", "a"}));
    EXPECT_EQ(ini.ReadSectionValues("A"), (QStringList{"k=v=w"}));
    EXPECT_TRUE(ini.SectionExists("b"));
    // An empty section is listed by ReadSections, yet SectionExists still reports it as missing.
    EXPECT_FALSE(ini.SectionExists("Empty")); // a section without keys does not count
    EXPECT_FALSE(ini.SectionExists("Nowhere"));
    EXPECT_TRUE(ini.ValueExists("B", "A"));
    EXPECT_FALSE(ini.ValueExists("B", "k"));

    EXPECT_TRUE(ini.DeleteKey("B", "Z"));
    // Erasing removes the header and all the keys of section A, matched here through "a".
    // DeleteKey on a section that is not there still returns true.
    EXPECT_TRUE(ini.EraseSection("a"));
    EXPECT_TRUE(ini.DeleteKey("Nowhere", "x"));
    const TIniFile reread(Path());
    EXPECT_EQ(reread.ReadSections(), (QStringList{"B", "Empty"}));
    EXPECT_EQ(reread.ReadSectionValues("B"), (QStringList{"a=2"}));
    EXPECT_EQ(reread.ReadString("", "top", ""), QStringLiteral("no section"));
}

TEST_F(TIniFileTest, WritesKeepOrderAndCommentsAndAddAtTheEnd) {
    WriteAll(Path(), Settings);
    TIniFile ini(Path());
    EXPECT_TRUE(ini.WriteInteger("setup", "PORT_AS", 4));               // replaces its line, keeps its name
    EXPECT_TRUE(ini.WriteString("Setup", "ProbeSpeed", "psMedium"));    // new key: end of its section
    EXPECT_TRUE(ini.WriteString("Filename", "Method", "/opt/m/a.xml")); // new section: end of the file
    EXPECT_TRUE(ini.WriteString("Thermogram", "S3", "S3,600,2,2"));
    EXPECT_TRUE(ini.WriteBool("OffOptions", "Pump1", true));
    EXPECT_TRUE(ini.WriteBool("OffOptions", "Pump2", false));
    // Port_AS keeps the file's spelling of its name, not the caller's "PORT_AS", and loses its
    // blanks. New keys follow the last key of their section, and new sections come after the last
    // section's keys. The trailing comment stays last and the inner comment keeps its place. Bools
    // are written as 1 and 0. No line carries a \r, so the rewritten file ends its lines with \n
    // alone.
    EXPECT_EQ(Lines(Path()), (QStringList{"; Quelbo+ station",
                                          "[Setup]",
                                          "Port_I=3",
                                          "Port_AS=4",
                                          "AS_Type=cetac",
                                          "Use_PUMP=2",
                                          "PUMP_Type=yes",
                                          "Pump_UP_Limit=99999999999",
                                          "Pump_LP_Limit=-2147483648",
                                          "Rack0=$FFFFFFFF",
                                          "Rack1=12abc",
                                          "Rack2=",
                                          "zPosition=",
                                          "ProbeSpeed=psMedium",
                                          "[Thermogram]",
                                          "S1=S1,450,5,2",
                                          "; a step with a comment inside the section",
                                          "S2=S2, 500 ,1,1",
                                          "S3=S3,600,2,2",
                                          "[Filename]",
                                          "Method=/opt/m/a.xml",
                                          "[OffOptions]",
                                          "Pump1=1",
                                          "Pump2=0",
                                          "; end of the station settings"}));
}

TEST_F(TIniFileTest, TextIsStoredAsUtf8OnOneLine) {
    TIniFile ini(Path());
    EXPECT_TRUE(ini.WriteString("Filename", "Method", QStringLiteral("/données/Méthode µ.xml")));
    // A line break cannot sneak a section or key of its own into the file.
    EXPECT_TRUE(ini.WriteString("Thermogram", "S1", QStringLiteral("S1,450\n[SerialPorts]\r\nCOM1=/dev/sda")));
    EXPECT_TRUE(ReadAll(Path()).contains("Method=/donn\xC3\xA9"
                                         "es/M\xC3\xA9thode \xC2\xB5.xml"));
    const TIniFile reread(Path());
    EXPECT_EQ(reread.ReadString("Filename", "Method", ""), QStringLiteral("/données/Méthode µ.xml"));
    EXPECT_EQ(reread.ReadSections(), (QStringList{"Filename", "Thermogram"}));
    EXPECT_EQ(reread.ReadString("Thermogram", "S1", ""), QStringLiteral("S1,450 [SerialPorts]  COM1=/dev/sda"));

    // An older file in a single-byte code page is read as Latin-1 rather than losing its accents.
    WriteAll(Path("old.ini"), QByteArray("[Filename]\nMethod=C:\\M\xE9thodes\\a.xml\n"));
    EXPECT_EQ(TIniFile(Path("old.ini")).ReadString("Filename", "Method", ""), QStringLiteral("C:\\Méthodes\\a.xml"));
}

// Decimals follow the default QLocale. German writes 0,01 and refuses "0.01"; English does the
// reverse. A value with a group separator is refused in both.
TEST_F(TIniFileTest, DecimalsUseTheUserLocale) {
    struct TCase {
        QLocale::Language Language;
        QLocale::Territory Territory;
        double Written;
        const char* Text;    // as written
        const char* Foreign; // the other separator: unreadable here
        const char* Grouped; // a group separator: rejected
    } const cases[] = {
        {QLocale::German, QLocale::Germany, 0.01, "0,01", "0.01", "1.000,5"},
        {QLocale::English, QLocale::UnitedStates, 0.01, "0.01", "0,01", "1,000.5"},
    };
    for (const TCase& c : cases) {
        TScopedLocale locale(QLocale(c.Language, c.Territory));
        SCOPED_TRACE(QLocale().name().toStdString());
        QFile::remove(Path());
        TIniFile ini(Path());
        ASSERT_TRUE(ini.WriteFloat("Setup", "Pump_FlowRate", c.Written));
        ASSERT_TRUE(ini.WriteFloat("Setup", "Third", 1.0 / 3.0));
        ASSERT_TRUE(ini.WriteFloat("Setup", "Sum", 0.1 + 0.2));
        ASSERT_TRUE(ini.WriteFloat("Setup", "Big", 2500000.0));
        ASSERT_TRUE(ini.WriteString("Setup", "Foreign", c.Foreign));
        ASSERT_TRUE(ini.WriteString("Setup", "Grouped", c.Grouped));
        ASSERT_TRUE(ini.WriteString("Setup", "Word", "fast"));
        const TIniFile reread(Path());
        EXPECT_EQ(reread.ReadString("Setup", "Pump_FlowRate", ""), QString::fromLatin1(c.Text));
        EXPECT_EQ(reread.ReadFloat("Setup", "Pump_FlowRate", -1), c.Written);
        // Up to 15 significant digits, as the programs wrote them.
        EXPECT_EQ(reread.ReadString("Setup", "Third", "").size(), 17);
        // 0.1 + 0.2 is a little above 0.3 as a double, but at 15 digits it is written as "0.3" and
        // so reads back as exactly 0.3.
        EXPECT_EQ(reread.ReadFloat("Setup", "Sum", -1), 0.3);
        // Large values are written without an exponent.
        EXPECT_EQ(reread.ReadString("Setup", "Big", ""), QStringLiteral("2500000"));
        EXPECT_EQ(reread.ReadFloat("Setup", "Foreign", -1), -1);
        EXPECT_EQ(reread.ReadFloat("Setup", "Grouped", -1), -1);
        EXPECT_EQ(reread.ReadFloat("Setup", "Word", -1), -1);
        EXPECT_EQ(reread.ReadFloat("Setup", "Missing", 2000), 2000);
    }
}

// A float is written as the shortest text that reads back to the same float. So 0.01f gives
// "0.01", not the longer digits of its double value, and 1e-5f gives "1e-05" in both locales.
TEST_F(TIniFileTest, ASingleIsWrittenAsItsShortestTextInTheUserLocale) {
    struct TCase {
        float Written;
        const char* English;
        const char* German;
    } const cases[] = {
        {0.01f, "0.01", "0,01"},   {9.99f, "9.99", "9,99"},   {1.5f, "1.5", "1,5"},
        {2500.0f, "2500", "2500"}, {1e-5f, "1e-05", "1e-05"}, {-0.5f, "-0.5", "-0,5"},
    };
    for (const QLocale& l : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German)}) {
        TScopedLocale locale(l);
        for (const TCase& c : cases) {
            SCOPED_TRACE(QLocale().name().toStdString() + " " + c.English);
            TIniFile ini(Path());
            ASSERT_TRUE(ini.WriteFloat("Setup", "Pump_FlowRate", c.Written));
            const TIniFile reread(Path());
            EXPECT_EQ(reread.ReadString("Setup", "Pump_FlowRate", ""),
                      QString::fromLatin1(l.language() == QLocale::German ? c.German : c.English));
            EXPECT_EQ(static_cast<float>(reread.ReadFloat("Setup", "Pump_FlowRate", -1)), c.Written);
        }
    }
}

// Empty or blank data counts as text, and so do comments with ; or #, a UTF-8 byte order mark and
// a stray line without '='. Any zero byte, even after valid settings, rules the data out, which
// also rejects UTF-16. Control bytes and a line with an empty key before '=' rule it out as well.
TEST(IsIniTextTest, SettingsTextOrNot) {
    const struct {
        QByteArray Data;
        bool Text;
    } cases[] = {
        {"", true},
        {"\n \r\n", true},
        {"; only a comment\n# and another\n", true},
        {"[Setup]\r\nPort_I=1\r\n", true},
        {"Port_I=1\n", true},
        {"\xEF\xBB\xBF[Setup]\n", true},
        {"[Setup]\nsome stray line\n", true},
        {QByteArray(4096, '\0'), false},
        {"[Setup]\nPort_I=1\n" + QByteArray(16, '\0'), false},
        {QByteArray("[\0S\0e\0t\0u\0p\0]\0", 14), false}, // UTF-16
        {"\x01\x7f\xfe garbage\nmore garbage\n", false},
        {"=1\n", false},
    };
    for (const auto& c : cases) {
        // The trace shows at most the first 20 bytes, in hex, so binary cases stay readable.
        SCOPED_TRACE(c.Data.toHex().left(40).toStdString());
        EXPECT_EQ(IsIniText(c.Data), c.Text);
    }
}

// In the default mode a write reaches the file at once and Modified stays false. With
// iwOnUpdateFile, Modified is true until UpdateFile, and the destructor writes nothing.
TEST_F(TIniFileTest, WritesReachTheFileAtOnceOrOnUpdateFile) {
    TIniFile atOnce(Path());
    TIniFile other(Path());
    ASSERT_TRUE(atOnce.WriteInteger("Length", "Species", 50));
    EXPECT_FALSE(atOnce.Modified());
    // Another object on the same file sees the change, as each read goes to the file.
    EXPECT_EQ(other.ReadInteger("length", "species", 100), 50);
    ASSERT_TRUE(other.WriteInteger("Length", "Samples", 70));
    EXPECT_EQ(atOnce.ReadInteger("Length", "Samples", 100), 70);

    {
        TIniFile later(Path(), iwOnUpdateFile);
        ASSERT_TRUE(later.WriteInteger("Length", "Standards", 30));
        EXPECT_TRUE(later.Modified());
        EXPECT_EQ(TIniFile(Path()).ReadInteger("Length", "Standards", 100), 100);
        ASSERT_TRUE(later.UpdateFile());
        EXPECT_EQ(TIniFile(Path()).ReadInteger("Length", "Standards", 100), 30);
        ASSERT_TRUE(later.WriteInteger("Length", "Standards", 40));
    } // the destructor writes nothing
    EXPECT_EQ(TIniFile(Path()).ReadInteger("Length", "Standards", 100), 30);
}

// An existing file whose name differs only in case is used instead of creating a second file, and
// FileName reports the name as it is on disk.
TEST_F(TIniFileTest, FileNameMatchesWithoutRegardToCase) {
    WriteAll(Path("Config.ini"), "[s_Grid]\nCol0=64\n");
    TIniFile ini(Path("config.ini"));
    EXPECT_EQ(ini.FileName(), Path("Config.ini"));
    EXPECT_EQ(ini.ReadInteger("s_Grid", "Col0", 0), 64);
    ASSERT_TRUE(ini.WriteInteger("c_Grid", "Col0", 80));
    EXPECT_FALSE(QFile::exists(Path("config.ini")));
    EXPECT_EQ(TIniFile(Path("Config.ini")).ReadInteger("c_Grid", "Col0", 0), 80);
}

// A write that fails reports why and leaves the good file whole; no temporary file is left behind.
TEST_F(TIniFileTest, FailedWriteLeavesTheGoodFileWhole) {
    const QByteArray good = "[Length]\nSpecies=100\n";
    const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    enum TFault { fkMissingFolder, fkReadOnlyFolder, fkUnreadableFile, fkFileTooLarge };
    for (TFault fault : {fkMissingFolder, fkReadOnlyFolder, fkUnreadableFile, fkFileTooLarge}) {
        SCOPED_TRACE(int(fault));
        // Root writes into a read-only folder and reads an unreadable file anyway: those two faults need a user.
        if ((fault == fkReadOnlyFolder || fault == fkUnreadableFile) && geteuid() == 0)
            continue;
        QTemporaryDir dir;
        const QString folder = fault == fkMissingFolder ? dir.filePath("missing") : dir.path();
        const QString path = folder + "/Config.ini";
        if (fault != fkMissingFolder)
            WriteAll(path, good);
        if (fault == fkReadOnlyFolder)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (fault == fkUnreadableFile)
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        TIniFile ini(path);
        rlimit oldLimit{};
        if (fault == fkFileTooLarge) {
            // The new text is larger than the limit: the write stops half-way, as on a full disk.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &oldLimit);
            rlimit limit = oldLimit;
            // "[Length]\nSpecies=100\n" is 21 bytes, so the limit is 29. The new text with 200
            // letters cannot fit.
            limit.rlim_cur = static_cast<rlim_t>(good.size() + 8);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        const bool written = ini.WriteString("Filename", "Method", QString(200, QLatin1Char('m')));
        // The limit is restored right after the write, so the checks below and the folder's
        // cleanup can write again.
        if (fault == fkFileTooLarge)
            setrlimit(RLIMIT_FSIZE, &oldLimit);
        // Permissions are restored before the checks so that ReadAll works and QTemporaryDir can
        // remove the folder.
        QFile::setPermissions(folder, all);
        if (fault == fkUnreadableFile)
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        EXPECT_FALSE(written);
        EXPECT_TRUE(ini.Modified());
        EXPECT_TRUE(ini.LastError().startsWith("Unable to write to " + path)) << ini.LastError().toStdString();
        if (fault == fkMissingFolder)
            EXPECT_FALSE(QFile::exists(path));
        else
            EXPECT_EQ(ReadAll(path), good);
        // Only Config.ini remains, so no temporary file was left beside it.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
                  fault == fkMissingFolder ? QStringList() : QStringList{"Config.ini"});
        // The change stays in memory and, once the fault is gone, the next write puts it in the file; a file
        // that could not be read is never written over by this object.
        EXPECT_EQ(ini.ReadString("Filename", "Method", "").size(), 200);
        // Once the fault is lifted, an unrelated write succeeds, carries the pending Method value
        // into the file and clears LastError.
        if (fault == fkReadOnlyFolder || fault == fkFileTooLarge) {
            EXPECT_TRUE(ini.WriteInteger("Length", "Species", 100));
            EXPECT_TRUE(ini.LastError().isEmpty());
            EXPECT_EQ(TIniFile(path).ReadString("Filename", "Method", "").size(), 200);
        }
        // Even with read permission back, this object still refuses to write, and the file keeps
        // its good text.
        if (fault == fkUnreadableFile) {
            EXPECT_FALSE(ini.WriteInteger("Length", "Species", 100));
            EXPECT_EQ(ReadAll(path), good);
        }
    }
}

} // namespace
