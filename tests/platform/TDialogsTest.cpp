// The dialog seam: its scripted double, and the real Qt dialogs on the offscreen platform.

#include "TDialogs.h"
#include "TEventWait.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

// Each MessageDlg call takes the next queued answer. Once the queue is empty, the call's default
// button answers, and with no default given mbYes comes back for mbYesNo. Beep and ErrorBox are
// recorded in the same list as the messages, the beep as the text <beep>.
TEST(TDialogsTest, ScriptedSeamRecordsTextsAndGivesAnswersInOrder) {
    // The scripted double is in force while guard lives; the Qt tests below run without one and
    // get the real dialogs.
    TScopedScriptedDialogs guard;
    guard.Script.MessageAnswers = {mbNo};
    EXPECT_EQ(MessageDlg(QStringLiteral("Save changes?"), mtConfirmation, mbYesNoCancel), mbNo);
    // With the queue empty the default button answers.
    EXPECT_EQ(MessageDlg(QStringLiteral("Switch ON ?"), mtConfirmation, mbYesNo, mbNo), mbNo);
    // Here neither a queued answer nor a default is given, yet mbYes comes back.
    EXPECT_EQ(MessageDlg(QStringLiteral("Continue?"), mtConfirmation, mbYesNo), mbYes);
    Beep();
    ErrorBox(QStringLiteral("Instrument Not responding"));
    EXPECT_EQ(guard.Script.Texts(),
              (QStringList{"Save changes?", "Switch ON ?", "Continue?", "<beep>", "Instrument Not responding"}));
    // ErrorBox is recorded as a message of type mtError, so DlgType tells it apart from the
    // confirmations.
    EXPECT_EQ(guard.Script.Records.back().Message.DlgType, mtError);
    EXPECT_EQ(guard.Script.BeepCount(), 1);
}

// With no FileAnswers queued, PromptForFile returns an empty string, as a cancel would. With no
// InputAnswers queued, InputQuery returns false and leaves its in/out argument as it was.
TEST(TDialogsTest, ScriptedFileAndInputDialogsCancelWhenNoAnswerIsQueued) {
    TScopedScriptedDialogs guard;
    TFileDialogRequest req;
    req.Title = QStringLiteral("Open");
    req.Filter = QStringLiteral("Quelbo+ Data File|*.fdbs");
    EXPECT_TRUE(PromptForFile(req).isEmpty());
    guard.Script.FileAnswers = {QStringLiteral("/tmp/a.fdbs")};
    EXPECT_EQ(PromptForFile(req), QStringLiteral("/tmp/a.fdbs"));
    // The record keeps the request as it was passed, so a test can check the filter the caller
    // asked for.
    EXPECT_EQ(guard.Script.Records[0].File.Filter, req.Filter);

    // Several names come back whole only from a dialog that allows several, as from the real one.
    const QStringList two{QStringLiteral("/tmp/a.fdbs"), QStringLiteral("/tmp/b.fdbs")};
    // Two answers are queued because each PromptForFiles call takes one. The single-select call
    // keeps only the first name and the multi-select call gets both. The third call finds the
    // queue empty and gets nothing.
    guard.Script.FileAnswers = {two, two};
    EXPECT_EQ(PromptForFiles(req), QStringList{QStringLiteral("/tmp/a.fdbs")});
    req.AllowMultiSelect = true;
    EXPECT_EQ(PromptForFiles(req), two);
    EXPECT_TRUE(PromptForFiles(req).isEmpty());

    QString value = QStringLiteral("old");
    EXPECT_FALSE(InputQuery(QStringLiteral("Name"), QStringLiteral("Project"), value));
    EXPECT_EQ(value, QStringLiteral("old"));
    guard.Script.InputAnswers = {QStringLiteral("new")};
    EXPECT_TRUE(InputQuery(QStringLiteral("Name"), QStringLiteral("Project"), value));
    EXPECT_EQ(value, QStringLiteral("new"));
}

namespace {

// Runs the real file dialog of Request; Act sees it while it is shown and closes it.
QStringList ShowFileDialog(const TFileDialogRequest& Request, std::function<void(QFileDialog*)> Act) {
    // OnModal is set up before the call because PromptForFiles does not return until Act has
    // closed the dialog.
    OnModal<QFileDialog>(std::move(Act));
    return PromptForFiles(Request);
}

} // namespace

