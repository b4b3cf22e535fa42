/*
 * Exercises an XML-backed key/value store in which a section is an element under a Configuration
 * root and a key is an attribute of that element, covering its write, save, read, backup and error
 * paths. The fixture gives each test a fresh temporary directory. Files are seeded with WriteAll
 * and inspected as raw bytes with ReadAll, so the tests pin the exact text on disk and not only
 * what the store reads back. A store writes on Save, or on destruction while it is modified, so
 * several tests scope a store in braces to force that write before the file is read. Decimal
 * handling depends on the default QLocale, which TLocaleGuard switches for the length of a scope.
 */
#include "TXMLConfig.h"

#include "TTestFiles.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Restores the default locale when a test switched it.
struct TLocaleGuard {
    // Sets the default locale on construction, so that number formatting and parsing done inside
    // the guard's scope use it.
    explicit TLocaleGuard(const QLocale& Locale) { QLocale::setDefault(Locale); }
    // Falls back to the system locale rather than to a remembered earlier default.
    ~TLocaleGuard() { QLocale::setDefault(QLocale::system()); }
};

class TXMLConfigTest : public ::testing::Test {
protected:
    // Each fixture owns its own directory, which is removed with it, so files from one test never
    // reach another.
    QTemporaryDir Dir;
    QString Path(const QString& Name) const { return Dir.filePath(Name); }
};

} // namespace

// Writes are interleaved across sections to show the on-disk order. Sections appear in the order
// of their first write, and keys appear in the order written within a section.
TEST_F(TXMLConfigTest, WritesSectionsAndKeysInOrderAndReadsThemBack) {
    const QString file = Path("m.xml");
    {
        // The file does not exist yet, so the store starts empty and FExists is false.
        TXMLConfig config(file);
        EXPECT_FALSE(config.FExists);
        config.WriteString("Date", "Created", "01/02/2026 10:11:12");
        config.WriteString("Instrument", "Type", "itTobrin");
        // Also written to a section that Date and Instrument precede, so the order check below
        // covers three sections.
        config.WriteInteger("Method_Properties", "Gain", 100);
        config.WriteString("Method_Properties", "Mode", "Reference");
        // A true Boolean is stored as "1", as the expected text below shows.
        config.WriteBoolean("Method_Properties", "Inject_Twice", true);
        // With the 'G' format, precision 3 and 1 digit, 27.5 is written as "27.5".
        config.WriteFloatF("Method_Properties", "Primary", 27.5, 'G', 3, 1);
        // A second key for Date, written after other sections, joins the existing Date element
        // instead of starting a new one.
        config.WriteString("Date", "Modified", "01/03/2026 10:11:12");
        config.Save();
        // Save clears the modified flag, so the destructor at the end of this block does not write
        // again.
        EXPECT_FALSE(config.Modified());
    }
    const QByteArray text = ReadAll(file);
    EXPECT_TRUE(text.contains("<Configuration>")) << text.constData();
    EXPECT_TRUE(text.contains(R"(<Date Created="01/02/2026 10:11:12" Modified="01/03/2026 10:11:12" />)"))
        << text.constData();
    EXPECT_TRUE(text.contains(R"(<Method_Properties Gain="100" Mode="Reference" Inject_Twice="1" Primary="27.5" />)"))
        << text.constData();
    // Date comes first although its last key was written last, so the order follows the first
    // write.
    EXPECT_LT(text.indexOf("<Date"), text.indexOf("<Instrument"));
    EXPECT_LT(text.indexOf("<Instrument"), text.indexOf("<Method_Properties"));

    // Reopening parses the saved file, so FExists is now true.
    TXMLConfig config(file);
    EXPECT_TRUE(config.FExists);
    // Each default differs from the stored value, so a read that fell back to its default would
    // fail here.
    EXPECT_EQ(config.ReadInteger("Method_Properties", "Gain", 1), 100);
    EXPECT_EQ(config.ReadString("Method_Properties", "Mode", "Ratio"), "Reference");
    EXPECT_TRUE(config.ReadBoolean("Method_Properties", "Inject_Twice", false));
    EXPECT_DOUBLE_EQ(config.ReadFloat("Method_Properties", "Primary", 0), 27.5);
    EXPECT_EQ(config.ReadString("Instrument", "Type", ""), "itTobrin");
}

