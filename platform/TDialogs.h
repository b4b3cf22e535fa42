#pragma once
// The one seam through which both programs talk to the user in modal boxes, file dialogs and input queries.
// The programs call the free functions; tests install a TScriptedDialogs to read the exact texts and give answers.
//
// A box shown with exec() nests its loop above whatever waits below it: a device wait cannot return until the box
// closes. Where a wait may be under way (a run, a sequence, a write to the temperature controller), a box opens
// instead (OpenMessage, OpenFileDialog, OpenDialog): it is shown without a nested loop, the call returns at once,
// and its answer goes to a continuation once the user gives it.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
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
    // Opened (OpenMessage) without blocking the program's windows: a notice that asks nothing of the user.
    bool Modeless = false;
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

    // The box or file dialog shown without a nested loop: Then gets the answer (or the chosen paths, none when
    // cancelled) once the user gives it, never from inside this call's caller's wait. A seam that answers at once
    // (the default: Message and FileDialog) calls Then before returning.
    virtual void OpenMessage(const TMessageRequest& Request, std::function<void(TMsgDlgBtn)> Then);
    virtual void OpenFileDialog(const TFileDialogRequest& Request, std::function<void(const QStringList&)> Then);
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

// Opened without a nested loop (see above); Then, when given, gets the answer once the user gives it.
void OpenMessageDlg(const QString& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton,
                    std::function<void(TMsgDlgBtn)> Then, const QString& Caption = QString());
void OpenShowMessage(const QString& Text);
void OpenErrorBox(const QString& Text, const QString& Caption = QString());
void OpenWarningBox(const QString& Text, const QString& Caption = QString());
// The one chosen path, or an empty string when the user cancelled.
void OpenPromptForFile(const TFileDialogRequest& Request, std::function<void(const QString&)> Then);

class QDialog;
// A dialog of the program's own, shown application-modal without a nested loop; it is deleted once closed, after
// Then (when given) has had its result (QDialog::Accepted or Rejected) and could read it.
void OpenDialog(QDialog* Dialog, std::function<void(int Result)> Then = {});

// An object that is no QObject and opens a box holds one: the continuation it gives the box, wrapped by Guard,
// runs only while the object still stands (a box may be answered, or closed as cancelled by the program's close,
// after its opener is gone). A copy of the object is another object, with a life of its own.
class TLifeline {
public:
    TLifeline() = default;
    TLifeline(const TLifeline&) {}
    TLifeline& operator=(const TLifeline&) { return *this; }
    template <typename F> auto Guard(F Then) const {
        return [Alive = std::weak_ptr<char>(FAlive), Then = std::move(Then)](auto&&... Args) {
            if (!Alive.expired())
                Then(std::forward<decltype(Args)>(Args)...);
        };
    }

private:
    std::shared_ptr<char> FAlive = std::make_shared<char>();
};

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

    // Boxes and file dialogs opened without a nested loop stay open, unanswered, while this is set: a test sees
    // what goes on meanwhile and then answers them in turn (AnswerOpen). Unset, they are answered at once, as
    // Message and FileDialog answer.
    bool HoldOpen = false;
    // Answers the oldest box (or file dialog, with Names) still held open; false when none is.
    bool AnswerOpen(TMsgDlgBtn Answer, const TFileAnswer& Names = QString());
    int OpenCount() const { return static_cast<int>(FOpen.size()); }

    TMsgDlgBtn Message(const TMessageRequest& Request) override;
    QStringList FileDialog(const TFileDialogRequest& Request) override;
    void OpenMessage(const TMessageRequest& Request, std::function<void(TMsgDlgBtn)> Then) override;
    void OpenFileDialog(const TFileDialogRequest& Request, std::function<void(const QStringList&)> Then) override;
    QString SelectDirectory(const QString& Caption, const QString& InitialDir) override;
    bool InputQuery(const TInputRequest& Request, QString& Value) override;
    void Beep() override;

    // Message texts in the order shown; beeps appear as "<beep>".
    QStringList Texts() const;
    int BeepCount() const;
    void Clear();

private:
    struct THeld {
        std::function<void(TMsgDlgBtn)> Message;
        std::function<void(const QStringList&)> File;
        bool AllowMultiSelect = false;
    };
    std::deque<THeld> FOpen;
};

// Installs a TScriptedDialogs for the lifetime of the guard.
class TScopedScriptedDialogs {
public:
    TScopedScriptedDialogs() { SetDialogSeam(&Script); }
    ~TScopedScriptedDialogs() { SetDialogSeam(nullptr); }
    TScriptedDialogs Script;
};
