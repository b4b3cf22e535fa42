/*
 * Tests the method store as it loads, saves, lists and prints method files in the Methods folder
 * of a temporary data folder. SetUp points the global DataFolder at that folder and TearDown
 * restores it, so nothing outside the test is read or written. The scripted dialogs answer file
 * prompts from FileAnswers and record every prompt and message. OnInspectorEnabled records each
 * enable state the store sends around a load. SaveNow turns the callback-based SaveMethod into a
 * plain result, which works because the scripted dialogs answer before SaveMethod returns.
 */
#include "TMethodStore.h"
#include "MyUtils.h"
#include "TDialogs.h"

#include "TTestFiles.h"
#include "TXMLConfig.h"
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <optional>

namespace {

// Method > Save or Save As with the scripted dialogs, which answer at once: whether the file was written.
bool SaveNow(TMethodStore& Store, bool SaveAs) {
    // Left empty until the callback runs, so a save that never answers can be told apart from one
    // that answers false.
    std::optional<bool> saved;
    // "itTobrin" is the instrument type written into the file, as the Save As test checks in the
    // Instrument element.
    Store.SaveMethod(SaveAs, "itTobrin", [&](bool Saved) { saved = Saved; });
    EXPECT_TRUE(saved.has_value()) << "the save was not answered";
    // After the expectation has reported a missing answer, the save still counts as failed.
    return saved.value_or(false);
}

class TMethodStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // The path is kept so TearDown can restore it for later tests.
        FOldDataFolder = DataFolder;
        // The trailing slash is needed because the store builds paths as DataFolder + "Methods",
        // as the Open and Save dialog checks show.
        DataFolder = Dir.path() + "/";
        // The dialogs start in this folder and the file list is built from it, so it has to exist
        // before any test runs.
        ASSERT_TRUE(QDir(Dir.path()).mkdir("Methods"));
        QLocale::setDefault(QLocale::c());
        // A successful or failed load both push false and then true, so the tests can check that
        // the inspector is always turned back on.
        Store.OnInspectorEnabled = [this](bool Enabled) { InspectorStates.push_back(Enabled); };
    }
    void TearDown() override {
        DataFolder = FOldDataFolder;
        QLocale::setDefault(QLocale::system());
    }
    QString Method(const QString& Name) const { return Dir.path() + "/Methods/" + Name; }

    QTemporaryDir Dir;
    TMethodStore Store;
    std::vector<bool> InspectorStates;
    TScopedScriptedDialogs Dialogs;

private:
    QString FOldDataFolder;
};

} // namespace

