#include "TDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

namespace {

struct TButtonMap {
    TMsgDlgBtn Btn;
    QMessageBox::StandardButton Qt;
};
const TButtonMap ButtonMap[] = {
    {mbYes, QMessageBox::Yes},       {mbNo, QMessageBox::No},       {mbOK, QMessageBox::Ok},
    {mbCancel, QMessageBox::Cancel}, {mbAbort, QMessageBox::Abort}, {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
};

TMsgDlgBtn FirstButton(TMsgDlgButtons Buttons) {
    for (const auto& m : ButtonMap)
        if (Buttons & m.Btn)
            return m.Btn;
    return mbOK;
}

// "Text files|*.txt|All|*" becomes Qt's "Text files (*.txt);;All (*)".
QString QtFileFilter(const QString& Filter, int FilterIndex, QString* Selected) {
    const QStringList parts = Filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(';', ' ');
        const QString description = parts[i].trimmed();
        // Qt reads the masks from the text's last parentheses; a description that already shows them is whole.
        if (description.endsWith(QLatin1Char('(') + masks + QLatin1Char(')')))
            out << description;
        else
            out << QStringLiteral("%1 (%2)").arg(description, masks);
    }
    if (Selected && FilterIndex >= 1 && FilterIndex <= out.size())
        *Selected = out[FilterIndex - 1];
    return out.join(QStringLiteral(";;"));
}

// A visible window of the program that stays on top of the others (a progress window), or nothing.
QWidget* StayOnTopWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->windowFlags() & Qt::WindowStaysOnTopHint))
            return w;
    return nullptr;
}

// The window a box or dialog belongs to: one that stays on top when there is one, so that the box is shown
// above it instead of underneath, where the program would look hung; else the open modal dialog or the active
// window.
QWidget* DialogOwner() {
    if (QWidget* top = StayOnTopWindow())
        return top;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    // A dialog just closed (whose answer opens the next box) may still be the active window for a moment; a box it
    // owned would be deleted with it, unanswered. The window it belongs to owns the box instead.
    QWidget* active = QApplication::activeWindow();
    while (active && !active->isVisible())
        active = active->parentWidget() ? active->parentWidget()->window() : nullptr;
    return active;
}

