/*
 * Keeps the current analysis method and moves it between method XML files, the display and the
 * printer. LoadMethod reads a file into a copy of MthProperties and commits it only after every
 * read has succeeded: the mode text goes to sMode, the run time to runTime as a fraction of a day,
 * and the display Items are rebuilt. OpenMethod and SaveMethod wrap loading and saving in file
 * dialogs and error boxes. Whoever shows Items learns of each change through OnItemsChanged.
 */
#include "TMethodStore.h"

#include "MyUtils.h"
#include "TDialogs.h"
#include "TXMLConfig.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

namespace {

const QString SecProperties = QStringLiteral("Method_Properties");
const QString SecDate = QStringLiteral("Date");
const QString MethodFilter = QStringLiteral("Quelbo+ Methods (*.xml)|*.xml");

// Load and run times are unsigned: a negative text is refused like any other that is not a count.
uint32_t ReadCount(const TXMLConfig& Config, const QString& Key, uint32_t Default) {
    // The default goes through int32_t, so it must fit there. A stored value below zero throws
    // EXMLConvertError: "-5" gives "'-5' is not a valid integer value".
    const int32_t value = Config.ReadInteger(SecProperties, Key, static_cast<int32_t>(Default));
    if (value < 0)
        throw EXMLConvertError(QStringLiteral("'%1' is not a valid integer value").arg(value).toStdString());
    return static_cast<uint32_t>(value);
}

// Switches the inspector off for the life of the guard, whatever way the load ends.
class TInspectorOff {
public:
    // Holds a reference, not a copy, so the hook object must outlive the guard; an empty hook is
    // never called.
    explicit TInspectorOff(const std::function<void(bool)>& Hook) : FHook(Hook) {
        if (FHook)
            FHook(false);
    }
    ~TInspectorOff() {
        if (FHook)
            FHook(true);
    }

private:
    const std::function<void(bool)>& FHook;
};

// The default PrintDialog: it returns true only when the user accepts the dialog, which also sets
// up Printer.
bool ShowPrintDialog(QPrinter& Printer) {
    QPrintDialog dialog(&Printer);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

// Local date and time, month first, with a four-digit year and a 24-hour clock; this is the form
// the Created and Modified entries hold.
QString MethodDateTimeText() {
    return QDateTime::currentDateTime().toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
}

// Items starts from the default method and the name of its mode. PrintDialog can be replaced, and
// PrintMethod prints nothing while it is empty.
TMethodStore::TMethodStore() : Items(MethodItemsOf(MthProperties, ModeRangeName(MthProperties.mpMode))) {
    PrintDialog = ShowPrintDialog;
}

QString TMethodStore::MethodsFolder() {
    return DataFolder + QStringLiteral("Methods");
}

void TMethodStore::ItemsChanged() {
    if (OnItemsChanged)
        OnItemsChanged();
}

void TMethodStore::LoadMethod(const QString& Path) {
    // The guard switches the inspector off before the file is opened and back on when the method
    // returns or throws.
    TInspectorOff inspectorOff(OnInspectorEnabled);
    TXMLConfig config(Path);

    // All reads go into a copy, so if any read throws, MthProperties, sMode, runTime and Items
    // keep their old values. Keys missing from the file take the defaults given here, and fields
    // not read here keep their current values.
    TMethodProperties method = MthProperties;
    method.mpFileName = Path;
    method.mpDateCreated = config.ReadString(SecDate, QStringLiteral("Created"), QString());
    method.mpDateModified = config.ReadString(SecDate, QStringLiteral("Modified"), QString());
    method.mpGain = config.ReadInteger(SecProperties, QStringLiteral("Gain"), 1);
    const QString mode = config.ReadString(SecProperties, QStringLiteral("Mode"), QStringLiteral("Ratio"));
    // A mode name the detector does not know keeps the mode in force, so the link never sends an undefined code.
    if (const std::optional<TModeRange> range = ModeRangeFromName(mode))
        method.mpMode = *range;
    method.mpPump1Speed = config.ReadInteger(SecProperties, QStringLiteral("Pump1_Speed"), 50);
    method.mpPump2Speed = config.ReadInteger(SecProperties, QStringLiteral("Pump2_Speed"), 50);
    method.mpPrimary = static_cast<float>(config.ReadFloat(SecProperties, QStringLiteral("Primary"), 27.5));
    method.mpBoost = static_cast<float>(config.ReadFloat(SecProperties, QStringLiteral("Boost"), 35));
    method.mpFilterFactor = config.ReadInteger(SecProperties, QStringLiteral("Filter_Factor"), 16);
    method.mpInjectPort = config.ReadChar(SecProperties, QStringLiteral("Inject_Port"), u'B');
    method.mpInjectTwice = config.ReadBoolean(SecProperties, QStringLiteral("Inject_Twice"), false);
    method.mpLoadTime = ReadCount(config, QStringLiteral("Load_Time"), 60);
    method.mpRunTime = ReadCount(config, QStringLiteral("Run_Time"), 5);

    MthProperties = method;
    // sMode keeps the text as read, even a mode name the detector does not know. Items is built
    // from it, so a later save writes that text back.
    sMode = mode;
    // Run_Time counts minutes: 5 gives 5 / 1440, about 0.00347 of a day.
    runTime = MthProperties.mpRunTime / 1440.0;
    Items = MethodItemsOf(MthProperties, sMode);
    ItemsChanged();
}

void TMethodStore::OpenMethod() {
    TFileDialogRequest request;
    request.InitialDir = MethodsFolder();
    request.Filter = MethodFilter;
    // An empty path means the dialog was cancelled. Load errors are shown in a box and leave the
    // current method unchanged.
    const QString path = PromptForFile(request);
    if (path.isEmpty())
        return;
    try {
        LoadMethod(path);
    } catch (const std::exception& e) {
        ErrorBox(QString::fromUtf8(e.what()));
    }
}

bool TMethodStore::SaveMethod(bool SaveAs, const QString& InstrumentType) {
    // A method that has never been saved always gets the Save As dialog.
    const bool saveAs = SaveAs || MthProperties.mpFileName.isEmpty();
    if (saveAs) {
        TFileDialogRequest request;
        request.Save = true;
        request.InitialDir = MethodsFolder();
        request.Filter = MethodFilter;
        request.DefaultExt = QStringLiteral("xml");
        request.OverwritePrompt = true;
        const QString path = PromptForFile(request);
        if (path.isEmpty())
            return false;
        // The chosen path becomes the method's file from here on, and later plain saves write to
        // it.
        MthProperties.mpFileName = path;
    }

    bool saved = false;
    try {
        TXMLConfig config(MthProperties.mpFileName);
        // Only a new file gets a Created entry; an existing file keeps its own.
        if (!config.FExists) {
            MthProperties.mpDateCreated = MethodDateTimeText();
            config.WriteString(SecDate, QStringLiteral("Created"), MthProperties.mpDateCreated);
        }
        MthProperties.mpDateModified = MethodDateTimeText();
        config.WriteString(QStringLiteral("Instrument"), QStringLiteral("Type"), InstrumentType);
        config.WriteString(SecDate, QStringLiteral("Modified"), MthProperties.mpDateModified);
        config.WriteInteger(SecProperties, QStringLiteral("Gain"), MthProperties.mpGain);
        // The mode is written from Items.Mode, the text the display shows, not from mpMode.
        config.WriteString(SecProperties, QStringLiteral("Mode"), Items.Mode);
        config.WriteInteger(SecProperties, QStringLiteral("Pump1_Speed"), MthProperties.mpPump1Speed);
        config.WriteInteger(SecProperties, QStringLiteral("Pump2_Speed"), MthProperties.mpPump2Speed);
        config.WriteFloatF(SecProperties, QStringLiteral("Primary"), MthProperties.mpPrimary, 'G', 3, 1);
        config.WriteFloatF(SecProperties, QStringLiteral("Boost"), MthProperties.mpBoost, 'G', 3, 1);
        config.WriteInteger(SecProperties, QStringLiteral("Filter_Factor"), MthProperties.mpFilterFactor);
        config.WriteString(SecProperties, QStringLiteral("Inject_Port"), QString(MthProperties.mpInjectPort));
        config.WriteBoolean(SecProperties, QStringLiteral("Inject_Twice"), MthProperties.mpInjectTwice);
        config.WriteInteger(SecProperties, QStringLiteral("Load_Time"), static_cast<int32_t>(MthProperties.mpLoadTime));
        config.WriteInteger(SecProperties, QStringLiteral("Run_Time"), static_cast<int32_t>(MthProperties.mpRunTime));

        // Items shows the file name without its folder.
        Items.FileName = QFileInfo(MthProperties.mpFileName).fileName();
        Items.DateCreated = MthProperties.mpDateCreated;
        Items.DateModified = MthProperties.mpDateModified;
        ItemsChanged();
        config.Save();
        saved = true;
    } catch (const std::exception& e) {
        ErrorBox(QString::fromUtf8(e.what()));
    }
    // After a Save As, the method file list is read again whether or not the write succeeded.
    if (saveAs)
        BuildMthsFileList();
    return saved;
}

void TMethodStore::PrintMethod() {
    QPrinter printer(QPrinter::HighResolution);
    // With no print hook, or a cancelled dialog, nothing is printed.
    if (!PrintDialog || !PrintDialog(printer))
        return;
    try {
        PrintMethodSheet(printer, Items, MthProperties.mpFileName);
    } catch (const std::exception& e) {
        ErrorBox(QString::fromUtf8(e.what()));
    }
}

void TMethodStore::BuildMthsFileList() {
    MthsFileList.clear();
    // Hidden and system files matching *.xml are listed too.
    MthsFileList = ListFolderNames(MethodsFolder(), QStringLiteral("*.xml"), QDir::Files | QDir::Hidden | QDir::System);
}