// A full file sets every field. Mode matches regardless of case ("reference" gives mrReference),
// while sMode and Items.Mode keep the file's own spelling. Items.FileName holds the name without
// its folder, and runTime is Run_Time in days: 12 / 1440.
TEST_F(TMethodStoreTest, LoadsEveryValueOfAMethodFile) {
    WriteAll(Method("Arsenic.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<Configuration>
  <Date Created="01/02/2026 08:00:00" Modified="03/04/2026 09:30:00"/>
  <Instrument Type="itVastrel"/>
  <Method_Properties Gain="100" Mode="reference" Pump1_Speed="40" Pump2_Speed="60" Primary="22.5" Boost="41"
    Filter_Factor="32" Inject_Port="D" Inject_Twice="1" Load_Time="90" Run_Time="12"/>
</Configuration>)");
    Store.LoadMethod(Method("Arsenic.xml"));
    const TMethodProperties& m = Store.MthProperties;
    EXPECT_EQ(m.mpFileName, Method("Arsenic.xml"));
    EXPECT_EQ(m.mpDateCreated, "01/02/2026 08:00:00");
    EXPECT_EQ(m.mpDateModified, "03/04/2026 09:30:00");
    EXPECT_EQ(m.mpGain, 100);
    EXPECT_EQ(m.mpMode, mrReference);
    EXPECT_EQ(Store.sMode, "reference");
    EXPECT_EQ(m.mpPump1Speed, 40);
    EXPECT_EQ(m.mpPump2Speed, 60);
    EXPECT_FLOAT_EQ(m.mpPrimary, 22.5f);
    EXPECT_FLOAT_EQ(m.mpBoost, 41.0f);
    EXPECT_EQ(m.mpFilterFactor, 32);
    EXPECT_EQ(m.mpInjectPort, u'D');
    EXPECT_TRUE(m.mpInjectTwice);
    EXPECT_EQ(m.mpLoadTime, 90u);
    EXPECT_EQ(m.mpRunTime, 12u);
    EXPECT_DOUBLE_EQ(Store.runTime, 12.0 / 1440);
    EXPECT_EQ(Store.Items.FileName, "Arsenic.xml");
    EXPECT_EQ(Store.Items.Primary, "22.5");
    EXPECT_EQ(Store.Items.InjectTwice, "Yes");
    EXPECT_EQ(Store.Items.Mode, "reference");
    EXPECT_EQ(InspectorStates, (std::vector<bool>{false, true}));
}

// The defaults differ from the start-up values: the gain is 1 here but 10 at start-up. The flow
// rate comes from the settings, so a load leaves it alone.
TEST_F(TMethodStoreTest, AMissingFileLoadsTheDefaultsAndCreatesNothing) {
    Store.MthProperties.mpFlowrate = 1.5f; // pump values come from the settings and stay
    Store.LoadMethod(Method("None.xml"));
    const TMethodProperties& m = Store.MthProperties;
    EXPECT_EQ(m.mpGain, 1) << "a file without Gain loads gain 1, not the start-up 10";
    EXPECT_EQ(m.mpMode, mrRatio);
    EXPECT_EQ(Store.sMode, "Ratio");
    EXPECT_EQ(m.mpPump1Speed, 50);
    EXPECT_FLOAT_EQ(m.mpPrimary, 27.5f);
    EXPECT_FLOAT_EQ(m.mpBoost, 35.0f);
    EXPECT_EQ(m.mpFilterFactor, 16);
    EXPECT_EQ(m.mpInjectPort, u'B');
    EXPECT_FALSE(m.mpInjectTwice);
    EXPECT_EQ(m.mpLoadTime, 60u);
    EXPECT_EQ(m.mpRunTime, 5u);
    EXPECT_FLOAT_EQ(m.mpFlowrate, 1.5f);
    EXPECT_EQ(Store.Items.FileName, "None.xml");
    EXPECT_TRUE(Store.Items.DateCreated.isEmpty());
    EXPECT_FALSE(QFile::exists(Method("None.xml")));
}

// Every bad file throws, and the method in force stays exactly as it was. The inspector is still
// turned off and back on, as the enable record shows.
TEST_F(TMethodStoreTest, ABadFileLeavesTheMethodInForceWhole) {
    // Sets a known method in force, with defaults and a file name, to compare against after each
    // failed load.
    Store.LoadMethod(Method("None.xml"));
    const TMethodProperties before = Store.MthProperties;
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"malformed.xml", "<Configuration><Method_Properties Gain=\"100\"></Configuration>"},
        // Gain is read before the bad Run_Time: it must not be taken on its own.
        {"badint.xml", "<Configuration><Method_Properties Gain=\"1000\" Run_Time=\"ten\"/></Configuration>"},
        {"negative.xml", "<Configuration><Method_Properties Gain=\"1000\" Load_Time=\"-1\"/></Configuration>"},
    };
    for (const auto& c : cases) {
        WriteAll(Method(c.Name), c.Bytes);
        InspectorStates.clear();
        EXPECT_ANY_THROW(Store.LoadMethod(Method(c.Name))) << c.Name;
        EXPECT_EQ(Store.MthProperties.mpGain, before.mpGain) << c.Name;
        EXPECT_EQ(Store.MthProperties.mpFileName, before.mpFileName) << c.Name;
        EXPECT_EQ(Store.Items.FileName, "None.xml") << c.Name;
        EXPECT_EQ(InspectorStates, (std::vector<bool>{false, true})) << c.Name;
    }
    // Through Method > Open the error is shown and the method stays.
    Dialogs.Script.FileAnswers = {Method("malformed.xml")};
    Store.OpenMethod();
    ASSERT_EQ(Dialogs.Script.Texts().size(), 1);
    EXPECT_TRUE(Dialogs.Script.Texts()[0].contains("malformed.xml"));
    EXPECT_EQ(Dialogs.Script.Records[0].File.Filter, "Quelbo+ Methods (*.xml)|*.xml");
    EXPECT_EQ(Dialogs.Script.Records[0].File.InitialDir, DataFolder + "Methods");
    EXPECT_EQ(Store.MthProperties.mpFileName, before.mpFileName);
}

