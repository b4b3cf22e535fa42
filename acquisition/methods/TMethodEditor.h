#pragma once
// Method > Editor: a method file's rows edited apart from the method in force, with Clear, Save and Save As.
// The form wires its file list, inspector, buttons and timer to this class.

#include "TDialogs.h"
#include "TMethodInspector.h"

#include <QString>
#include <functional>

class TMethodEditor {
public:
    TMethodEditor();

    QList<TInspectorItem> Items; // rows Gain to Date Modified
    QString inst;                // the detector link's instrument type name
    QString Folder;              // the folder the file list shows
    QString SelectedFile;        // full path of the file selected in the list; empty for none

    // Fills the rows from SelectedFile (a missing or empty one gives the defaults). A file that cannot be read
    // shows its error and leaves the rows as they were.
    void FileListBox1Click();
    // Empties rows Gain to Date Created and selects no file.
    void btnClearClick();

    enum TSaveOutcome {
        soSaved,
        soCancelled,   // the save dialog was cancelled
        soNameTooLong, // the message was shown; Save As asks again after the timer
        soFailed,      // a row that does not convert or a file that cannot be written: the message was shown
    };
    // Save (SaveAsSender false) or Save As. Every row is converted and checked before the file is touched, so a
    // row that does not convert writes nothing. The save dialog and the boxes open without a nested loop; Then,
    // when given, gets the outcome once it is known (not at all when the editor is gone meanwhile).
    void btnSaveClick(bool SaveAsSender, std::function<void(TSaveOutcome)> Then = {});
    // After a too-long name: whether the timer runs the command again (only Save As asks for another name).
    bool RetryAfterNameTooLong() const { return saveAs; }
    bool LastSaveWasSaveAs() const { return saveAs; }

    // The corrections of the custom editors (they change only the rows). False when the text does not convert.
    bool SetEditText(int Item, QString& Text);
    void EditComboChange(int Item, int Index);

    static constexpr int MaxFileNameLength = 24; // 20 characters and ".xml"

private:
    TSaveOutcome SaveTo(const QString& Path);

    bool saveAs = false;
    TLifeline FLife;
};