TEST_F(TXMLConfigTest, MissingAndOddValuesGiveTheirDefaultsOrAConversionError) {
    const QString file = Path("odd.xml");
    // Two elements share the name S, and lookups see only the first one.
    WriteAll(file, R"(<?xml version="1.0"?>
<Configuration>
  <S Empty="" Word="abc" Big="256" One="1" Hex="$10" Comma="27,5" Port="" Letter="CD" Neg="-3"/>
  <S Other="shadowed by the first S"/>
</Configuration>)");
    // Under the C locale the decimal separator is a point, so "27,5" cannot parse as a number.
    TLocaleGuard c(QLocale::c());
    TXMLConfig config(file);
    EXPECT_EQ(config.ReadString("S", "Missing", "dflt"), "dflt");
    EXPECT_EQ(config.ReadString("Nope", "Word", "dflt"), "dflt");
    // An attribute that is present but empty returns the empty string, not the default.
    EXPECT_EQ(config.ReadString("S", "Empty", "dflt"), "");
    // Other exists only on the second S, which lookups do not see, so the default is returned.
    EXPECT_EQ(config.ReadString("S", "Other", "dflt"), "dflt");
    EXPECT_EQ(config.ReadInteger("S", "Missing", 7), 7);
    // A leading dollar sign marks hexadecimal, so "$10" reads as 16.
    EXPECT_EQ(config.ReadInteger("S", "Hex", 0), 16);
    EXPECT_EQ(config.ReadInteger("S", "Neg", 0), -3);
    // Unlike ReadFloat, ReadInteger throws on non-numeric or empty text instead of returning the
    // default.
    EXPECT_THROW(config.ReadInteger("S", "Word", 0), EXMLConvertError);
    EXPECT_THROW(config.ReadInteger("S", "Empty", 0), EXMLConvertError);
    // Only the lowest byte counts for a Boolean.
    EXPECT_FALSE(config.ReadBoolean("S", "Big", true));
    EXPECT_TRUE(config.ReadBoolean("S", "One", false));
    EXPECT_TRUE(config.ReadBoolean("S", "Missing", true));
    // A decimal written with another separator silently gives the default.
    EXPECT_DOUBLE_EQ(config.ReadFloat("S", "Comma", 35), 35);
    // Empty and non-numeric text also give the float default without throwing.
    EXPECT_DOUBLE_EQ(config.ReadFloat("S", "Empty", 35), 35);
    EXPECT_DOUBLE_EQ(config.ReadFloat("S", "Word", 35), 35);
    // An empty attribute gives the default character.
    EXPECT_EQ(config.ReadChar("S", "Port", u'B'), u'B');
    EXPECT_EQ(config.ReadChar("S", "Missing", u'B'), u'B');
    // Only the first character of a longer value is returned.
    EXPECT_EQ(config.ReadChar("S", "Letter", u'B'), u'C');
    EXPECT_EQ(config.ReadColour("S", "Missing", 5u), 5u);
}

TEST_F(TXMLConfigTest, SavingKeepsTheOldFileAsBak) {
    const QString file = Path("m.xml");
    {
        TXMLConfig config(file);
        // This is the first save of a file that did not exist, so there is nothing to back up.
        config.WriteInteger("S", "K", 1);
        config.Save();
    }
    EXPECT_FALSE(QFile::exists(Path("m.bak"))) << "no backup of a file that did not exist";
    const QByteArray first = ReadAll(file);
    {
        // This store is never saved explicitly. Its destructor writes because the value changed.
        TXMLConfig config(file);
        config.WriteInteger("S", "K", 2);
    } // released: saves
    // The backup holds exactly the bytes the file had before this save.
    EXPECT_EQ(ReadAll(Path("m.bak")), first);
    const QByteArray second = ReadAll(file);
    EXPECT_TRUE(second.contains(R"(K="2")"));
    {
        TXMLConfig config(file);
        config.WriteInteger("S", "K", 3);
        config.Save();
    }
    // Each save overwrites the previous backup with the file's current bytes.
    EXPECT_EQ(ReadAll(Path("m.bak")), second) << "an older backup is replaced";
    {
        TXMLConfig config(file);
        // With backups off, the save made on destruction leaves the existing m.bak untouched.
        config.SetBackup(false);
        config.WriteInteger("S", "K", 4);
    }
    EXPECT_EQ(ReadAll(Path("m.bak")), second);
}

