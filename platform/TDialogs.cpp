#include "TDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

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
QString QtFilter(const QString& Filter, int FilterIndex, QString* Selected) {
    const QStringList parts = Filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(';', ' ');
        out << QStringLiteral("%1 (%2)").arg(parts[i], masks);
    }
    if (Selected && FilterIndex >= 1 && FilterIndex <= out.size())
        *Selected = out[FilterIndex - 1];
    return out.join(QStringLiteral(";;"));
}

class TQtDialogs : public TDialogSeam {
public:
    TMsgDlgBtn Message(const TMessageRequest& Request) override {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (Request.DlgType) {
        case mtWarning:
            icon = QMessageBox::Warning;
            break;
        case mtError:
            icon = QMessageBox::Critical;
            break;
        case mtInformation:
            icon = QMessageBox::Information;
            break;
        case mtConfirmation:
            icon = QMessageBox::Question;
            break;
        case mtCustom:
            break;
        }
        QString caption = Request.Caption.isEmpty() ? QApplication::applicationDisplayName() : Request.Caption;
        QMessageBox box(icon, caption, Request.Text, QMessageBox::NoButton, QApplication::activeWindow());
        for (const auto& m : ButtonMap)
            if (Request.Buttons & m.Btn)
                box.addButton(m.Qt);
        TMsgDlgBtn def = Request.DefaultButton == mbNone ? FirstButton(Request.Buttons) : Request.DefaultButton;
        for (const auto& m : ButtonMap)
            if (m.Btn == def)
                box.setDefaultButton(m.Qt);
        const int answer = box.exec();
        for (const auto& m : ButtonMap)
            if (m.Qt == answer)
                return m.Btn;
        return (Request.Buttons & mbCancel) ? mbCancel : def;
    }

    QString FileDialog(const TFileDialogRequest& Request) override {
        QFileDialog dlg(QApplication::activeWindow(), Request.Title, Request.InitialDir);
        QString selected;
        dlg.setNameFilter(QtFilter(Request.Filter, Request.FilterIndex, &selected));
        if (!selected.isEmpty())
            dlg.selectNameFilter(selected);
        dlg.setAcceptMode(Request.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(Request.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        QString ext = Request.DefaultExt;
        ext.remove(QStringLiteral("*")).remove(QLatin1Char('.'));
        if (!ext.isEmpty())
            dlg.setDefaultSuffix(ext);
        if (!Request.OverwritePrompt)
            dlg.setOption(QFileDialog::DontConfirmOverwrite);
        if (!Request.FileName.isEmpty())
            dlg.selectFile(Request.FileName);
        if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
            return QString();
        return dlg.selectedFiles().first();
    }

    QString SelectDirectory(const QString& Caption, const QString& InitialDir) override {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(), Caption, InitialDir);
    }

    bool InputQuery(const TInputRequest& Request, QString& Value) override {
        bool ok = false;
        QString v = QInputDialog::getText(QApplication::activeWindow(), Request.Caption, Request.Prompt,
                                          QLineEdit::Normal, Request.Value, &ok);
        if (ok)
            Value = v;
        return ok;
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

QString TScriptedDialogs::FileDialog(const TFileDialogRequest& Request) {
    Records.push_back({TRecord::kFile, {}, Request, {}});
    if (FileAnswers.empty())
        return QString();
    QString a = FileAnswers.front();
    FileAnswers.pop_front();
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
