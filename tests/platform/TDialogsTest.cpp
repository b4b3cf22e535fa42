#include "TDialogs.h"

#include <gtest/gtest.h>

TEST(TDialogsTest, ScriptedSeamRecordsTextsAndGivesAnswersInOrder) {
    TScopedScriptedDialogs guard;
    guard.Script.MessageAnswers = {mbNo};
    EXPECT_EQ(MessageDlg(QStringLiteral("Save changes?"), mtConfirmation, mbYesNoCancel), mbNo);
    // With the queue empty the default button answers.
    EXPECT_EQ(MessageDlg(QStringLiteral("Switch ON ?"), mtConfirmation, mbYesNo, mbNo), mbNo);
    EXPECT_EQ(MessageDlg(QStringLiteral("Continue?"), mtConfirmation, mbYesNo), mbYes);
    Beep();
    ErrorBox(QStringLiteral("Instrument Not responding"));
    EXPECT_EQ(guard.Script.Texts(),
              (QStringList{"Save changes?", "Switch ON ?", "Continue?", "<beep>", "Instrument Not responding"}));
    EXPECT_EQ(guard.Script.Records.back().Message.DlgType, mtError);
    EXPECT_EQ(guard.Script.BeepCount(), 1);
}

TEST(TDialogsTest, ScriptedFileAndInputDialogsCancelWhenNoAnswerIsQueued) {
    TScopedScriptedDialogs guard;
    TFileDialogRequest req;
    req.Title = QStringLiteral("Open");
    req.Filter = QStringLiteral("Quelbo+ Data File|*.fdbs");
    EXPECT_TRUE(PromptForFile(req).isEmpty());
    guard.Script.FileAnswers = {QStringLiteral("/tmp/a.fdbs")};
    EXPECT_EQ(PromptForFile(req), QStringLiteral("/tmp/a.fdbs"));
    EXPECT_EQ(guard.Script.Records[0].File.Filter, req.Filter);

    QString value = QStringLiteral("old");
    EXPECT_FALSE(InputQuery(QStringLiteral("Name"), QStringLiteral("Project"), value));
    EXPECT_EQ(value, QStringLiteral("old"));
    guard.Script.InputAnswers = {QStringLiteral("new")};
    EXPECT_TRUE(InputQuery(QStringLiteral("Name"), QStringLiteral("Project"), value));
    EXPECT_EQ(value, QStringLiteral("new"));
}