// The unknown mode text is kept in sMode but the enum stays where it was (mrEmission). An empty
// Inject_Port reads as 'B'.
TEST_F(TMethodStoreTest, AnUnknownModeKeepsTheModeInForceAndAnEmptyPortReadsB) {
    Store.MthProperties.mpMode = mrEmission;
    WriteAll(Method("odd.xml"),
             R"(<Configuration><Method_Properties Mode="Sideways" Inject_Port=""/></Configuration>)");
    Store.LoadMethod(Method("odd.xml"));
    EXPECT_EQ(Store.sMode, "Sideways");
    EXPECT_EQ(Store.MthProperties.mpMode, mrEmission);
    EXPECT_EQ(Store.MthProperties.mpInjectPort, u'B');
}

// With no file name in force, Save asks for a file just like Save As does. The new file has Date
// before Instrument, equal created and modified dates, and the fixed attribute order shown. It
// gets no .bak, and the file list is rebuilt. A second store then loads the same values back.
TEST_F(TMethodStoreTest, SaveAsWritesANewFileThatLoadsBackTheSame) {
    Store.MthProperties.mpGain = 1000;
    Store.MthProperties.mpPrimary = 27.3f;
    Store.MthProperties.mpInjectPort = u'C';
    Store.MthProperties.mpInjectTwice = true;
    Store.MthProperties.mpRunTime = 7;
    // Only Items.Mode is set, yet the file and the reload both give Emission: the saved Mode comes
    // from this text, not from mpMode.
    Store.Items.Mode = "Emission";
    Dialogs.Script.FileAnswers = {Method("New.xml")};
    ASSERT_TRUE(SaveNow(Store, false)); // no file in force: Save acts as Save As
    const TFileDialogRequest& request = Dialogs.Script.Records[0].File;
    EXPECT_TRUE(request.Save);
    EXPECT_TRUE(request.OverwritePrompt);
    EXPECT_TRUE(request.FileName.isEmpty());
    EXPECT_EQ(request.InitialDir, DataFolder + "Methods");

    const QByteArray text = ReadAll(Method("New.xml"));
    EXPECT_TRUE(text.contains(R"(<Instrument Type="itTobrin" />)")) << text.constData();
    EXPECT_TRUE(text.contains(R"(<Method_Properties Gain="1000" Mode="Emission" Pump1_Speed="50" Pump2_Speed="50" )"
                              R"(Primary="27.3" Boost="35" Filter_Factor="16" Inject_Port="C" Inject_Twice="1" )"
                              R"(Load_Time="60" Run_Time="7" />)"))
        << text.constData();
    EXPECT_LT(text.indexOf("<Date"), text.indexOf("<Instrument"));
    EXPECT_FALSE(Store.MthProperties.mpDateCreated.isEmpty());
    EXPECT_EQ(Store.MthProperties.mpDateCreated, Store.MthProperties.mpDateModified);
    EXPECT_EQ(Store.Items.FileName, "New.xml");
    EXPECT_EQ(Store.Items.DateCreated, Store.MthProperties.mpDateCreated);
    EXPECT_EQ(Store.MthsFileList, QStringList{"New.xml"});
    EXPECT_FALSE(QFile::exists(Method("New.bak")));

    TMethodStore other;
    other.LoadMethod(Method("New.xml"));
    EXPECT_EQ(other.MthProperties.mpGain, 1000);
    EXPECT_EQ(other.MthProperties.mpMode, mrEmission);
    EXPECT_FLOAT_EQ(other.MthProperties.mpPrimary, 27.3f);
    EXPECT_EQ(other.MthProperties.mpInjectPort, u'C');
    EXPECT_TRUE(other.MthProperties.mpInjectTwice);
    EXPECT_EQ(other.MthProperties.mpRunTime, 7u);
    EXPECT_EQ(other.MthProperties.mpDateCreated, Store.MthProperties.mpDateCreated);
}

