#pragma once
// The method in force and the method files of the methods folder: loading, saving, printing and the list of
// method files. The main window owns one and wires its Method menu and its inspector to it.

#include "TDialogs.h"
#include "TMethodProperties.h"
#include "TMethodSheet.h"

#include <QString>
#include <QStringList>
#include <functional>

class QPrinter;

// The method file's sections and the filter of its file dialogs, shared by the store and the method editor.
namespace MethodFile {
inline const QString SecProperties = QStringLiteral("Method_Properties");
inline const QString SecDate = QStringLiteral("Date");
inline const QString MethodFilter = QStringLiteral("Quelbo+ Methods (*.xml)|*.xml");
} // namespace MethodFile

class TMethodStore {
public:
    TMethodStore();

    TMethodProperties MthProperties;
    QString sMode;                                     // mode text of the method in force; empty until set
    double runTime = MthProperties.mpRunTime / 1440.0; // mpRunTime in days
    QStringList MthsFileList;                          // "*.xml" names in the methods folder, without folder
    TMethodItems Items;                                // what the inspector's method rows show

    // Hooks of the main window: the inspector is switched off while a method loads, and shows Items anew when
    // they changed. PrintDialog, when set, sets up the printer and returns false on cancel; unset, the platform's
    // print dialog opens without a nested loop.
    std::function<void(bool Enabled)> OnInspectorEnabled;
    std::function<void()> OnItemsChanged;
    std::function<bool(QPrinter& Printer)> PrintDialog;

    static QString MethodsFolder();
    // Makes the methods folder when it is missing, for the file dialogs to open in.
    static void MakeMethodsFolder();
    // The largest method file read; a real one is well under a kilobyte.
    static constexpr qint64 MaxMethodFileSize = 1024 * 1024;

    // Reads a method file into Method (its values only, from the defaults of a file without them) and its mode
    // text. Throws EXMLConfigError for a file that is too large or not well-formed, EXMLConvertError for a value
    // that does not convert or lies outside its bounds; Method is then unchanged.
    static void ReadMethodFile(const QString& Path, TMethodProperties& Method, QString& ModeText);

    // Reads a method file. The method in force changes only when the whole file was read; a file that is not
    // well-formed or holds a value that does not convert throws and leaves the method in force as it was.
    // A missing file reads as an empty one: every value takes its default.
    void LoadMethod(const QString& Path);
    // The commands below open their dialogs and boxes without a nested loop: they stay usable while a run's
    // device steps go on, and return at once. Errors are shown, not thrown.
    // Method > Open: the open dialog, then LoadMethod.
    void OpenMethod();
    // Method > Save (SaveAs false) and Save As ... (true). InstrumentType is the detector link's type name.
    // Then, when given, learns whether the file was written (not at all when the store is gone meanwhile).
    void SaveMethod(bool SaveAs, const QString& InstrumentType, std::function<void(bool Saved)> Then = {});
    // Method > Print: the method sheet of Items, with the path of the method file in the footer.
    void PrintMethod();
    void BuildMthsFileList();

private:
    void ItemsChanged();
    bool WriteMethodFile(const QString& Path, const QString& InstrumentType);

    TLifeline FLife;
};

// A file dialog set up in the methods folder (made when missing) with no preset file name: the open and save
// dialogs of methods and of gradient tables.
TFileDialogRequest MethodsFolderRequest(bool Save, const QString& Filter, const QString& DefaultExt);

// The current date-time as method files store it: "mm/dd/yyyy hh:nn:ss" with the user's date and time separators,
// always 19 characters (the run file's date columns take 20).
QString MethodDateTimeText();
