#pragma once
// The method inspector's rows and their handlers: one row per method property and pump value, each with its kind
// of editor, its limits and its coupling to the method in force. The main window's inspector shows all nineteen
// rows; the method editor's shows the first fourteen and couples them to nothing but a file.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class TMethodStore;
struct TMethodItems;
struct TMethodProperties;

// The editor a row offers.
enum TInspectorEditor {
    ieList,     // a choice of Values
    ieSpin1,    // pump speeds, integer spin
    ieSpin2,    // filter factor, integer spin
    ieEdit1,    // lamp currents, one decimal
    ieEdit2,    // flow rate, two decimals
    ieEdit3,    // pressure limits, integer
    ieInteger,  // load and run time
    ieReadOnly, // text only
    ieButton,   // the Pump item
};

enum TInspectorRow {
    irGain,
    irMode,
    irPump1Speed,
    irPump2Speed,
    irPrimary,
    irBoost,
    irFilterFactor,
    irInjectPort,
    irInjectTwice,
    irLoadTime,
    irRunTime,
    irFileName,
    irDateCreated,
    irDateModified,
    irPump,
    irFlowrate,
    irUPlimit,
    irLPlimit,
    irPumpPressure,
    irCount
};
constexpr int MethodRowCount = irPump; // the rows of a method file

struct TInspectorItem {
    QString Caption;
    TInspectorEditor Editor;
    QStringList Values; // list rows
    QString Text;       // what the row shows
    int IntegerValue = 0;
    // Number rows: the range their editor takes and the decimals it shows (0 for whole numbers).
    double Min = 0;
    double Max = 0;
    int Decimals = 0;
    bool Visible = true;
    bool ReadOnly = false;

    // Integer rows keep their number and text together.
    void SetInteger(int Value) {
        IntegerValue = Value;
        Text = QString::number(Value);
    }
};

// The rows in their order, the first Count of them, with the start-up texts.
QList<TInspectorItem> InspectorItems(int Count = irCount);
// Sets rows Gain to Run Time from a method: integer rows from Method, so that their numbers go with them, the
// others from Texts. The file and date rows are the caller's, whose sources differ.
void ShowMethodRows(QList<TInspectorItem>& Items, const TMethodProperties& Method, const TMethodItems& Texts);

// The corrections the custom editors make to a typed text. Each returns the corrected text, or throws
// EConvertError (with the platform's message) when the text does not convert.
namespace InspectorText {
QString PumpSpeed(const QString& Text);    // 1..100
QString FilterFactor(const QString& Text); // 1..64
QString Primary(const QString& Text);      // 0..40 mA
QString Boost(const QString& Text);        // 0..60 mA
QString Flowrate(const QString& Text);     // 0.01..9.99 mL/min
QString LoadTime(const QString& Text);     // 0..32767 s
QString RunTime(const QString& Text);      // 1..32767 min
// UP: at most 2500, at least LP + 100. LP: at most UP - 100, at least 0.
QString UPlimit(const QString& Text, int LPlimit);
QString LPlimit(const QString& Text, int UPlimit);
// A decimal as the user types it; EConvertError when it is not one.
double ToFloat(const QString& Text);
int ToInteger(const QString& Text);
} // namespace InspectorText

// The main window's inspector over the method in force.
class TMethodInspector {
public:
    explicit TMethodInspector(TMethodStore& Store);

    QList<TInspectorItem> Items;

    // Told when rows changed and must be shown anew (all of them when Item is -1).
    std::function<void(int Item)> OnItemChanged;
    // The filter factor was edited: the live chart's moving average takes this period and is recomputed.
    std::function<void(int Period)> OnFilterFactorChanged;
    // The Pump item's button.
    std::function<void()> OnPumpButton;

    // The handlers of the inspector. A text that does not convert shows the conversion error, and the row and the
    // method keep their values; the editor handlers then return false.
    void InspectorBar1EditComboChange(int Item, int Index);
    bool InspectorBar1EditUpdate(int Item, const QString& Text);
    bool AdvSpinEditInspectorEditLink1SetEditText(int Item, QString& Text);
    bool AdvSpinEditInspectorEditLink2SetEditText(int Item, QString& Text);
    bool AEInspectorEditLink1SetEditText(int Item, QString& Text);
    bool AEInspectorEditLink2SetEditText(int Item, QString& Text);
    bool AEInspectorEditLink3SetEditText(int Item, QString& Text);
    void InspectorBar1ButtonClick();
    // Any editor's text, to the handler of its row's editor.
    bool SetEditText(int Item, QString& Text);

    // Rows Gain to Date Modified from the store's method (after a load or a save).
    void ShowMethod();
    // Rows 15 to 17 from the settings' pump values; row 18 emptied.
    void ShowPumpValues(float Flowrate, int UPlimit, int LPlimit);
    void ShowPumpItem(const QString& Text);
    void ShowPressure(const QString& Text);
    // The run time a temperature programme sets (row 10 and mpRunTime; runTime stays).
    void ShowRunTime(int Minutes);

    // Which rows show: the temperature controller hides the injection rows and fixes the run time; pump rows show
    // only with a pump; lamp rows only for a detector that has them.
    void SetThermogramInUse(bool InUse);
    void SetPumpInUse(bool InUse);
    void SetLampRowsVisible(bool Visible);

private:
    void Changed(int Item);
    // Keeps the store's texts (saved and printed) equal to the rows.
    void SyncStoreItems();
    bool Guarded(const std::function<void()>& Step);

    TMethodStore& FStore;
};
