// Method > Editor: reading a method file into the rows, Save and Save As, and the name-length rule.

#include "TMethodEditor.h"
#include "MyUtils.h"
#include "TDialogs.h"
#include "TInspectorBar.h"
#include "TTestFiles.h"
#include "TXMLConfig.h"
#include "TfrmMethodEditor.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Each test gets its own temporary folder, which the editor lists and writes into, and scripted
// dialogs that answer file and message boxes from a queue and record each box shown.
class TMethodEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Decimal rows then format and parse with a point whatever the machine's locale is, so
        // "22.5" reads back as written; TearDown puts the system locale back for later tests.
        QLocale::setDefault(QLocale::c());
        Editor.Folder = Dir.path();
        // Save As to a new file writes this value as the Instrument section's Type.
        Editor.inst = "itTobrin";
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    QString Path(const QString& Name) const { return Dir.filePath(Name); }
    QString Attribute(const QString& File, const QString& Section, const QString& Key) const {
        TXMLConfig config(Path(File));
        return config.ReadString(Section, Key, "<none>");
    }

    QTemporaryDir Dir;
    TScopedScriptedDialogs Dialogs;
    TMethodEditor Editor;
};

// Compared exactly, including the "\n\r" pair between the two sentences.
const QString TooLong = "File name is too long.\n\rMaximum file name length is 20";

// Save or Save As with the scripted dialogs, which answer at once: the outcome.
TMethodEditor::TSaveOutcome SaveNow(TMethodEditor& Editor, bool SaveAs) {
    // btnSaveClick reports through a callback; the scripted dialogs answer at once, so the
    // callback should have run by the time it returns. If it has not, the test fails here and
    // soCancelled is returned.
    std::optional<TMethodEditor::TSaveOutcome> outcome;
    Editor.btnSaveClick(SaveAs, [&](TMethodEditor::TSaveOutcome Outcome) { outcome = Outcome; });
    EXPECT_TRUE(outcome.has_value()) << "the save was not answered";
    return outcome.value_or(TMethodEditor::soCancelled);
}

} // namespace

TEST_F(TMethodEditorTest, ChangedRowIsSavedAndANewFileGetsTheDetectorKindAndDates) {
    WriteAll(Path("Arsenic.xml"), R"(<Configuration><Method_Properties Gain="10" Mode="Emission" Primary="22.5"/>
</Configuration>)");
    Editor.SelectedFile = Path("Arsenic.xml");
    Editor.FileListBox1Click();
    EXPECT_EQ(Editor.Items[irGain].Text, "10");
    EXPECT_EQ(Editor.Items[irMode].Text, "Emission");
    EXPECT_EQ(Editor.Items[irPrimary].Text, "22.5");
    EXPECT_EQ(Editor.Items[irFileName].Text, "Arsenic.xml");
    // Picks index 2 of the gain row's choices, which the save writes back as Gain="100".
    Editor.EditComboChange(irGain, 2);
    EXPECT_EQ(SaveNow(Editor, false), TMethodEditor::soSaved);
    EXPECT_EQ(Attribute("Arsenic.xml", "Method_Properties", "Gain"), "100");
    // Saving over a file that already exists adds no creation date.
    EXPECT_EQ(Attribute("Arsenic.xml", "Date", "Created"), "<none>"); // the file existed

    Dialogs.Script.FileAnswers.push_back(Path("New.xml"));
    // Save As to a new name adds the instrument type and a creation date, and the rows then show
    // the new file's name and date.
    EXPECT_EQ(SaveNow(Editor, true), TMethodEditor::soSaved);
    EXPECT_EQ(Attribute("New.xml", "Instrument", "Type"), "itTobrin");
    const QString created = Attribute("New.xml", "Date", "Created");
    EXPECT_TRUE(QRegularExpression(R"(^\d\d/\d\d/\d{4} \d\d:\d\d:\d\d$)").match(created).hasMatch())
        << created.toStdString();
    EXPECT_EQ(Editor.Items[irFileName].Text, "New.xml");
    EXPECT_EQ(Editor.Items[irDateCreated].Text, created);
}

TEST_F(TMethodEditorTest, SaveAfterClearAsksForANameAndWritesNothingWhileARowDoesNotConvert) {
    Editor.btnClearClick();
    Dialogs.Script.FileAnswers.push_back(Path("Cleared.xml"));
    // With no file selected, plain Save asks for a name first; the file dialog is the first of the
    // two boxes shown, and the cleared rows fail to convert, so nothing is written.
    EXPECT_EQ(SaveNow(Editor, false), TMethodEditor::soFailed);
    ASSERT_EQ(Dialogs.Script.Records.size(), 2u);
    EXPECT_EQ(Dialogs.Script.Records[0].Kind, TScriptedDialogs::TRecord::kFile);
    EXPECT_EQ(Dialogs.Script.Records[0].File.Filter, "Quelbo+ Methods (*.xml)|*.xml");
    EXPECT_FALSE(QFile::exists(Path("Cleared.xml")));

    // One bad row among good ones: nothing is written over the good file either.
    WriteAll(Path("Good.xml"), "<Configuration><Method_Properties Gain=\"10\"/></Configuration>");
    Editor.SelectedFile = Path("Good.xml");
    Editor.FileListBox1Click();
    // "Maybe" does not convert for this row, so the save fails before Good.xml is touched, and no
    // .bak copy is left behind.
    Editor.Items[irInjectTwice].Text = "Maybe";
    // Starts the script afresh so that only this save's boxes are checked.
    Dialogs.Script.Clear();
    EXPECT_EQ(SaveNow(Editor, false), TMethodEditor::soFailed);
    EXPECT_EQ(ReadAll(Path("Good.xml")), "<Configuration><Method_Properties Gain=\"10\"/></Configuration>");
    EXPECT_FALSE(QFile::exists(Path("Good.bak")));
}