// Over a window that stays on top, the box must stay on top as well, or the window manager may put it below.
void KeepAboveStayOnTopWindows(QWidget& Dialog) {
    if (StayOnTopWindow())
        Dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

// File dialogs open large enough to show a folder's names and details without resizing, within the screen.
void GiveUsableSize(QWidget& Dialog) {
    QSize size = Dialog.sizeHint().expandedTo(QSize(860, 540));
    if (const QScreen* screen = Dialog.screen())
        size = size.boundedTo(screen->availableSize() * 0.9);
    Dialog.resize(size);
}

// A dialog made on the heap and watched: its owner may be destroyed while it is shown (events, a closing window
// among them, run inside exec) and takes the dialog with it; a dialog on the stack would then be deleted twice.
template <typename T> class TShownDialog {
public:
    explicit TShownDialog(T* Dialog) : FDialog(Dialog) { KeepAboveStayOnTopWindows(*Dialog); }
    ~TShownDialog() { delete FDialog.data(); }
    TShownDialog(const TShownDialog&) = delete;
    TShownDialog& operator=(const TShownDialog&) = delete;
    T* operator->() const { return FDialog.data(); }
    T& operator*() const { return *FDialog; }
    // True when the dialog was accepted and still stands to be read.
    bool Accepted() { return FDialog->exec() == QDialog::Accepted && FDialog; }

private:
    QPointer<T> FDialog;
};

// Shows Dialog without a nested loop; Then gets its result once it is closed, and it is deleted after.
void ShowOpened(QDialog* Dialog, Qt::WindowModality Modality, std::function<void(int Result)> Then);

QMessageBox::Icon BoxIcon(TMsgDlgType DlgType) {
    switch (DlgType) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    case mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

class TQtDialogs : public TDialogSeam {
public:
    TMsgDlgBtn Message(const TMessageRequest& Request) override {
        TShownDialog<QMessageBox> box(MakeBox(Request));
        return Answer(Request, box->exec());
    }

    void OpenMessage(const TMessageRequest& Request, std::function<void(TMsgDlgBtn)> Then) override {
        QMessageBox* box = MakeBox(Request);
        KeepAboveStayOnTopWindows(*box);
        ShowOpened(box, Request.Modeless ? Qt::NonModal : Qt::ApplicationModal,
                   [box, Request, Then = std::move(Then)](int) {
                       QAbstractButton* clicked = box->clickedButton();
                       const int answer = clicked ? box->standardButton(clicked) : 0;
                       if (Then)
                           Then(Answer(Request, answer));
                   });
    }

    QStringList FileDialog(const TFileDialogRequest& Request) override {
        TShownDialog<QFileDialog> dlg(MakeFileDialog(Request));
        if (!dlg.Accepted())
            return {};
        return dlg->selectedFiles().mid(0, Request.AllowMultiSelect ? -1 : 1);
    }

    void OpenFileDialog(const TFileDialogRequest& Request, std::function<void(const QStringList&)> Then) override {
        QFileDialog* dlg = MakeFileDialog(Request);
        KeepAboveStayOnTopWindows(*dlg);
        OpenDialog(dlg, [dlg, Request, Then = std::move(Then)](int Result) {
            const QStringList files = Result == QDialog::Accepted
                                          ? dlg->selectedFiles().mid(0, Request.AllowMultiSelect ? -1 : 1)
                                          : QStringList();
            if (Then)
                Then(files);
        });
    }

    QString SelectDirectory(const QString& Caption, const QString& InitialDir) override {
        TShownDialog<QFileDialog> dlg(new QFileDialog(DialogOwner(), Caption, InitialDir));
        GiveUsableSize(*dlg);
        dlg->setFileMode(QFileDialog::Directory);
        dlg->setOption(QFileDialog::ShowDirsOnly);
        if (!dlg.Accepted() || dlg->selectedFiles().isEmpty())
            return QString();
        return dlg->selectedFiles().first();
    }

    bool InputQuery(const TInputRequest& Request, QString& Value) override {
        TShownDialog<QInputDialog> dlg(new QInputDialog(DialogOwner()));
        dlg->setWindowTitle(Request.Caption);
        dlg->setLabelText(Request.Prompt);
        dlg->setTextValue(Request.Value);
        if (!dlg.Accepted())
            return false;
        Value = dlg->textValue();
        return true;
    }

    void Beep() override { QApplication::beep(); }

private:
    static QMessageBox* MakeBox(const TMessageRequest& Request) {
        const QString caption = Request.Caption.isEmpty() ? QApplication::applicationDisplayName() : Request.Caption;
        // The texts break their lines with a carriage return, which a screen reader does not take for a break.
        QString text = Request.Text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        auto* box = new QMessageBox(BoxIcon(Request.DlgType), caption, text, QMessageBox::NoButton, DialogOwner());
        for (const auto& m : ButtonMap)
            if (Request.Buttons & m.Btn)
                box->addButton(m.Qt);
        const TMsgDlgBtn def = DefaultOf(Request);
        for (const auto& m : ButtonMap)
            if (m.Btn == def)
                box->setDefaultButton(m.Qt);
        return box;
    }

    static TMsgDlgBtn DefaultOf(const TMessageRequest& Request) {
        return Request.DefaultButton == mbNone ? FirstButton(Request.Buttons) : Request.DefaultButton;
    }

    // The box's answer as one of the request's buttons; a box closed without one is cancelled where it can be.
    static TMsgDlgBtn Answer(const TMessageRequest& Request, int QtAnswer) {
        for (const auto& m : ButtonMap)
            if (m.Qt == QtAnswer)
                return m.Btn;
        return (Request.Buttons & mbCancel) ? mbCancel : DefaultOf(Request);
    }

    static QFileDialog* MakeFileDialog(const TFileDialogRequest& Request) {
        auto* dlg = new QFileDialog(DialogOwner(), Request.Title, Request.InitialDir);
        GiveUsableSize(*dlg);
        QString selected;
        dlg->setNameFilter(QtFileFilter(Request.Filter, Request.FilterIndex, &selected));
        if (!selected.isEmpty())
            dlg->selectNameFilter(selected);
        dlg->setAcceptMode(Request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg->setFileMode(Request.Save               ? QFileDialog::AnyFile
                         : Request.AllowMultiSelect ? QFileDialog::ExistingFiles
                                                    : QFileDialog::ExistingFile);
        QString ext = Request.DefaultExt;
        ext.remove(QStringLiteral("*")).remove(QLatin1Char('.'));
        if (!ext.isEmpty())
            dlg->setDefaultSuffix(ext);
        if (!Request.OverwritePrompt)
            dlg->setOption(QFileDialog::DontConfirmOverwrite);
        if (!Request.FileName.isEmpty())
            dlg->selectFile(Request.FileName);
        return dlg;
    }
};

TQtDialogs QtDialogs;
TDialogSeam* Current = nullptr;

} // namespace

TDialogSeam& Dialogs() {
    return Current ? *Current : QtDialogs;
}
void SetDialogSeam(TDialogSeam* Seam) {
    Current = Seam;
}

TMsgDlgBtn MessageDlg(const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton,
                      const QString& Caption) {
    return Dialogs().Message({Caption, Text, DlgType, Buttons, DefaultButton});
}

void ShowMessage(const QString& Text) {
    Dialogs().Message({QString(), Text, mtCustom, mbOK, mbOK});
}
void ErrorBox(const QString& Text, const QString& Caption) {
    Dialogs().Message({Caption, Text, mtError, mbOK, mbOK});
}
void WarningBox(const QString& Text, const QString& Caption) {
    Dialogs().Message({Caption, Text, mtWarning, mbOK, mbOK});
}
QString PromptForFile(const TFileDialogRequest& Request) {
    const QStringList files = Dialogs().FileDialog(Request);
    return files.isEmpty() ? QString() : files.first();
}
QStringList PromptForFiles(const TFileDialogRequest& Request) {
    return Dialogs().FileDialog(Request);
}
bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value) {
    return Dialogs().InputQuery({Caption, Prompt, Value}, Value);
}
void Beep() {
    Dialogs().Beep();
}

void TDialogSeam::OpenMessage(const TMessageRequest& Request, std::function<void(TMsgDlgBtn)> Then) {
    const TMsgDlgBtn answer = Message(Request);
    if (Then)
        Then(answer);
}

void TDialogSeam::OpenFileDialog(const TFileDialogRequest& Request, std::function<void(const QStringList&)> Then) {
    const QStringList files = FileDialog(Request);
    if (Then)
        Then(files);
}

void OpenMessageDlg(const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton,
                    std::function<void(TMsgDlgBtn)> Then, const QString& Caption) {
    Dialogs().OpenMessage({Caption, Text, DlgType, Buttons, DefaultButton}, std::move(Then));
}
void OpenShowMessage(const QString& Text) {
    Dialogs().OpenMessage({QString(), Text, mtCustom, mbOK, mbOK}, {});
}
void OpenErrorBox(const QString& Text, const QString& Caption) {
    Dialogs().OpenMessage({Caption, Text, mtError, mbOK, mbOK}, {});
}
void OpenWarningBox(const QString& Text, const QString& Caption) {
    Dialogs().OpenMessage({Caption, Text, mtWarning, mbOK, mbOK}, {});
}
void OpenPromptForFile(const TFileDialogRequest& Request, std::function<void(const QString&)> Then) {
    Dialogs().OpenFileDialog(Request, [Then = std::move(Then)](const QStringList& Files) {
        if (Then)
            Then(Files.isEmpty() ? QString() : Files.first());
    });
}

void OpenDialog(QDialog* Dialog, std::function<void(int Result)> Then) {
    // Modal to the whole program, as exec() shows a dialog, but the event loop that runs below goes on.
    ShowOpened(Dialog, Qt::ApplicationModal, std::move(Then));
}

namespace {

void ShowOpened(QDialog* Dialog, Qt::WindowModality Modality, std::function<void(int Result)> Then) {
    Dialog->setWindowModality(Modality);
    Dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(Dialog, &QDialog::finished, Dialog, [Dialog, Then = std::move(Then)](int Result) {
        // Gone once the handler (which may read it) has run, and never from inside it.
        Dialog->deleteLater();
        if (Then)
            Then(Result);
    });
    Dialog->show();
}

} // namespace

void TScriptedDialogs::OpenMessage(const TMessageRequest& Request, std::function<void(TMsgDlgBtn)> Then) {
    if (!HoldOpen)
        return TDialogSeam::OpenMessage(Request, std::move(Then));
    Records.push_back({TRecord::kMessage, Request, {}, {}});
    FOpen.push_back({std::move(Then), {}, false});
}

void TScriptedDialogs::OpenFileDialog(const TFileDialogRequest& Request, std::function<void(const QStringList&)> Then) {
    if (!HoldOpen)
        return TDialogSeam::OpenFileDialog(Request, std::move(Then));
    Records.push_back({TRecord::kFile, {}, Request, {}});
    FOpen.push_back({{}, std::move(Then), Request.AllowMultiSelect});
}

bool TScriptedDialogs::AnswerOpen(TMsgDlgBtn Answer, const TFileAnswer& Names) {
    if (FOpen.empty())
        return false;
    // Taken off first: the answer's handler may open the next box.
    const THeld held = std::move(FOpen.front());
    FOpen.pop_front();
    if (held.Message)
        held.Message(Answer);
    if (held.File)
        held.File(held.AllowMultiSelect ? Names.Names : Names.Names.mid(0, 1));
    return true;
}

TMsgDlgBtn TScriptedDialogs::Message(const TMessageRequest& Request) {
    TRecord r{TRecord::kMessage, Request, {}, {}};
    Records.push_back(r);
    if (!MessageAnswers.empty()) {
        TMsgDlgBtn a = MessageAnswers.front();
        MessageAnswers.pop_front();
        return a;
    }
    return Request.DefaultButton == mbNone ? FirstButton(Request.Buttons) : Request.DefaultButton;
}

QStringList TScriptedDialogs::FileDialog(const TFileDialogRequest& Request) {
    Records.push_back({TRecord::kFile, {}, Request, {}});
    if (FileAnswers.empty())
        return {};
    QStringList a = FileAnswers.front().Names;
    FileAnswers.pop_front();
    if (!Request.AllowMultiSelect && a.size() > 1)
        a = a.mid(0, 1);
    return a;
}

QString TScriptedDialogs::SelectDirectory(const QString& Caption, const QString& InitialDir) {
    TRecord r{TRecord::kDirectory, {}, {}, {}};
    r.File.Title = Caption;
    r.File.InitialDir = InitialDir;
    Records.push_back(r);
    if (DirectoryAnswers.empty())
        return QString();
    QString a = DirectoryAnswers.front();
    DirectoryAnswers.pop_front();
    return a;
}

bool TScriptedDialogs::InputQuery(const TInputRequest& Request, QString& Value) {
    Records.push_back({TRecord::kInput, {}, {}, Request});
    if (InputAnswers.empty())
        return false;
    QString a = InputAnswers.front();
    InputAnswers.pop_front();
    if (a.isNull())
        return false;
    Value = a;
    return true;
}

void TScriptedDialogs::Beep() {
    Records.push_back({TRecord::kBeep, {}, {}, {}});
}

QStringList TScriptedDialogs::Texts() const {
    QStringList out;
    for (const auto& r : Records) {
        if (r.Kind == TRecord::kMessage)
            out << r.Message.Text;
        else if (r.Kind == TRecord::kBeep)
            out << QStringLiteral("<beep>");
    }
    return out;
}

int TScriptedDialogs::BeepCount() const {
    int n = 0;
    for (const auto& r : Records)
        n += r.Kind == TRecord::kBeep;
    return n;
}

void TScriptedDialogs::Clear() {
    Records.clear();
    MessageAnswers.clear();
    FileAnswers.clear();
    DirectoryAnswers.clear();
    InputAnswers.clear();
    FOpen.clear();
}