// Saving over an existing file copies its old bytes to a .bak file and keeps the file's Created
// date. Items.DateCreated still shows the date held in memory.
TEST_F(TMethodStoreTest, SaveOverAnExistingFileKeepsItsCreationDateAndBacksItUp) {
    const QByteArray old = R"(<Configuration><Date Created="old created" Modified="old modified"/>)"
                           R"(<Method_Properties Gain="10"/></Configuration>)";
    WriteAll(Method("Keep.xml"), old);
    Store.MthProperties.mpDateCreated = "created of the method before";
    Dialogs.Script.FileAnswers = {Method("Keep.xml")};
    ASSERT_TRUE(SaveNow(Store, true));
    const QByteArray text = ReadAll(Method("Keep.xml"));
    EXPECT_TRUE(text.contains(R"(Created="old created")")) << text.constData();
    EXPECT_FALSE(text.contains("old modified"));
    EXPECT_EQ(Store.Items.DateCreated, "created of the method before");
    EXPECT_EQ(ReadAll(Method("Keep.bak")), old);

    // A plain Save of unchanged values still rewrites the file: the modification date always changes.
    // The stored date is made older than any text of now.
    QByteArray first = ReadAll(Method("Keep.xml"));
    // Swapping the stored modification date for "earlier" makes the file's bytes differ from
    // anything a save writes now. So a .bak equal to first proves the plain Save rewrote the file
    // and backed up the exact earlier bytes.
    first.replace(Store.MthProperties.mpDateModified.toUtf8(), "earlier");
    WriteAll(Method("Keep.xml"), first);
    ASSERT_TRUE(SaveNow(Store, false));
    EXPECT_EQ(ReadAll(Method("Keep.bak")), first);
    // The record count is still 1, from the Save As: a Save with a file in force shows no dialog.
    EXPECT_EQ(Dialogs.Script.Records.size(), 1u) << "plain Save asks for no file";
}

// With no file answer scripted, the dialog counts as cancelled. Save As then returns false, sets
// no file name and leaves the folder empty.
TEST_F(TMethodStoreTest, CancelledOrFailedSavesChangeNoFile) {
    EXPECT_FALSE(SaveNow(Store, true));
    EXPECT_TRUE(Store.MthProperties.mpFileName.isEmpty());
    EXPECT_TRUE(QDir(Dir.path() + "/Methods").isEmpty());

    // A plain file named "blocker" means blocker/m.xml cannot be created. The save fails with one
    // message and leaves that file's bytes alone.
    WriteAll(Method("blocker"), "x");
    Dialogs.Script.FileAnswers = {Method("blocker/m.xml")};
    EXPECT_FALSE(SaveNow(Store, true));
    EXPECT_EQ(Dialogs.Script.Texts().size(), 1);
    EXPECT_EQ(ReadAll(Method("blocker")), "x");
    EXPECT_EQ(Store.MthsFileList, QStringList{}) << "the list is rebuilt after a Save As, also a failed one";
}

// Only names ending in .xml, in any case, are listed. Folders are left out even when they are
// named *.xml, and so are .bak and .txt files.
TEST_F(TMethodStoreTest, MethodFileListHoldsXmlFilesSortedWithoutFolders) {
    for (const char* name : {"b.xml", "A.XML", "c.txt", "a.xml.bak"})
        WriteAll(Method(name), "<Configuration/>");
    QDir(Dir.path() + "/Methods").mkdir("sub.xml");
    Store.BuildMthsFileList();
    EXPECT_EQ(Store.MthsFileList, (QStringList{"A.XML", "b.xml"}));
}

