#pragma once
// Parts shared by the project dialogs: modal results, the name key filter, the name rule labels, the method list
// and the list of project folders.

#include "ProjectFolderUtils.h"

#include <QObject>
#include <QString>
#include <vector>

class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// Results a dialog closes with (values as the forms' modal results).
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6 };

// Swallows the nine characters that a file name cannot hold as they are typed, with the default beep; every
// other key passes.
class TNameKeyFilter : public QObject {
    Q_OBJECT
public:
    explicit TNameKeyFilter(QLineEdit* Edit);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;
};

// The hidden labels of the name rule, one above the other, and the check made on the accepting button.
class TNameRuleLabels {
public:
    // Adds the labels to Parent's layout-less area; the caller places them with Widgets().
    explicit TNameRuleLabels(QWidget* Parent);
    std::vector<QLabel*> Widgets() const { return {lblEmpty, lblAlreadyExists, lblInvalid}; }
    // True when Name may be used; otherwise the matching label is shown and the others hidden.
    bool Accept(const QString& ProjectsFolder, const QString& Name);

    QLabel* lblEmpty;
    QLabel* lblAlreadyExists;
    QLabel* lblInvalid;
};

// The edit of a new project name, with the name key filter.
QLineEdit* CreateNameEdit(QWidget* Parent, const QString& Name);

// The accepting button (Button3) beside "Cancel" (Button1), which closes Dialog with mrCancel; the caller
// connects the accepting button, whose check differs between the dialogs.
QHBoxLayout* CreateAcceptCancelButtons(QDialog* Dialog, const QString& AcceptText, QPushButton*& Button3,
                                       QPushButton*& Button1);

// The "Method:" drop-down list with item 0 selected.
QComboBox* CreateMethodList(QWidget* Parent, const QString& Name);

// A project list: an untitled number column, "Project Name", "Date modified"; whole-row selection; a header
// click sorts and the number column is numbered again from the top.
QTableWidget* CreateProjectList(QWidget* Parent, const QString& Name);
// Return on a chosen project of Grid takes it as OpenButton does (Return with no project chosen does nothing);
// Ctrl+Tab and Ctrl+Shift+Tab leave the list as Tab and Shift+Tab do.
void OpenOnReturn(QTableWidget* Grid, QPushButton* OpenButton);
void FillProjectList(QTableWidget* Grid, const std::vector<TProjectEntry>& Projects);
// The name in column 1 of the current row; empty when no project row is current.
QString CurrentProjectName(QTableWidget* Grid);
