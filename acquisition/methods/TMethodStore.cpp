#include "TMethodStore.h"

#include "MyUtils.h"
#include "TDialogs.h"
#include "TPrintToFile.h"
#include "TXMLConfig.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>

namespace {

using MethodFile::MethodFilter;
using MethodFile::SecDate;
using MethodFile::SecProperties;

[[noreturn]] void OutOfBounds(const QString& Key, const QString& Value, double Min, double Max) {
    throw EXMLConvertError(QStringLiteral("%1 '%2' is outside %3..%4")
                               .arg(Key, Value, QString::number(Min), QString::number(Max))
                               .toStdString());
}

// Load and run times go into SMALLINT columns of the run file: a value past them would refuse every run.
uint32_t ReadCount(const TXMLConfig& Config, const QString& Key, uint32_t Default, int Min, int Max) {
    const int32_t value = Config.ReadInteger(SecProperties, Key, static_cast<int32_t>(Default));
    if (value < Min || value > Max)
        OutOfBounds(Key, QString::number(value), Min, Max);
    return static_cast<uint32_t>(value);
}

float ReadCurrent(const TXMLConfig& Config, const QString& Key, double Default, double Max) {
    const double value = Config.ReadFloat(SecProperties, Key, Default);
    if (!(value >= 0.0 && value <= Max))
        OutOfBounds(Key, QString::number(value), 0.0, Max);
    return static_cast<float>(value);
}

// Switches the inspector off for the life of the guard, whatever way the load ends.
class TInspectorOff {
public:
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

} // namespace

QString MethodDateTimeText() {
    return FormatDateTimeText(QStringLiteral("Now"));
}

TMethodStore::TMethodStore() : Items(MethodItemsOf(MthProperties, ModeRangeName(MthProperties.mpMode))) {}

QString TMethodStore::MethodsFolder() {
    return DataFolder + QStringLiteral("Methods");
}

void TMethodStore::MakeMethodsFolder() {
    // A file dialog given a folder that does not exist opens in the folder above it, with the missing folder's
    // name as the file name: a Return there would save "Methods.xml" beside the program.
    QDir().mkpath(MethodsFolder());
}

TFileDialogRequest MethodsFolderRequest(bool Save, const QString& Filter, const QString& DefaultExt) {
    TMethodStore::MakeMethodsFolder();
    TFileDialogRequest request;
    request.Save = Save;
    request.OverwritePrompt = Save;
    request.InitialDir = TMethodStore::MethodsFolder();
    request.Filter = Filter;
    request.DefaultExt = DefaultExt;
    return request;
}

void TMethodStore::ItemsChanged() {
    if (OnItemsChanged)
        OnItemsChanged();
}

void TMethodStore::ReadMethodFile(const QString& Path, TMethodProperties& Method, QString& ModeText) {
    const QFileInfo info(Path);
    if (info.exists() && info.size() > MaxMethodFileSize)
        throw EXMLConfigError(QStringLiteral("%1 is not a method file: it is larger than 1 MB.")
                                  .arg(QDir::toNativeSeparators(Path))
                                  .toStdString());
    TXMLConfig config(Path);

    TMethodProperties method = Method;
    method.mpDateCreated = config.ReadString(SecDate, QStringLiteral("Created"), QString());
    method.mpDateModified = config.ReadString(SecDate, QStringLiteral("Modified"), QString());
    method.mpGain = config.ReadInteger(SecProperties, QStringLiteral("Gain"), 1);
    const QString mode = config.ReadString(SecProperties, QStringLiteral("Mode"), QStringLiteral("Ratio"));
    // A mode name the detector does not know keeps the mode in force, so the link never sends an undefined code.
    if (const std::optional<TModeRange> range = ModeRangeFromName(mode))
        method.mpMode = *range;
    method.mpPump1Speed = config.ReadInteger(SecProperties, QStringLiteral("Pump1_Speed"), 50);
    method.mpPump2Speed = config.ReadInteger(SecProperties, QStringLiteral("Pump2_Speed"), 50);
    method.mpPrimary = ReadCurrent(config, QStringLiteral("Primary"), 27.5, MethodBounds::MaxPrimary);
    method.mpBoost = ReadCurrent(config, QStringLiteral("Boost"), 35, MethodBounds::MaxBoost);
    method.mpFilterFactor = config.ReadInteger(SecProperties, QStringLiteral("Filter_Factor"), 16);
    method.mpInjectPort = config.ReadChar(SecProperties, QStringLiteral("Inject_Port"), u'B');
    method.mpInjectTwice = config.ReadBoolean(SecProperties, QStringLiteral("Inject_Twice"), false);
    method.mpLoadTime = ReadCount(config, QStringLiteral("Load_Time"), 60, 0, MethodBounds::MaxLoadTime);
    // A file may hold a run time of 0 (the recording ends at its first value): it fits the column, and the
    // editors' lower bound is theirs.
    method.mpRunTime = ReadCount(config, QStringLiteral("Run_Time"), 5, 0, MethodBounds::MaxRunTime);
    Method = method;
    ModeText = mode;
}

void TMethodStore::LoadMethod(const QString& Path) {
    TInspectorOff inspectorOff(OnInspectorEnabled);
    TMethodProperties method = MthProperties;
    QString mode;
    ReadMethodFile(Path, method, mode);
    method.mpFileName = Path;

    MthProperties = method;
    sMode = mode;
    runTime = MthProperties.mpRunTime / 1440.0;
    Items = MethodItemsOf(MthProperties, sMode);
    ItemsChanged();
}

void TMethodStore::OpenMethod() {
    TFileDialogRequest request = MethodsFolderRequest(false, MethodFilter, QString());
    OpenPromptForFile(request, FLife.Guard([this](const QString& Path) {
        if (Path.isEmpty())
            return;
        try {
            LoadMethod(Path);
        } catch (const std::exception& e) {
            OpenErrorBox(QString::fromUtf8(e.what()));
        }
    }));
}

void TMethodStore::SaveMethod(bool SaveAs, const QString& InstrumentType, std::function<void(bool Saved)> Then) {
    if (!SaveAs && !MthProperties.mpFileName.isEmpty()) {
        const bool saved = WriteMethodFile(MthProperties.mpFileName, InstrumentType);
        if (Then)
            Then(saved);
        return;
    }
    OpenPromptForFile(MethodsFolderRequest(true, MethodFilter, QStringLiteral("xml")),
                      FLife.Guard([this, InstrumentType, Then = std::move(Then)](const QString& Path) {
                          bool saved = false;
                          if (!Path.isEmpty()) {
                              saved = WriteMethodFile(Path, InstrumentType);
                              BuildMthsFileList();
                          }
                          if (Then)
                              Then(saved);
                      }));
}

bool TMethodStore::WriteMethodFile(const QString& Path, const QString& InstrumentType) {
    // The method in force when the file is written: the dialog may have been open while a sequence loaded another.
    const TMethodProperties previous = MthProperties;
    MthProperties.mpFileName = Path;
    try {
        TXMLConfig config(MthProperties.mpFileName);
        if (!config.FExists) {
            MthProperties.mpDateCreated = MethodDateTimeText();
            config.WriteString(SecDate, QStringLiteral("Created"), MthProperties.mpDateCreated);
        }
        MthProperties.mpDateModified = MethodDateTimeText();
        config.WriteString(QStringLiteral("Instrument"), QStringLiteral("Type"), InstrumentType);
        config.WriteString(SecDate, QStringLiteral("Modified"), MthProperties.mpDateModified);
        config.WriteInteger(SecProperties, QStringLiteral("Gain"), MthProperties.mpGain);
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

        config.Save();
        // The method in force is now the file's: its runs record the mode the file holds, also when the method
        // was never opened nor its mode chosen.
        sMode = Items.Mode;
        Items.FileName = QFileInfo(MthProperties.mpFileName).fileName();
        Items.DateCreated = MthProperties.mpDateCreated;
        Items.DateModified = MthProperties.mpDateModified;
        ItemsChanged();
        return true;
    } catch (const std::exception& e) {
        // Nothing was saved: the method stays the one it was, under its old name.
        MthProperties = previous;
        OpenErrorBox(QString::fromUtf8(e.what()));
    }
    return false;
}

void TMethodStore::PrintMethod() {
    auto print = FLife.Guard([this](QPrinter& Printer) {
        try {
            PrintChecked(Printer, [this](QPagedPaintDevice& Device) {
                PrintMethodSheet(Device, Items, MthProperties.mpFileName);
            });
        } catch (const std::exception& e) {
            OpenErrorBox(QString::fromUtf8(e.what()));
        }
    });
    if (!PrintDialog)
        return OpenPrintDialog(nullptr, print);
    QPrinter printer(QPrinter::HighResolution);
    if (PrintDialog(printer))
        print(printer);
}

void TMethodStore::BuildMthsFileList() {
    MthsFileList.clear();
    MthsFileList = ListFolderNames(MethodsFolder(), QStringLiteral("*.xml"), QDir::Files | QDir::Hidden | QDir::System);
}
