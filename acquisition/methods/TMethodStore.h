#pragma once
// The method in force and the method files of the methods folder: loading, saving, printing and the list of
// method files. The main window owns one and wires its Method menu and its inspector to it.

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
    // they changed. PrintDialog sets up the printer and returns false on cancel; by default the platform's dialog.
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
    // Method > Open: the open dialog, then LoadMethod. Errors are shown, not thrown.
    void OpenMethod();
    // Method > Save (SaveAs false) and Save As ... (true). InstrumentType is the detector link's type name.
    // Returns true when the file was written; errors are shown, not thrown.
    bool SaveMethod(bool SaveAs, const QString& InstrumentType);
    // Method > Print: the method sheet of Items, with the path of the method file in the footer.
    void PrintMethod();
    void BuildMthsFileList();

private:
    void ItemsChanged();
};

// The current date-time as method files store it: "mm/dd/yyyy hh:nn:ss" with the user's date and time separators,
// always 19 characters (the run file's date columns take 20).
QString MethodDateTimeText();