TEST_F(TXMLConfigTest, NothingIsWrittenWhenNothingChanged) {
    const QString file = Path("m.xml");
    // The text has no declaration and no formatting, so any rewrite by the store would change
    // these bytes.
    const QByteArray original = "<Configuration><S K=\"same\"/></Configuration>";
    WriteAll(file, original);
    {
        TXMLConfig config(file);
        // Writing the value already stored does not mark the store modified.
        config.WriteString("S", "K", "same");
        // No new key is added for an empty value.
        config.WriteString("S", "Missing", ""); // an empty value for a missing key adds nothing
        // No new section is created for an empty value in a missing section either.
        config.WriteString("NoSection", "K", "");
        EXPECT_FALSE(config.Modified());
    }
    // The bytes are identical, so no save happened on destruction.
    EXPECT_EQ(ReadAll(file), original);
    EXPECT_FALSE(QFile::exists(Path("m.bak")));
    {
        TXMLConfig fresh(Path("new.xml"));
        // Reading from a store on a missing file gives the default.
        EXPECT_EQ(fresh.ReadString("S", "K", "d"), "d");
    }
    EXPECT_FALSE(QFile::exists(Path("new.xml"))) << "a store on a missing file creates nothing by itself";
}

TEST_F(TXMLConfigTest, MalformedXmlIsAParseError) {
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"empty", ""},
        {"unclosed", "<Configuration><S K=\"1\">"},
        {"bad attribute", "<Configuration><S K=1/></Configuration>"},
        {"text only", "hello"},
        {"two roots", "<Configuration/><Configuration/>"},
    };
    for (const auto& c : cases) {
        const QString file = Path(QString::fromLatin1(c.Name) + ".xml");
        WriteAll(file, c.Bytes);
        // Parsing happens in the constructor, which throws EXMLConfigError. An empty file is
        // treated as malformed, unlike a file that does not exist.
        EXPECT_THROW(TXMLConfig{file}, EXMLConfigError) << c.Name;
        // A failed parse leaves the file's bytes unchanged.
        EXPECT_EQ(ReadAll(file), c.Bytes) << c.Name;
    }
}

TEST_F(TXMLConfigTest, AFailedWriteLeavesTheOldFileWhole) {
    // A file standing where the folder should be makes the target unwritable, whoever runs the test.
    WriteAll(Path("blocker"), "x");
    // The parent path is a regular file, so the target file cannot be created.
    TXMLConfig config(Path("blocker/m.xml"));
    config.WriteInteger("S", "K", 1);
    // Save reports the failure by throwing EXMLConfigError.
    EXPECT_THROW(config.Save(), EXMLConfigError);
    // The pending changes are still flagged after the failure.
    EXPECT_TRUE(config.Modified());
    // The file standing in the folder's place is left as it was.
    EXPECT_EQ(ReadAll(Path("blocker")), "x");
}

TEST_F(TXMLConfigTest, DecimalsFollowTheUserLocale) {
    const QString file = Path("de.xml");
    {
        TLocaleGuard german(QLocale(QLocale::German, QLocale::Germany));
        TXMLConfig config(file);
        config.WriteFloatF("M", "Primary", 27.5, 'G', 3, 1);
        // 35 with the same format has no fractional part, so it is written as "35" with no
        // separator.
        config.WriteFloatF("M", "Boost", 35, 'G', 3, 1);
        // WriteFloat takes no format arguments and writes 0.125 with the locale's comma.
        config.WriteFloat("M", "Any", 0.125);
        config.Save();
        EXPECT_TRUE(ReadAll(file).contains(R"(Primary="27,5" Boost="35" Any="0,125")")) << ReadAll(file).constData();
        TXMLConfig back(file);
        // Reading under the same locale as the write round-trips the comma form.
        EXPECT_DOUBLE_EQ(back.ReadFloat("M", "Primary", 0), 27.5);
        EXPECT_DOUBLE_EQ(back.ReadFloat("M", "Any", 0), 0.125);
    }
    {
        // The same file read where the separator is a point: the defaults, no error.
        TLocaleGuard c(QLocale::c());
        TXMLConfig back(file);
        // "27,5" does not parse with a point separator, so the default is returned.
        EXPECT_DOUBLE_EQ(back.ReadFloat("M", "Primary", 27.5), 27.5);
        EXPECT_DOUBLE_EQ(back.ReadFloat("M", "Any", 9), 9);
        // "35" has no separator, so it parses under either locale.
        EXPECT_DOUBLE_EQ(back.ReadFloat("M", "Boost", 1), 35);
    }
}