TEST(QtDialogsTest, AnOpenDialogThatAllowsSeveralFilesReturnsThemAll) {
    QTemporaryDir dir;
    // The files must exist, since a multi-select open dialog runs in ExistingFiles mode and
    // accepts only names that are there.
    for (const char* name : {"A.fdbs", "B.fdbs", "C.fdbs"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TFileDialogRequest req;
    req.Title = QStringLiteral("Open Chromatogram");
    req.InitialDir = dir.path();
    req.Filter = QStringLiteral("Chromatogram File (*.fdbs)|*.fdbs");
    req.AllowMultiSelect = true;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QSize size;
    const QStringList files = ShowFileDialog(req, [&](QFileDialog* d) {
        mode = d->fileMode();
        size = d->size();
        // fileNameEdit is the object name of the name field in Qt's own file dialog. Two quoted
        // names typed there, then accepted, select both files.
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"A.fdbs\" \"C.fdbs\""));
        QMetaObject::invokeMethod(d, "accept");
    });
    EXPECT_EQ(mode, QFileDialog::ExistingFiles);
    EXPECT_EQ(files, (QStringList{dir.filePath("A.fdbs"), dir.filePath("C.fdbs")}));
    // Large enough to show the folder: not the small default, yet within the screen.
    const QSize screen = QGuiApplication::primaryScreen()->availableSize();
    // For example, on a 1920x1080 available area the floor is min(860, 1728) = 860 wide and
    // min(540, 972) = 540 high. On an 800-wide area the width floor drops to 720.
    EXPECT_GE(size.width(), std::min(860, screen.width() * 9 / 10)) << size.width();
    EXPECT_GE(size.height(), std::min(540, screen.height() * 9 / 10)) << size.height();
    EXPECT_LE(size.width(), screen.width());

    // With single select the mode becomes ExistingFile. The dialog is rejected, so the returned
    // list is not looked at.
    req.AllowMultiSelect = false;
    ShowFileDialog(req, [&](QFileDialog* d) {
        mode = d->fileMode();
        d->reject();
    });
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
}

// A filter given as label|patterns pairs becomes Qt name filters. Patterns joined by ';' become
// space-separated inside parentheses. A label that already ends with its pattern list gets no
// second copy. In the last case the parentheses belong to the label alone and do not count as a
// pattern list.
TEST(QtDialogsTest, DelphiFiltersBecomeQtFilters) {
    struct TCase {
        const char* Filter;
        QStringList Expected;
    } cases[] = {
        {"Chromatogram File (*.fdbs)|*.fdbs", {"Chromatogram File (*.fdbs)"}},
        {"Quelbo+ Data File|*.fdbs", {"Quelbo+ Data File (*.fdbs)"}},
        {"Text files|*.txt;*.log|All files (*.*)|*.*", {"Text files (*.txt *.log)", "All files (*.*)"}},
        {"Excel (2003)|*.xls", {"Excel (2003) (*.xls)"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Filter);
        TFileDialogRequest req;
        req.Filter = QLatin1String(c.Filter);
        QStringList shown;
        ShowFileDialog(req, [&](QFileDialog* d) {
            shown = d->nameFilters();
            d->reject();
        });
        EXPECT_EQ(shown, c.Expected);
    }
}

// The box is given the visible stay-on-top window as its parent and carries the stay-on-top flag
// itself, so it cannot open hidden beneath that window.
TEST(QtDialogsTest, ABoxIsShownAboveAWindowThatStaysOnTop) {
    // Like the "Loading..." progress window, which stays on top of the main window.
    QDialog progress(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    progress.setWindowTitle(QStringLiteral("Loading..."));
    progress.show();
    QWidget* owner = nullptr;
    bool onTop = false;
    bool shown = false;
    OnModal<QMessageBox>([&](QMessageBox* box) {
        owner = box->parentWidget();
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Checking activeModalWidget shows the box is the modal in front, not merely visible.
        shown = box->isVisible() && QApplication::activeModalWidget() == box;
        box->accept();
    });
    ErrorBox(QStringLiteral("This File is already open!"));
    EXPECT_TRUE(shown);
    EXPECT_EQ(owner, &progress);
    EXPECT_TRUE(onTop);
}

// A box of two sentences, the second on a line of its own: a screen reader reads the break as the eye sees it.
TEST(QtDialogsTest, ABoxKeepsItsLineBreakForScreenReaders) {
    // ErrorBox text breaks its line with \r. Whatever accessible texts Qt exposes, the box's value
    // or its label's name, must carry the break as \n.
    QStringList spoken;
    OnModal<QMessageBox>([&](QMessageBox* box) {
        if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(box))
            spoken << a->text(QAccessible::Value);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (QAccessibleInterface* a = label ? QAccessible::queryAccessibleInterface(label) : nullptr)
            spoken << a->text(QAccessible::Name);
        box->accept();
    });
    ErrorBox(QStringLiteral("The file is damaged: it holds values that cannot be right.\rIts standard is left out."));
    ASSERT_FALSE(spoken.isEmpty());
    for (const QString& text : spoken) {
        // An interface may expose nothing for a role, so empty texts are skipped; the final check
        // still demands that some text was spoken.
        if (text.isEmpty())
            continue;
        EXPECT_TRUE(text.contains(QStringLiteral("right.\nIts standard"))) << text.toStdString();
    }
    EXPECT_FALSE(spoken.join(QString()).isEmpty());
}

// OpenMessageDlg returns at once with the box shown modally. Its answer arrives only through the
// callback, when a button is clicked.
TEST(QtDialogsTest, AnOpenedBoxLeavesTheCallersLoopRunningAndHandsOnItsAnswer) {
    // A wait under way keeps going while the box is open: its deadline passes, and its condition is looked at.
    struct TCase {
        QMessageBox::StandardButton Clicked;
        TMsgDlgBtn Answer;
    };
    for (const TCase& c : {TCase{QMessageBox::Ok, mbOK}, TCase{QMessageBox::Cancel, mbCancel}}) {
        std::optional<TMsgDlgBtn> answer;
        OpenMessageDlg(QStringLiteral("Are you sure?"), mtWarning, mbOKCancel, mbNone,
                       [&](TMsgDlgBtn Answer) { answer = Answer; });
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr) << "shown modal, as a box shown with exec";
        EXPECT_EQ(box->text(), "Are you sure?");
        // A 1 ms timer that must tick three times shows the caller's event loop keeps turning
        // while the box is open.
        int turns = 0;
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
        beat.start(1);
        EXPECT_TRUE(WaitUntil([&] { return turns >= 3; }));
        EXPECT_FALSE(answer.has_value());
        box->button(c.Clicked)->click();
        EXPECT_EQ(answer, c.Answer);
        // The next case must not find this box still open as the active modal widget.
        EXPECT_TRUE(WaitForModalsClosed());
    }
    // The file dialog likewise: a cancel gives no path.
    std::optional<QString> chosen;
    TFileDialogRequest request;
    request.Title = QStringLiteral("Open");
    OpenPromptForFile(request, [&](const QString& Path) { chosen = Path; });
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(chosen.has_value());
    dialog->reject();
    // A rejected file dialog still calls back, with an empty string, so chosen holds a value and
    // that value is empty.
    EXPECT_EQ(chosen, QString());
}