TEST_F(TMethodEditorTest, NamesOfMoreThanTwentyCharactersAreRefused) {
    const QString twenty(20, 'a');
    // Twenty a's plus "b" makes 21 characters before ".xml", one over the limit; the
    // twenty-character name below saves, so the extension does not count.
    Dialogs.Script.FileAnswers.push_back(Path(twenty + "b.xml"));
    EXPECT_EQ(SaveNow(Editor, true), TMethodEditor::soNameTooLong);
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{TooLong});
    // Record 0 is the file dialog; record 1 is the error box.
    EXPECT_EQ(Dialogs.Script.Records[1].Message.DlgType, mtError);
    EXPECT_TRUE(Editor.RetryAfterNameTooLong());
    EXPECT_TRUE(QDir(Dir.path()).entryList(QDir::Files).isEmpty());

    Dialogs.Script.FileAnswers.push_back(Path(twenty + ".xml"));
    EXPECT_EQ(SaveNow(Editor, true), TMethodEditor::soSaved);
    EXPECT_TRUE(QFile::exists(Path(twenty + ".xml")));
}

TEST_F(TMethodEditorTest, FormRetriesOnlySaveAsAfterALongName) {
    TfrmMethodEditor form;
    form.SetFolder(Dir.path());
    const QString longName = QString(30, 'x') + ".xml";
    WriteAll(Path(longName), "<Configuration/>");
    // The first call ran before the long-named file existed; this call lists the folder again with
    // that file selected.
    form.SetFolder(Dir.path(), longName);
    form.FileListBox1Click();
    form.btnSaveClick(false);
    EXPECT_EQ(Dialogs.Script.Texts(), QStringList{TooLong});
    // A plain Save with a long current name only reports the error and arms no retry.
    EXPECT_FALSE(form.Timer1->isActive());

    Dialogs.Script.Clear();
    Dialogs.Script.FileAnswers.push_back(Path(longName));
    Dialogs.Script.FileAnswers.push_back(Path("Short.xml"));
    form.btnSaveClick(true);
    // A refused Save As arms Timer1, whose tick asks again for a name and takes the next scripted
    // answer.
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Timer1->interval(), 250);
    // The slot is called directly instead of waiting out the 250 ms.
    form.Timer1Timer();
    EXPECT_TRUE(QFile::exists(Path("Short.xml")));
    EXPECT_EQ(form.FileListBox1->count(), 2);
    EXPECT_EQ(form.FileListBox1->currentItem()->text(), "Short.xml");
}

// The editor's decimal rows show a file's lamp currents as the file keeps them, in general format, and its
// corrections keep to the rows' ranges.
TEST_F(TMethodEditorTest, FormShowsLampCurrentsInGeneralFormat) {
    WriteAll(Path("Lamps.xml"), R"(<Configuration><Method_Properties Primary="20" Boost="35"/></Configuration>)");
    TfrmMethodEditor form;
    form.SetFolder(Dir.path(), "Lamps.xml");
    form.FileListBox1Click();
    form.show();
    const auto edit = [&](int Row) { return qobject_cast<QDoubleSpinBox*>(form.InspectorBar1->Editor(Row)); };
    ASSERT_NE(edit(irBoost), nullptr);
    EXPECT_EQ(edit(irPrimary)->cleanText(), "20");
    EXPECT_EQ(edit(irBoost)->cleanText(), "35");
    edit(irBoost)->setFocus();
    edit(irBoost)->selectAll();
    QTest::keyClicks(edit(irBoost), "65");
    QTest::keyClick(edit(irBoost), Qt::Key_Return);
    // 65 lies above the boost row's range, so Return clamps it to 60, both in the spin box and in
    // the editor's row.
    EXPECT_EQ(edit(irBoost)->cleanText(), "60");
    EXPECT_EQ(form.Editor.Items[irBoost].Text, "60");
}

TEST_F(TMethodEditorTest, NoMethodInForceShowsTheDefaults) {
    Editor.SelectedFile.clear();
    Editor.Items[irGain].Text = "1000";
    // With no file selected, loading puts every row back to its default, overwriting the 1000 set
    // above.
    Editor.FileListBox1Click();
    EXPECT_EQ(Editor.Items[irGain].Text, "1");
    EXPECT_EQ(Editor.Items[irPump1Speed].Text, "50");
    EXPECT_EQ(Editor.Items[irPrimary].Text, "27.5");
    EXPECT_EQ(Editor.Items[irRunTime].Text, "5");
    EXPECT_TRUE(Editor.Items[irFileName].Text.isEmpty());
}

TEST_F(TMethodEditorTest, EditorCorrectionsChangeOnlyTheRows) {
    QString text = "150";
    // 150 is above pump 2's range and is corrected to 100; SetEditText also writes the corrected
    // text back into its argument, as the boost case (70 to 60) shows.
    EXPECT_TRUE(Editor.SetEditText(irPump2Speed, text));
    EXPECT_EQ(Editor.Items[irPump2Speed].Text, "100");
    text = "70";
    EXPECT_TRUE(Editor.SetEditText(irBoost, text));
    EXPECT_EQ(text, "60");
    text = "";
    // Empty text is refused with false, and the row keeps its 16.
    EXPECT_FALSE(Editor.SetEditText(irFilterFactor, text));
    EXPECT_EQ(Editor.Items[irFilterFactor].Text, "16");
}
