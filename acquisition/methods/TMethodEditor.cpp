/*
 * Edits one method as a list of inspector rows. Selecting a file fills the rows from it, Clear
 * empties them, SetEditText rewrites a typed number in the row's form and EditComboChange takes a
 * list choice. Saving converts every row with Convert and writes the result to an XML method file.
 * Convert throws EConvertError on the first bad row; SaveTo catches it and shows an error box, so
 * nothing is written. A save goes straight to the known file, or asks for a path first on Save As
 * or when the method has no name. SelectedFile is the path last read or written.
 */
#include "TMethodEditor.h"

#include "MyUtils.h"
#include "TDialogs.h"
#include "TExceptions.h"
#include "TMethodSheet.h"
#include "TMethodStore.h"
#include "TXMLConfig.h"

#include <QDir>
#include <QFileInfo>

namespace {

using MethodFile::MethodFilter;
using MethodFile::SecDate;
using MethodFile::SecProperties;

// The rows converted, ready to be written.
struct TMethodValues {
    int Gain;
    QString Mode;
    int Pump1Speed;
    int Pump2Speed;
    double Primary;
    double Boost;
    int FilterFactor;
    QString InjectPort;
    bool InjectTwice;
    int LoadTime;
    int RunTime;
};

// The row text is converted first and then checked against inclusive bounds, so a LoadTime of
// exactly 0 or exactly MaxLoadTime passes. The message names the row's caption and the converted
// number.
int IntegerIn(const QString& Text, int Min, int Max, const QString& Caption) {
    const int value = InspectorText::ToInteger(Text);
    if (value < Min || value > Max)
        throw EConvertError(QStringLiteral("%1: %2 is outside %3..%4").arg(Caption).arg(value).arg(Min).arg(Max));
    return value;
}

// The lower bound is always 0. Unlike IntegerIn, the message quotes the row's text as typed rather
// than the converted number.
double FloatIn(const QString& Text, double Max, const QString& Caption) {
    const double value = InspectorText::ToFloat(Text);
    if (value < 0.0 || value > Max)
        throw EConvertError(QStringLiteral("%1: %2 is outside 0..%3").arg(Caption, Text).arg(Max));
    return value;
}

// Rows are converted in this order, and the first bad row throws, which ends the conversion. Gain,
// Mode and InjectPort get no range check here.
TMethodValues Convert(const QList<TInspectorItem>& Items) {
    using namespace MethodBounds;
    auto text = [&](int Row) { return Items[Row].Text; };
    auto caption = [&](int Row) { return Items[Row].Caption; };
    TMethodValues v;
    v.Gain = InspectorText::ToInteger(text(irGain));
    v.Mode = text(irMode);
    v.Pump1Speed = IntegerIn(text(irPump1Speed), MinPumpSpeed, MaxPumpSpeed, caption(irPump1Speed));
    v.Pump2Speed = IntegerIn(text(irPump2Speed), MinPumpSpeed, MaxPumpSpeed, caption(irPump2Speed));
    v.Primary = FloatIn(text(irPrimary), MaxPrimary, caption(irPrimary));
    v.Boost = FloatIn(text(irBoost), MaxBoost, caption(irBoost));
    v.FilterFactor = IntegerIn(text(irFilterFactor), MinFilterFactor, MaxFilterFactor, caption(irFilterFactor));
    v.InjectPort = text(irInjectPort);
    // Inject Twice must be exactly "Yes" or "No", case included; any other text, an empty row
    // among them, throws.
    if (text(irInjectTwice) != QLatin1String("Yes") && text(irInjectTwice) != QLatin1String("No"))
        throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text(irInjectTwice)));
    v.InjectTwice = text(irInjectTwice) == QLatin1String("Yes");
    v.LoadTime = IntegerIn(text(irLoadTime), 0, MaxLoadTime, caption(irLoadTime));
    v.RunTime = IntegerIn(text(irRunTime), MinRunTime, MaxRunTime, caption(irRunTime));
    return v;
}

} // namespace

TMethodEditor::TMethodEditor() : Items(InspectorItems(MethodRowCount)), Folder(TMethodStore::MethodsFolder()) {}

void TMethodEditor::FileListBox1Click() {
    TMethodProperties method;
    QString mode;
    // If the file cannot be read, the error is shown and the rows keep what they held before.
    try {
        TMethodStore::ReadMethodFile(SelectedFile, method, mode);
    } catch (const std::exception& e) {
        OpenErrorBox(QString::fromUtf8(e.what()));
        return;
    }
    ShowMethodRows(Items, method, MethodItemsOf(method, mode));
    // The row shows only the file name; the full path stays in SelectedFile for the next save.
    Items[irFileName].Text = SelectedFile.isEmpty() ? QString() : QFileInfo(SelectedFile).fileName();
    Items[irDateCreated].Text = method.mpDateCreated;
    Items[irDateModified].Text = method.mpDateModified;
}

void TMethodEditor::btnClearClick() {
    // This clears the rows from irGain through irDateCreated in index order; rows outside that
    // span keep their text. With SelectedFile cleared, a later plain save goes to Folder plus the
    // file-name row's text, or asks for a path if that row is empty.
    for (int i = irGain; i <= irDateCreated; ++i)
        Items[i].Text.clear();
    SelectedFile.clear();
}

