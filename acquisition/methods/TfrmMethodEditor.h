#pragma once
// Method > Editor: the modal dialog over TMethodEditor, with the methods folder's file list, an inspector of
// the fourteen method rows and the Clear, Save, Save As, Print and Exit buttons.

#include "TMethodEditor.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QTimer;
class QToolButton;
class TInspectorBar;
class TMethodStore;

class TfrmMethodEditor : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMethodEditor(QWidget* parent = nullptr);
    ~TfrmMethodEditor() override;

    TMethodEditor Editor;
    QString& inst = Editor.inst;

    // Shows the files of Folder; selects FileName when it is there.
    void SetFolder(const QString& Folder, const QString& FileName = QString());

    QLabel* lblFiles = nullptr;
    QListWidget* FileListBox1 = nullptr;
    TInspectorBar* InspectorBar1 = nullptr;
    QToolButton* btnClear = nullptr;
    QToolButton* btnSave = nullptr;
    QToolButton* btnSaveAs = nullptr;
    QToolButton* btnPrint = nullptr;
    QToolButton* btnExit = nullptr;
    QTimer* Timer1 = nullptr;

    // When set, sets up the printer and returns false on cancel; unset, the platform's print dialog opens
    // without a nested loop.
    std::function<bool(class QPrinter& Printer)> PrintDialog;

public slots:
    void FileListBox1Click();
    void btnClearClick();
    void btnSaveClick(bool SaveAs);
    void btnPrintClick();
    void btnExitClick() { close(); }
    void Timer1Timer();

private:
    void RereadFiles(const QString& Select);
};

// Method > Editor over the method in force's folder and file; InstrumentType names the detector link's kind.
void menuMthEditorClick(QWidget* Parent, const TMethodStore& Store, const QString& InstrumentType);
