#include "TDialogs.h"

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
    return QApplication::activeWindow();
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
        const QString caption = Request.Caption.isEmpty() ? QApplication::applicationDisplayName() : Request.Caption;
        // The texts break their lines with a carriage return, which a screen reader does not take for a break.
        QString text = Request.Text;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        TShownDialog<QMessageBox> box(
            new QMessageBox(BoxIcon(Request.DlgType), caption, text, QMessageBox::NoButton, DialogOwner()));
        for (const auto& m : ButtonMap)
            if (Request.Buttons & m.Btn)
                box->addButton(m.Qt);
        const TMsgDlgBtn def = Request.DefaultButton == mbNone ? FirstButton(Request.Buttons) : Request.DefaultButton;
        for (const auto& m : ButtonMap)
            if (m.Btn == def)
                box->setDefaultButton(m.Qt);
        const int answer = box->exec();
        for (const auto& m : ButtonMap)
            if (m.Qt == answer)
                return m.Btn;
        return (Request.Buttons & mbCancel) ? mbCancel : def;
    }

    QStringList FileDialog(const TFileDialogRequest& Request) override {
        TShownDialog<QFileDialog> dlg(new QFileDialog(DialogOwner(), Request.Title, Request.InitialDir));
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
        if (!dlg.Accepted())
            return {};
        return dlg->selectedFiles().mid(0, Request.AllowMultiSelect ? -1 : 1);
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
}
