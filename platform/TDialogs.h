#pragma once
// The one seam through which both programs talk to the user in modal boxes, file dialogs and input queries.
// The programs call the free functions; tests install a TScriptedDialogs to read the exact texts and give answers.

#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons as a set of flags; the answer is one of them.
enum TMsgDlgBtn : unsigned {
    mbNone = 0,
    mbYes = 1,
    mbNo = 2,
    mbOK = 4,
    mbCancel = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

struct TMessageRequest {
    QString Caption; // empty: the program's title
    QString Text;
    TMsgDlgType DlgType = mtInformation;
    TMsgDlgButtons Buttons = mbOK;
    TMsgDlgBtn DefaultButton = mbNone; // mbNone: the first of Buttons
};

// What a file dialog is set to before it is shown. Filter uses the "Description|*.ext|..." form.
struct TFileDialogRequest {
    bool Save = false;
    bool AllowMultiSelect = false; // an open dialog that takes several files
    QString Title;
    QString InitialDir;
    QString Filter;
    QString DefaultExt;
    QString FileName;
    bool OverwritePrompt = false;
    int FilterIndex = 1;
};

struct TInputRequest {
    QString Caption;
    QString Prompt;
    QString Value;
};

class TDialogSeam {
public:
    virtual ~TDialogSeam() = default;
    virtual TMsgDlgBtn Message(const TMessageRequest& Request) = 0;
    // Returns the chosen paths (at most one unless the request allows several), none when the user cancelled.
    virtual QStringList FileDialog(const TFileDialogRequest& Request) = 0;
    virtual QString SelectDirectory(const QString& Caption, const QString& InitialDir) = 0;
    // True with the edited value when the user pressed OK.
    virtual bool InputQuery(const TInputRequest& Request, QString& Value) = 0;
    virtual void Beep() = 0;
};

// The seam in force; by default the Qt one. Setting nullptr restores the Qt one.
TDialogSeam& Dialogs();
void SetDialogSeam(TDialogSeam* Seam);

TMsgDlgBtn MessageDlg(const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                      TMsgDlgBtn DefaultButton = mbNone, const QString& Caption = QString());
void ShowMessage(const QString& Text);
void ErrorBox(const QString& Text, const QString& Caption = QString());
void WarningBox(const QString& Text, const QString& Caption = QString());
// The one chosen path, or an empty string when the user cancelled.
QString PromptForFile(const TFileDialogRequest& Request);
// Every chosen path, in the order given; none when the user cancelled.
QStringList PromptForFiles(const TFileDialogRequest& Request);
bool InputQuery(const QString& Caption, const QString& Prompt, QString& Value);
void Beep();

// The names a scripted file dialog answers with: one name, several, or none (an empty name, a cancel).
struct TFileAnswer {
    QStringList Names;
    TFileAnswer(const QString& Name) {
        if (!Name.isEmpty())
            Names << Name;
    }
    TFileAnswer(const char* Name) : TFileAnswer(QString::fromUtf8(Name)) {}
    TFileAnswer(const QStringList& Several) : Names(Several) {}
};

// Test double: records every request in order and answers from queues. An empty queue gives the default
// button, a cancelled file dialog and a cancelled input query. A file dialog that allows one file gives only the
// first of the names queued, as the real one can give no more.
class TScriptedDialogs : public TDialogSeam {
public:
    struct TRecord {
        enum TKind { kMessage, kFile, kDirectory, kInput, kBeep } Kind;
        TMessageRequest Message;
        TFileDialogRequest File;
        TInputRequest Input;
    };

    std::vector<TRecord> Records;
    std::deque<TMsgDlgBtn> MessageAnswers;
    std::deque<TFileAnswer> FileAnswers;
    std::deque<QString> DirectoryAnswers;
    std::deque<QString> InputAnswers; // a null QString answers Cancel

    TMsgDlgBtn Message(const TMessageRequest& Request) override;
    QStringList FileDialog(const TFileDialogRequest& Request) override;
    QString SelectDirectory(const QString& Caption, const QString& InitialDir) override;
    bool InputQuery(const TInputRequest& Request, QString& Value) override;
    void Beep() override;

    // Message texts in the order shown; beeps appear as "<beep>".
    QStringList Texts() const;
    int BeepCount() const;
    void Clear();
};

// Installs a TScriptedDialogs for the lifetime of the guard.
class TScopedScriptedDialogs {
public:
    TScopedScriptedDialogs() { SetDialogSeam(&Script); }
    ~TScopedScriptedDialogs() { SetDialogSeam(nullptr); }
    TScriptedDialogs Script;
};
