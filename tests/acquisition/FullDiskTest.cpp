// Quelbo+'s small files on a full disk: the method (with its backup), the sequence, the gradient table, the log and
// a method sheet printed to a PDF file. Each write fails as the system fails it (a file-size limit, EFBIG), and
// all of these are small enough to stay in a buffer until the file is finished. The old file stays byte for byte,
// one box names the file and the reason, and no temporary file is left beside it.

#include "MyUtils.h"
#include "TDialogs.h"
#include "TFileSizeLimit.h"
#include "TMethodStore.h"
#include "TSequenceGrid.h"
#include "TSequencePanel.h"
#include "TTestFiles.h"
#include "TfrmBinaryPump.h"
#include "TfrmLog.h"

#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Method > Save or Save As with the scripted dialogs, which answer at once: whether the file was written.
bool SaveNow(TMethodStore& Store, bool SaveAs) {
    std::optional<bool> saved;
    Store.SaveMethod(SaveAs, "itTobrin", [&](bool Saved) { saved = Saved; });
    EXPECT_TRUE(saved.has_value()) << "the save was not answered";
    return saved.value_or(false);
}

class FullDiskTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    TScopedScriptedDialogs Dialogs;
    QString SavedDataFolder = DataFolder;

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        DataFolder = Dir.path() + "/";
        for (const char* folder : {"Methods", "Sequences", "Out"})
            ASSERT_TRUE(QDir(Dir.path()).mkpath(folder));
    }
    void TearDown() override { DataFolder = SavedDataFolder; }

    QString Path(const QString& Name) const { return Dir.path() + "/" + Name; }
    // The files of a folder, hidden ones too: a temporary left behind shows here.
    QStringList Files(const QString& Folder) const {
        return QDir(Path(Folder)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // The one box of a write that failed: it names the file and the system's reason.
    void ExpectOneBoxFor(const QString& File) {
        ASSERT_EQ(Dialogs.Script.Texts().size(), 1) << Dialogs.Script.Texts().join('|').toStdString();
        const QString box = Dialogs.Script.Texts()[0];
        EXPECT_TRUE(box.contains(File) && box.contains("File too large")) << box.toStdString();
        Dialogs.Script.Clear();
    }
};

TEST_F(FullDiskTest, AMethodSavedOverAnotherKeepsItAndItsBackup) {
    const QByteArray old = R"(<Configuration><Date Created="c" Modified="m"/><Method_Properties Gain="10"/>)"
                           R"(</Configuration>)";
    const QByteArray oldBackup = "<Configuration/>";
    WriteAll(Path("Methods/Keep.xml"), old);
    WriteAll(Path("Methods/Keep.bak"), oldBackup);
    TMethodStore store;
    store.MthProperties.mpFileName = Path("Methods/Keep.xml");
    store.MthProperties.mpGain = 1000;
    const TMethodProperties before = store.MthProperties;

    // Nothing can be written; then the backup fits and the longer method does not. Save, then Save As over it.
    for (const rlim_t limit : {rlim_t(0), rlim_t(old.size())}) {
        for (const bool saveAs : {false, true}) {
            SCOPED_TRACE(testing::Message() << limit << (saveAs ? " Save As" : " Save"));
            if (saveAs)
                Dialogs.Script.FileAnswers = {Path("Methods/Keep.xml")};
            bool saved = true;
            {
                const TFileSizeLimit full(limit);
                ASSERT_TRUE(full.Set());
                saved = SaveNow(store, saveAs);
            }
            EXPECT_FALSE(saved);
            ExpectOneBoxFor(Path(limit == 0 ? "Methods/Keep.bak" : "Methods/Keep.xml"));
            EXPECT_EQ(ReadAll(Path("Methods/Keep.xml")), old);
            // The backup is the old backup, or the old method itself: never a cut file.
            const QByteArray backup = ReadAll(Path("Methods/Keep.bak"));
            EXPECT_TRUE(backup == oldBackup || backup == old) << backup.constData();
            EXPECT_EQ(Files("Methods"), (QStringList{"Keep.bak", "Keep.xml"}));
            EXPECT_EQ(store.MthProperties.mpFileName, before.mpFileName);
            EXPECT_EQ(store.MthProperties.mpDateModified, before.mpDateModified);
        }
    }

    // Room again: the save is made, with the old method as its backup.
    ASSERT_TRUE(SaveNow(store, false));
    EXPECT_TRUE(ReadAll(Path("Methods/Keep.xml")).contains(R"(Gain="1000")"));
    EXPECT_EQ(ReadAll(Path("Methods/Keep.bak")), old);
}

// The sequence, the gradient table, the log and a method sheet printed to a file, each over an old file.
TEST_F(FullDiskTest, TheSequenceTheGradientTheLogAndAPrintedSheetKeepTheOldFile) {
    const QByteArray old(300, 'o');
    struct TCase {
        const char* Name;
        QString File;
        std::function<void()> Write;
    };
    TSequencePanel sequence;
    sequence.asgSequence->SetCells(3, 1, "S1");
    sequence.asgSequence->SetCells(4, 1, "Soil");
    TfrmBinaryPump pump;
    TGradientTable table;
    for (int r = 1; r <= 3; ++r)
        for (int c : {TGradientTable::gcFlow, TGradientTable::gcA, TGradientTable::gcB, TGradientTable::gcTime})
            table.SetCell(c, r, QString::number(c == TGradientTable::gcB ? 100 - r : r));
    for (int r = 1; r <= 3; ++r)
        table.SetCell(TGradientTable::gcType, r, "Linear");
    pump.SetTable(table);
    TfrmLog log;
    log.AddLine("a line of the pump's log");
    log.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&log, 30000));
    TMethodStore store;
    store.PrintDialog = [this](QPrinter& Printer) {
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(Path("Out/sheet.pdf"));
        return true;
    };
    const TCase cases[] = {
        {"sequence", Path("Sequences/run.seq"), [&] { sequence.btnSeqSave->click(); }},
        {"gradient", Path("Out/table.txt"), [&] { pump.Save1Click(); }},
        {"log", Path("Out/log.txt"), [&] { QTest::mouseClick(log.Button2, Qt::LeftButton); }},
        {"method sheet", Path("Out/sheet.pdf"), [&] { store.PrintMethod(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteAll(c.File, old);
        Dialogs.Script.FileAnswers = {c.File};
        {
            const TFileSizeLimit full(16);
            ASSERT_TRUE(full.Set());
            c.Write();
        }
        ExpectOneBoxFor(c.File);
        EXPECT_EQ(ReadAll(c.File), old);
        EXPECT_EQ(Files(QFileInfo(c.File).dir().dirName()).filter(QFileInfo(c.File).fileName()),
                  QStringList{QFileInfo(c.File).fileName()});

        // With room the same command writes the file.
        Dialogs.Script.FileAnswers = {c.File};
        c.Write();
        EXPECT_TRUE(Dialogs.Script.Texts().isEmpty()) << Dialogs.Script.Texts().join('|').toStdString();
        EXPECT_NE(ReadAll(c.File), old);
        EXPECT_GT(ReadAll(c.File).size(), 16);
        Dialogs.Script.Clear();
    }
}

} // namespace