// Without HoldOpen a scripted box is answered at once from the queue. With HoldOpen, opened
// dialogs wait, and AnswerOpen answers them oldest first, returning false once none is left.
TEST(TDialogsTest, ScriptedBoxesOpenedWithoutALoopAreAnsweredAtOnceOrHeldOpen) {
    TScopedScriptedDialogs guard;
    guard.Script.MessageAnswers = {mbCancel};
    std::optional<TMsgDlgBtn> answer;
    OpenMessageDlg(QStringLiteral("Stop?"), mtWarning, mbOKCancel, mbNone, [&](TMsgDlgBtn A) { answer = A; });
    EXPECT_EQ(answer, mbCancel);

    guard.Script.HoldOpen = true;
    answer.reset();
    OpenMessageDlg(QStringLiteral("Stop?"), mtWarning, mbOKCancel, mbNone, [&](TMsgDlgBtn A) { answer = A; });
    std::optional<QString> chosen;
    OpenPromptForFile(TFileDialogRequest{}, [&](const QString& Path) { chosen = Path; });
    EXPECT_EQ(guard.Script.OpenCount(), 2);
    EXPECT_FALSE(answer.has_value());
    EXPECT_TRUE(guard.Script.AnswerOpen(mbOK));
    EXPECT_EQ(answer, mbOK);
    // For the file prompt the button is ignored and the list supplies the names; a single-file
    // prompt keeps only the first.
    EXPECT_TRUE(guard.Script.AnswerOpen(mbNone, QStringList{"a.seq", "b.seq"}));
    EXPECT_EQ(chosen, "a.seq") << "a dialog for one file gives one";
    EXPECT_FALSE(guard.Script.AnswerOpen(mbOK));
    // The file prompt adds nothing to Texts; only the two messages appear.
    EXPECT_EQ(guard.Script.Texts(), (QStringList{"Stop?", "Stop?"}));
}
