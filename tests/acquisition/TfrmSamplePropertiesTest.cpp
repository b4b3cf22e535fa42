// The Sample Properties dialog on the offscreen platform, and the single-run start around it.

#include "TfrmSampleProperties.h"
#include "AskSampleProperties.h"
#include "RunFileFixture.h"
#include "TDialogs.h"
#include "TEventWait.h"
#include "TRunFileReader.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

namespace {

class SamplePropertiesTest : public RunFileFixture {
protected:
    void SetUp() override {
        RunFileFixture::SetUp();
        QDir().mkpath(DataFolder + "Methods");
        // The files are left empty. The mix of names is what the method list is checked against:
        // ControlsAndMethodList expects the three .xml files, including the upper-case Blank.XML,
        // and not notes.txt.
        for (const char* name : {"Arsenic.xml", "Blank.XML", "Selenium.xml", "notes.txt"}) {
            QFile f(DataFolder + "Methods/" + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
};

// Fills all five fields that OK requires. The ID is cleared and then typed key by key rather than
// set, so it goes through the same per-key handling as a user's typing; "s4" therefore ends up as
// "S4".
void Fill(TfrmSampleProperties& D, const QString& Name, const QString& Id, const QString& Method,
          const QString& FileName) {
    D.edtSampName->setText(Name);
    D.ebtSampID->clear();
    QTest::keyClicks(D.ebtSampID, Id);
    // A name that is not in the list leaves no method selected (index -1), which is how the
    // "method" case of OkNeedsEveryField empties it.
    D.SelectMethod(Method);
    D.edtFileName->setText(FileName);
}

TEST_F(SamplePropertiesTest, ControlsAndMethodList) {
    TfrmSampleProperties d;
    EXPECT_EQ(d.windowTitle(), "Sample Properties");
    for (const char* name :
         {"edtSampName", "ebtSampID", "edtDilFct", "cmbMthName", "edtFileName", "Memo1", "BitBtn1", "BitBtn2"})
        EXPECT_NE(d.findChild<QWidget*>(name), nullptr) << name;
    QStringList items;
    for (int i = 0; i < d.cmbMthName->count(); ++i)
        items << d.cmbMthName->itemText(i);
    EXPECT_EQ(items, QStringList({"Arsenic.xml", "Blank.XML", "Selenium.xml"}));
    // No method is chosen until one is asked for.
    EXPECT_EQ(d.cmbMthName->currentIndex(), -1);
    d.SelectMethod("Selenium.xml");
    EXPECT_EQ(d.cmbMthName->currentText(), "Selenium.xml");
    // An unknown name clears the earlier choice rather than keeping Selenium.xml.
    d.SelectMethod("Gone.xml");
    EXPECT_EQ(d.cmbMthName->currentIndex(), -1);
    EXPECT_EQ(d.BitBtn1->text(), "OK");
    // Being the default button, OK is what Enter presses.
    EXPECT_TRUE(d.BitBtn1->isDefault());
}

TEST_F(SamplePropertiesTest, TypingFiltersAndConverts) {
    TScopedScriptedDialogs dialogs;
    TfrmSampleProperties d;
    d.show();
    // Three characters, ':', '?' and '|', are dropped as they are typed, with one beep each; that
    // gives "Soil 4x" and a count of 3.
    QTest::keyClicks(d.edtFileName, "Soil: 4?|x");
    EXPECT_EQ(d.edtFileName->text(), "Soil 4x");
    EXPECT_EQ(dialogs.Script.BeepCount(), 3);
    // Lower-case letters typed into the ID are turned to capitals, while digits and '-' pass
    // unchanged.
    QTest::keyClicks(d.ebtSampID, "ab-1");
    EXPECT_EQ(d.ebtSampID->text(), "AB-1");
    EXPECT_EQ(d.edtDilFct->text(), "1");
    d.edtDilFct->setValue(2.5);
    EXPECT_EQ(d.edtDilFct->text(), "2.5");
    // The dialog and the dilution box both take the German locale, so 12.5 shows with a decimal
    // comma.
    d.setLocale(QLocale(QLocale::German));
    d.edtDilFct->setLocale(QLocale(QLocale::German));
    d.edtDilFct->setValue(12.5);
    EXPECT_EQ(d.edtDilFct->text(), "12,5");
    // In German, '.' is the group separator, and "1.200" is refused outright rather than read as
    // 1200.
    QString thousands = "1.200";
    int pos = 0;
    EXPECT_EQ(d.edtDilFct->validate(thousands, pos), QValidator::Invalid);
}

TEST_F(SamplePropertiesTest, OkNeedsEveryField) {
    // Each case empties one field of an otherwise complete form, so a refusal can only come from
    // that field.
    struct TCase {
        const char* Why;
        std::function<void(TfrmSampleProperties&)> Clear;
    };
    const TCase cases[] = {
        {"name", [](TfrmSampleProperties& d) { d.edtSampName->clear(); }},
        {"ID", [](TfrmSampleProperties& d) { d.ebtSampID->clear(); }},
        {"dilution", [](TfrmSampleProperties& d) { d.edtDilFct->findChild<QLineEdit*>()->clear(); }},
        {"method", [](TfrmSampleProperties& d) { d.SelectMethod(""); }},
        {"file name", [](TfrmSampleProperties& d) { d.edtFileName->clear(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Why);
        TfrmSampleProperties d;
        d.show();
        Fill(d, "Soil", "S1", "Arsenic.xml", "Run1");
        c.Clear(d);
        d.BitBtn1->click();
        // With a field missing, OK leaves the dialog open, and its result stays Rejected.
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    // The same complete form without a cleared field closes as Accepted, which shows each case
    // above failed only because of its one cleared field.
    TfrmSampleProperties d;
    d.show();
    Fill(d, "Soil", "S1", "Arsenic.xml", "Run1");
    d.BitBtn1->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

// Answers the modal dialog, as a user would, with the next step each time the event loop finds it on screen.
// A step that leaves the dialog open is followed by the next one; a dialog shown once too often is cancelled.
class TDialogScript : public QObject {
public:
    std::vector<std::function<void(TfrmSampleProperties&)>> Steps;
    // Counts the steps run so far and is also the index of the next one.
    size_t Shown = 0;

    TDialogScript() {
        // The dialog is opened without a nested loop, so it can only be answered from timer ticks.
        // The check runs every 5 ms.
        connect(&FTimer, &QTimer::timeout, this, [this] {
            auto* d = qobject_cast<TfrmSampleProperties*>(QApplication::activeModalWidget());
            // Ticks that find no sample dialog on screen are skipped, for example between a
            // refusal and the dialog being shown again.
            if (!d || !d->isVisible())
                return;
            // Rejecting the extra showing closes the run, so the test ends instead of waiting
            // forever.
            if (Shown >= Steps.size()) {
                ADD_FAILURE() << "the dialog was shown more often than expected";
                d->reject();
                return;
            }
            // The counter is advanced before the step runs, so a step that closes the dialog and
            // has it reopened leads to the next step.
            Steps[Shown++](*d);
        });
        FTimer.start(5);
    }

private:
    QTimer FTimer;
};

TEST_F(SamplePropertiesTest, RefusedNameAsksAgainThenCreatesTheRun) {
    TScopedScriptedDialogs dialogs;
    TRunDatabase db;
    QString curFilename = "previous";
    TRunSample sample;
    // A repeat that AskSampleProperties receives and that REPEAT in the new row must not show: the
    // row reads back as "1".
    TRunRepeat repeat{true, 2, 3}; // left by the last sequence row
    TMethodProperties method;
    // The dialog preselects the method by the file name of this path.
    method.mpFileName = DataFolder + "Methods/Arsenic.xml";
    QString mode = "Ratio";
    QStringList loaded;

    TDialogScript script;
    script.Steps.push_back([](TfrmSampleProperties& d) {
        EXPECT_EQ(d.cmbMthName->currentText(), "Arsenic.xml"); // the method in force is preselected
        Fill(d, "Soil 4", "s4", "Selenium.xml", "a");
        // setText skips the per-key filter, so the colon reaches the check on OK, which refuses
        // "a:b" with the first message.
        d.edtFileName->setText("a:b"); // pasted: typing would have swallowed the colon
        d.edtDilFct->setValue(2.5);
        // Each non-empty line becomes a quoted item, and the items are joined by commas. The
        // trailing empty line adds nothing, as sample.sNotes shows.
        d.Memo1->setPlainText("first line\nsecond, with comma\n");
        d.BitBtn1->click();
    });
    script.Steps.push_back([](TfrmSampleProperties& d) {
        // Shown again as the user left it.
        EXPECT_EQ(d.edtSampName->text(), "Soil 4");
        EXPECT_EQ(d.edtFileName->text(), "a:b");
        d.edtFileName->setText("Soil 4");
        // Three hundred characters exceed NOTES' CHAR(255) column, which brings the second
        // message; the dialog is shown a third time.
        d.Memo1->setPlainText(QString(300, 'n')); // more than the run file holds: refused before creating
        d.BitBtn1->click();
    });
    script.Steps.push_back([](TfrmSampleProperties& d) {
        d.Memo1->setPlainText("first line\nsecond, with comma\n");
        d.BitBtn1->click();
    });
    std::optional<bool> created;
    // The bundle holds the caller's variables, which are changed only on success. The first
    // callback receives the chosen method's path; here it also switches the mode, so MTH_MODE
    // shows that the row is written after the method is loaded.
    AskSampleProperties(
        nullptr, db, {curFilename, sample, repeat, method, mode},
        [&](const QString& Path) {
            loaded << Path;
            method.mpFileName = Path;
            mode = "Emission";
        },
        [&](bool Created) { created = Created; });
    // Opened without a nested loop: the answer comes later, from the event loop.
    EXPECT_FALSE(created.has_value());
    ASSERT_TRUE(WaitUntil([&] { return created.has_value(); }));
    ASSERT_TRUE(*created);
    // The dialog was shown three times: two refusals, then acceptance.
    EXPECT_EQ(script.Shown, 3u);
    EXPECT_EQ(dialogs.Script.Texts(),
              QStringList({"The filename: \"a:b\" Exists or Invalid.\n\rPlease specify a new filename",
                           "Too long for the run file: Notes (at most 255 characters)."}));
    // The chosen method is loaded once, even though it was picked before the two refusals.
    EXPECT_EQ(loaded, QStringList({DataFolder + "Methods/Selenium.xml"}));
    EXPECT_EQ(curFilename, "Soil 4");
    // The run file is named after the file-name field with ".fdbs" added, in the data folder.
    EXPECT_EQ(db.FileName(), DataPath("Soil 4.fdbs"));
    EXPECT_EQ(sample.sID, "S4");
    EXPECT_EQ(sample.sDil, 2.5f);
    EXPECT_EQ(sample.sNotes, "\"first line\",\"second, with comma\"");
    // The database is closed before a separate reader opens the file.
    db.CloseRunDatabase();

    TRunFileReader reader;
    reader.Open(DataPath("Soil 4.fdbs"));
    TRunSampleRow row;
    ASSERT_TRUE(reader.ReadSample(row));
    // CHAR columns come back padded with blanks, hence trimmed().
    EXPECT_EQ(row.Text("MTH_NAME").trimmed(), "Selenium.xml");
    EXPECT_EQ(row.Text("MTH_MODE").trimmed(), "Emission");
    EXPECT_EQ(row.Text("NAME").trimmed(), "Soil 4");
    EXPECT_EQ(row.Text("REPEAT"), "1");
}

// Cancel passes no load callback. The outcome is false, the caller's name and sample stay as they
// were, and no data file appears.
TEST_F(SamplePropertiesTest, CancelChangesNothing) {
    TRunDatabase db;
    QString curFilename = "prepared";
    TRunSample sample;
    sample.sID = "OLD";
    TRunRepeat repeat;
    TMethodProperties method;
    QString mode;
    TDialogScript script;
    script.Steps.push_back([](TfrmSampleProperties& d) {
        Fill(d, "Soil", "S1", "Arsenic.xml", "Run1");
        d.BitBtn2->click();
    });
    std::optional<bool> created;
    AskSampleProperties(nullptr, db, {curFilename, sample, repeat, method, mode}, nullptr,
                        [&](bool Created) { created = Created; });
    ASSERT_TRUE(WaitUntil([&] { return created.has_value(); }));
    EXPECT_FALSE(*created);
    EXPECT_EQ(curFilename, "prepared");
    EXPECT_EQ(sample.sID, "OLD");
    EXPECT_EQ(DataFiles(), QStringList());
}

} // namespace