// The PrintDialog hook sends the sheet to a PDF, and pdftotext reads it back. Without pdftotext
// the test is skipped.
TEST_F(TMethodStoreTest, PrintsTheMethodSheet) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    Store.Items.Gain = "100";
    Store.Items.Mode = "Reference";
    Store.Items.FileName = "Arsenic.xml";
    Store.MthProperties.mpFileName = Method("Arsenic.xml");
    const QString pdf = Dir.filePath("sheet.pdf");
    // Returning true lets the print go ahead into the PDF file. Returning false, as at the end,
    // cancels the print.
    Store.PrintDialog = [&](QPrinter& Printer) {
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(pdf);
        return true;
    };
    Store.PrintMethod();
    QProcess p;
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    // pdftotext spaces the tabbed columns its own way: compare without blanks.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression("\\s"));
    for (const char* expected : {"Method Properties Gain : 100 Mode : Reference Pump1 Speed (%) : 50",
                                 "Primary (mA) : 27.5 Boost (mA) : 35 Filter Factor : 16 Inject Port : B",
                                 "Inject Twice : No Load Time (sec) : 60 Run Time (min) : 5 File Name : Arsenic.xml"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected).remove(' ')))
            << expected << "\nin: " << text.toStdString();
    // The footer holds the full path of the method file, not just its name.
    EXPECT_TRUE(text.contains("FileName:" + Method("Arsenic.xml"))) << text.toStdString();

    // With no method file in force the footer holds the label alone.
    Store.MthProperties.mpFileName.clear();
    Store.PrintMethod();
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).trimmed().endsWith("FileName:"));

    // Cancelled dialog: nothing printed.
    QFile::remove(pdf);
    Store.PrintDialog = [](QPrinter&) { return false; };
    Store.PrintMethod();
    EXPECT_FALSE(QFile::exists(pdf));
}

// Under a German locale the dates take the dd.MM.yyyy HH:mm:ss form, 19 characters long.
TEST_F(TMethodStoreTest, SavedDatesUseTheUsersSeparatorsInNineteenCharacters) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    Dialogs.Script.FileAnswers.push_back(Method("Dates.xml"));
    ASSERT_TRUE(SaveNow(Store, true));
    const QString created = Store.MthProperties.mpDateCreated;
    EXPECT_TRUE(QRegularExpression(R"(^\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d$)").match(created).hasMatch())
        << created.toStdString();
    EXPECT_EQ(created.size(), 19);
}

// Each out-of-range value throws EXMLConvertError. The gain stays at the start-up 10, which shows
// that nothing from the file was applied. Edge.xml holds the accepted limits: Primary 40, Boost
// 60, Load_Time 32767, Run_Time 0.
TEST_F(TMethodStoreTest, ValuesOutsideTheirBoundsOrAnOversizedFileAreRefused) {
    const char* attributes[] = {R"(Primary="40.5")", R"(Boost="61")",    R"(Primary="-1")",    R"(Load_Time="32768")",
                                R"(Load_Time="-1")", R"(Run_Time="-1")", R"(Run_Time="40000")"};
    for (const char* attribute : attributes) {
        SCOPED_TRACE(attribute);
        WriteAll(Method("Bad.xml"),
                 QByteArray("<Configuration><Method_Properties Gain=\"100\" ") + attribute + "/></Configuration>");
        EXPECT_THROW(Store.LoadMethod(Method("Bad.xml")), EXMLConvertError);
        EXPECT_EQ(Store.MthProperties.mpGain, 10);
    }
    WriteAll(Method("Edge.xml"), R"(<Configuration><Method_Properties Primary="40" Boost="60" Load_Time="32767"
        Run_Time="0"/></Configuration>)");
    Store.LoadMethod(Method("Edge.xml"));
    EXPECT_EQ(Store.MthProperties.mpLoadTime, 32767u);
    EXPECT_EQ(Store.MthProperties.mpRunTime, 0u);

    QByteArray huge = "<Configuration><Method_Properties Mode=\"";
    // The attribute alone is MaxMethodFileSize bytes, so the whole file is over the limit. It is
    // refused with EXMLConfigError, and the load time loaded from Edge.xml stays.
    huge.append(QByteArray(TMethodStore::MaxMethodFileSize, 'R'));
    huge.append("\"/></Configuration>");
    WriteAll(Method("Huge.xml"), huge);
    EXPECT_THROW(Store.LoadMethod(Method("Huge.xml")), EXMLConfigError);
    EXPECT_EQ(Store.MthProperties.mpLoadTime, 32767u);
}