void TMethodEditor::btnSaveClick(bool SaveAsSender, std::function<void(TSaveOutcome)> Then) {
    // For example, a plain Save with the file-name row "a.xml" and no SelectedFile writes
    // Folder/a.xml; the same Save with that row empty asks for a path as Save As does.
    saveAs = SaveAsSender || Items[irFileName].Text.isEmpty();
    if (!saveAs) {
        const TSaveOutcome outcome =
            SaveTo(SelectedFile.isEmpty() ? Folder + QLatin1Char('/') + Items[irFileName].Text : SelectedFile);
        if (Then)
            Then(outcome);
        return;
    }
    // The folder is made first so that the dialog can open in it on a fresh install.
    QDir().mkpath(Folder);
    TFileDialogRequest request;
    request.Save = true;
    request.InitialDir = Folder;
    request.Filter = MethodFilter;
    request.DefaultExt = QStringLiteral("xml");
    request.OverwritePrompt = true;
    OpenPromptForFile(request, FLife.Guard([this, Then = std::move(Then)](const QString& Path) {
        // An empty path from the dialog means the user cancelled, which is reported as soCancelled
        // without writing.
        const TSaveOutcome outcome = Path.isEmpty() ? soCancelled : SaveTo(Path);
        if (Then)
            Then(outcome);
    }));
}

TMethodEditor::TSaveOutcome TMethodEditor::SaveTo(const QString& path) {
    // Only the file name counts towards the limit, not the folder part of the path.
    if (QFileInfo(path).fileName().size() > MaxFileNameLength) {
        OpenMessageDlg(QStringLiteral("File name is too long.\n\rMaximum file name length is 20"), mtError, mbOK,
                       mbNone, {});
        return soNameTooLong;
    }

    try {
        // Rows are converted before the file is opened, so a bad row leaves any existing file
        // untouched.
        const TMethodValues v = Convert(Items);
        TXMLConfig config(path);
        const QString now = FormatDateTimeText(QStringLiteral("Now"));
        // FExists tells whether the file was there when opened. Only a new file gets a Created
        // date; an existing file keeps its own.
        if (!config.FExists) {
            config.WriteString(SecDate, QStringLiteral("Created"), now);
        }
        config.WriteString(QStringLiteral("Instrument"), QStringLiteral("Type"), inst);
        config.WriteString(SecDate, QStringLiteral("Modified"), now);
        config.WriteInteger(SecProperties, QStringLiteral("Gain"), v.Gain);
        config.WriteString(SecProperties, QStringLiteral("Mode"), v.Mode);
        config.WriteInteger(SecProperties, QStringLiteral("Pump1_Speed"), v.Pump1Speed);
        config.WriteInteger(SecProperties, QStringLiteral("Pump2_Speed"), v.Pump2Speed);
        config.WriteFloatF(SecProperties, QStringLiteral("Primary"), v.Primary, 'G', 3, 1);
        config.WriteFloatF(SecProperties, QStringLiteral("Boost"), v.Boost, 'G', 3, 1);
        config.WriteInteger(SecProperties, QStringLiteral("Filter_Factor"), v.FilterFactor);
        config.WriteString(SecProperties, QStringLiteral("Inject_Port"), v.InjectPort);
        config.WriteInteger(SecProperties, QStringLiteral("Inject_Twice"), v.InjectTwice ? 1 : 0);
        config.WriteInteger(SecProperties, QStringLiteral("Load_Time"), v.LoadTime);
        config.WriteInteger(SecProperties, QStringLiteral("Run_Time"), v.RunTime);
        config.Save();
        // Only a new file updates the name and Created rows; an existing file keeps the name and
        // created date already shown.
        if (!config.FExists) {
            Items[irFileName].Text = QFileInfo(path).fileName();
            Items[irDateCreated].Text = now;
        }
        Items[irDateModified].Text = now;
        SelectedFile = path;
    } catch (const std::exception& e) {
        OpenErrorBox(QString::fromUtf8(e.what()));
        return soFailed;
    }
    return soSaved;
}

// Returns true only for the number rows listed here, after storing the rewritten Text in the row.
// Other rows return false and leave Text as it was. If the rewrite throws, an error box shows and
// the row keeps its old text. IntegerValue comes from Text.toInt(), which gives 0 for a decimal
// text such as "1.5".
bool TMethodEditor::SetEditText(int Item, QString& Text) {
    try {
        switch (Item) {
        case irPump1Speed:
        case irPump2Speed:
            Text = InspectorText::PumpSpeed(Text);
            break;
        case irFilterFactor:
            Text = InspectorText::FilterFactor(Text);
            break;
        case irPrimary:
            Text = InspectorText::Primary(Text);
            break;
        case irBoost:
            Text = InspectorText::Boost(Text);
            break;
        case irLoadTime:
            Text = InspectorText::LoadTime(Text);
            break;
        case irRunTime:
            Text = InspectorText::RunTime(Text);
            break;
        default:
            return false;
        }
    } catch (const std::exception& e) {
        OpenErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
    Items[Item].Text = Text;
    Items[Item].IntegerValue = Text.toInt();
    return true;
}

void TMethodEditor::EditComboChange(int Item, int Index) {
    // An item or index out of range, such as the -1 some list widgets report for no choice, is
    // ignored.
    if (Item >= 0 && Item < Items.size() && Index >= 0 && Index < Items[Item].Values.size())
        Items[Item].Text = Items[Item].Values[Index];
}
