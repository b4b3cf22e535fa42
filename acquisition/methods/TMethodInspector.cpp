/*
 * Builds the inspector's rows from a fixed table and converts, clamps and applies what the user
 * types into them. SetEditText sends a typed text to the handler of its row's editor kind, and
 * list rows go through InspectorBar1EditComboChange. Each editor handler runs inside Guarded. It
 * converts first and only then writes the corrected value into the store's method, the row and the
 * caller's text. It then copies the method rows' texts back to the store with SyncStoreItems and
 * reports the change through Changed. ShowMethod and ShowPumpValues go the other way, filling the
 * rows from the store or from the pump settings.
 */
#include "TMethodInspector.h"

#include "TDialogs.h"
#include "TExceptions.h"
#include "TMethodStore.h"
#include "TUserLocale.h"
#include "TXMLConfig.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

using namespace MethodBounds;

namespace {

// One row of the fixed table: its caption, editor kind, "|"-separated choices and start-up text,
// plus the limits and decimals that only number rows use.
struct TRowSpec {
    const char* Caption;
    TInspectorEditor Editor;
    const char* Values; // list rows, separated by "|"
    const char* Text;   // at start-up
    // Number rows: their editor's range and decimals.
    double Min = 0;
    double Max = 0;
    int Decimals = 0;
};

// Indexed by TInspectorRow, so the entries must stay in the enum's order. The UP row's range
// 100..2500 and the LP row's 0..2400 keep a gap of LimitGap whichever limit is edited.
const TRowSpec Rows[irCount] = {
    {"Gain", ieList, "1|10|100|1000", "10"},
    {"Mode", ieList, "Ratio|Reference|Emission", "Ratio"},
    {"Pump 1 Speed (%)", ieSpin1, "", "50", MinPumpSpeed, MaxPumpSpeed},
    {"Pump 2 Speed (%)", ieSpin1, "", "50", MinPumpSpeed, MaxPumpSpeed},
    {"Primary (mA) 0..40", ieEdit1, "", "27.5", 0, MaxPrimary, 1},
    {"Boost (mA) 0..60", ieEdit1, "", "35", 0, MaxBoost, 1},
    {"Filter Factor", ieSpin2, "", "16", MinFilterFactor, MaxFilterFactor},
    {"Injection Port", ieList, "A|B|C|D", "B"},
    {"Inject Twice", ieList, "No|Yes", "No"},
    {"Load Time (sec)", ieInteger, "", "60", 0, MaxLoadTime},
    {"Run Time (min)", ieInteger, "", "5", MinRunTime, MaxRunTime},
    {"Filename", ieReadOnly, "", ""},
    {"Date Created", ieReadOnly, "", ""},
    {"Date Modified", ieReadOnly, "", ""},
    {"Pump", ieButton, "", "Run"},
    {"Flowrate (mL/min) 0.01..9.99", ieEdit2, "", "", MinFlowrate, MaxFlowrate, 2},
    // Each limit keeps LimitGap from the other; the handlers hold them to that.
    {"UP Limit (psi)", ieEdit3, "", "", LimitGap, MaxUPlimit},
    {"LP Limit (psi)", ieEdit3, "", "", 0, MaxUPlimit - LimitGap},
    {"Pump Pressure (psi)", ieReadOnly, "", ""},
};

QString IntegerError(const QString& Text) {
    return QStringLiteral("'%1' is not a valid integer value").arg(Text);
}

// Clamp(150, 1, 100) gives 100 and Clamp(0, 1, 100) gives 1.
int Clamp(int Value, int Min, int Max) {
    return Value > Max ? Max : (Value < Min ? Min : Value);
}

// ToInteger throws before any clamping, so a text that is not a number never becomes a limit. For
// the pump speed, "150" gives "100" and " 7 " gives "7".
QString ClampedInteger(const QString& Text, int Min, int Max) {
    return QString::number(Clamp(InspectorText::ToInteger(Text), Min, Max));
}

// A decimal row keeps the decimals its editor takes and shows its number in general format with three significant
// digits, as the editor shows it and the method file keeps it: "1.50" is shown as "1.5", and the number taken is
// the one shown.
QString ClampedFloat(const QString& Text, double Min, double Max, int Decimals) {
    // For Primary (one decimal), "27.46" gives 274.6, which rounds to 275 and so to 27.5, shown as
    // "27.5". "45" gives 40. For the flow rate (two decimals), "0.004" rounds to 0 and is clamped
    // up to 0.01.
    const double scale = std::pow(10.0, Decimals);
    const double value = std::nearbyint(InspectorText::ToFloat(Text) * scale) / scale;
    return FloatToStrGeneral(std::clamp(value, Min, Max), 3, 1, UserLocale());
}

} // namespace

// Rows Filename to Date Modified are left as they are.
void ShowMethodRows(QList<TInspectorItem>& Items, const TMethodProperties& Method, const TMethodItems& Texts) {
    Items[irGain].SetInteger(Method.mpGain);
    Items[irMode].Text = Texts.Mode;
    Items[irPump1Speed].SetInteger(Method.mpPump1Speed);
    Items[irPump2Speed].SetInteger(Method.mpPump2Speed);
    Items[irPrimary].Text = Texts.Primary;
    Items[irBoost].Text = Texts.Boost;
    Items[irFilterFactor].SetInteger(Method.mpFilterFactor);
    Items[irInjectPort].Text = Texts.InjectPort;
    Items[irInjectTwice].Text = Texts.InjectTwice;
    Items[irLoadTime].SetInteger(static_cast<int>(Method.mpLoadTime));
    Items[irRunTime].SetInteger(static_cast<int>(Method.mpRunTime));
}

// A Count above irCount is capped, so the result never has more than nineteen rows.
QList<TInspectorItem> InspectorItems(int Count) {
    QList<TInspectorItem> items;
    for (int i = 0; i < Count && i < irCount; ++i) {
        TInspectorItem item;
        item.Caption = QString::fromLatin1(Rows[i].Caption);
        item.Editor = Rows[i].Editor;
        // Rows with no choices get an empty list rather than one empty choice, which splitting an
        // empty string would give.
        if (*Rows[i].Values)
            item.Values = QString::fromLatin1(Rows[i].Values).split(QLatin1Char('|'));
        item.Text = QString::fromLatin1(Rows[i].Text);
        // Non-integer start-up texts such as "Ratio" or "27.5" leave IntegerValue at 0.
        item.IntegerValue = item.Text.toInt();
        item.ReadOnly = item.Editor == ieReadOnly;
        item.Min = Rows[i].Min;
        item.Max = Rows[i].Max;
        item.Decimals = Rows[i].Decimals;
        items.append(item);
    }
    // The decimal start-up texts in the user's locale.
    if (items.size() > irPrimary)
        items[irPrimary].Text = UserLocale().toString(27.5);
    return items;
}

double InspectorText::ToFloat(const QString& Text) {
    bool ok = false;
    // Parses with the user's locale after trimming, so "27,5" is accepted where the comma is the
    // decimal separator. Infinity and NaN are rejected as well as text that does not convert.
    const double value = UserLocale().toDouble(Text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
    return value;
}

int InspectorText::ToInteger(const QString& Text) {
    bool ok = false;
    // Plain QString::toInt after trimming, so a sign is accepted but a group separator such as
    // "1,000" is not.
    const int value = Text.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(IntegerError(Text));
    return value;
}

QString InspectorText::PumpSpeed(const QString& Text) {
    return ClampedInteger(Text, MinPumpSpeed, MaxPumpSpeed);
}
QString InspectorText::FilterFactor(const QString& Text) {
    return ClampedInteger(Text, MinFilterFactor, MaxFilterFactor);
}
QString InspectorText::Primary(const QString& Text) {
    return ClampedFloat(Text, 0.0, MaxPrimary, Rows[irPrimary].Decimals);
}
QString InspectorText::Boost(const QString& Text) {
    return ClampedFloat(Text, 0.0, MaxBoost, Rows[irBoost].Decimals);
}
QString InspectorText::Flowrate(const QString& Text) {
    return ClampedFloat(Text, MinFlowrate, MaxFlowrate, Rows[irFlowrate].Decimals);
}
QString InspectorText::LoadTime(const QString& Text) {
    return ClampedInteger(Text, 0, MaxLoadTime);
}
QString InspectorText::RunTime(const QString& Text) {
    return ClampedInteger(Text, MinRunTime, MaxRunTime);
}
QString InspectorText::UPlimit(const QString& Text, int LPlimit) {
    // The upper bound is tested first. With LP 300, "350" gives 400 and "3000" gives 2500. When
    // the value is above 2500, 2500 is used even if LP + 100 would be higher, so this depends on
    // LP staying at most 2400.
    int value = ToInteger(Text);
    if (value > MaxUPlimit)
        value = MaxUPlimit;
    else if (value < LPlimit + LimitGap)
        value = LPlimit + LimitGap;
    return QString::number(value);
}
QString InspectorText::LPlimit(const QString& Text, int UPlimit) {
    // With UP 500, "450" gives 400 and "-5" gives 0.
    int value = ToInteger(Text);
    if (value > UPlimit - LimitGap)
        value = UPlimit - LimitGap;
    else if (value < 0)
        value = 0;
    return QString::number(value);
}

// Items is set up before the body runs, so ShowMethod overwrites the start-up texts of rows Gain
// to Date Modified with the store's method. The pump rows keep their start-up texts until
// ShowPumpValues is called.
TMethodInspector::TMethodInspector(TMethodStore& Store) : Items(InspectorItems()), FStore(Store) {
    ShowMethod();
}

void TMethodInspector::Changed(int Item) {
    // With no listener the change is simply not reported. Item -1 means every row.
    if (OnItemChanged)
        OnItemChanged(Item);
}

// Any std::exception thrown by Step is shown in an error box and turned into false. Step's
// handlers convert before they assign, so when it throws, neither the row nor the method has
// changed.
bool TMethodInspector::Guarded(const std::function<void()>& Step) {
    try {
        Step();
        return true;
    } catch (const std::exception& e) {
        ErrorBox(QString::fromUtf8(e.what()));
        return false;
    }
}

// Only rows Gain to Run Time are copied. The file name and date texts in the store are left as
// they are.
void TMethodInspector::SyncStoreItems() {
    TMethodItems& s = FStore.Items;
    s.Gain = Items[irGain].Text;
    s.Mode = Items[irMode].Text;
    s.Pump1Speed = Items[irPump1Speed].Text;
    s.Pump2Speed = Items[irPump2Speed].Text;
    s.Primary = Items[irPrimary].Text;
    s.Boost = Items[irBoost].Text;
    s.FilterFactor = Items[irFilterFactor].Text;
    s.InjectPort = Items[irInjectPort].Text;
    s.InjectTwice = Items[irInjectTwice].Text;
    s.LoadTime = Items[irLoadTime].Text;
    s.RunTime = Items[irRunTime].Text;
}

// The file and date rows come from the store's texts, which hold the file name without its folder.
void TMethodInspector::ShowMethod() {
    const TMethodItems& s = FStore.Items;
    ShowMethodRows(Items, FStore.MthProperties, s);
    Items[irFileName].Text = s.FileName;
    Items[irDateCreated].Text = s.DateCreated;
    Items[irDateModified].Text = s.DateModified;
    Changed(-1);
}

void TMethodInspector::ShowPumpValues(float Flowrate, int UPlimit, int LPlimit) {
    // Three significant digits in the user's locale, so 1.5 is shown as "1.5". The pressure row is
    // emptied until the next reading comes in.
    Items[irFlowrate].Text = FloatToStrGeneral(Flowrate, 3, 1, UserLocale());
    Items[irUPlimit].SetInteger(UPlimit);
    Items[irLPlimit].SetInteger(LPlimit);
    Items[irPumpPressure].Text.clear();
    Changed(-1);
}

void TMethodInspector::ShowPumpItem(const QString& Text) {
    Items[irPump].Text = Text;
    Changed(irPump);
}

void TMethodInspector::ShowPressure(const QString& Text) {
    Items[irPumpPressure].Text = Text;
    Changed(irPumpPressure);
}

void TMethodInspector::ShowRunTime(int Minutes) {
    Items[irRunTime].SetInteger(Minutes);
    // The run time is kept in both the row and the method, and the store's texts are synced so
    // that saving and printing show the programme's value.
    FStore.MthProperties.mpRunTime = static_cast<uint32_t>(Minutes);
    SyncStoreItems();
    Changed(irRunTime);
}

void TMethodInspector::SetThermogramInUse(bool InUse) {
    Items[irInjectPort].Visible = !InUse;
    Items[irInjectTwice].Visible = !InUse;
    // A read-only row is refused by SetEditText, so the run time cannot be typed over while a
    // programme sets it.
    Items[irRunTime].ReadOnly = InUse;
    Changed(-1);
}

void TMethodInspector::SetPumpInUse(bool InUse) {
    // Covers the five rows Pump to Pump Pressure (indexes 14 to 18).
    for (int i = irPump; i <= irPumpPressure; ++i)
        Items[i].Visible = InUse;
    Changed(-1);
}

void TMethodInspector::SetLampRowsVisible(bool Visible) {
    Items[irPrimary].Visible = Visible;
    Items[irBoost].Visible = Visible;
    Changed(-1);
}

void TMethodInspector::InspectorBar1EditComboChange(int Item, int Index) {
    // Out-of-range row or choice indexes are ignored and nothing changes.
    if (Item < 0 || Item >= Items.size() || Index < 0 || Index >= Items[Item].Values.size())
        return;
    TInspectorItem& item = Items[Item];
    const QString choice = item.Values[Index];
    TMethodProperties& m = FStore.MthProperties;
    // The handler picks the property by caption, not by index. Any other list caption changes only
    // the row's text.
    if (item.Caption == QLatin1String("Gain")) {
        m.mpGain = choice.toInt();
    } else if (item.Caption == QLatin1String("Mode")) {
        // A name that matches no mode leaves mpMode as it was, but sMode and the row still take
        // the chosen text.
        if (const auto mode = ModeRangeFromName(choice))
            m.mpMode = *mode;
        FStore.sMode = choice;
    } else if (item.Caption == QLatin1String("Injection Port")) {
        // The port is the first letter of the choice, "A" to "D".
        m.mpInjectPort = choice.at(0);
    } else if (item.Caption == QLatin1String("Inject Twice")) {
        m.mpInjectTwice = choice == QLatin1String("Yes");
    }
    item.Text = choice;
    SyncStoreItems();
    Changed(Item);
}

bool TMethodInspector::InspectorBar1EditUpdate(int Item, const QString& Text) {
    // Only the load and run time rows are handled here. Any other row returns false without a
    // message.
    if (Item != irLoadTime && Item != irRunTime)
        return false;
    return Guarded([&] {
        // Text is const here, so the caller's text is not corrected. Only the row shows the
        // clamped value.
        const QString corrected = Item == irLoadTime ? InspectorText::LoadTime(Text) : InspectorText::RunTime(Text);
        const int value = corrected.toInt();
        Items[Item].SetInteger(value);
        if (Item == irLoadTime) {
            FStore.MthProperties.mpLoadTime = static_cast<uint32_t>(value);
        } else {
            FStore.MthProperties.mpRunTime = static_cast<uint32_t>(value);
            // Also keeps the run time as minutes divided by 1440: 60 minutes gives about 0.0417.
            FStore.runTime = value / 1440.0;
        }
        SyncStoreItems();
        Changed(Item);
    });
}

bool TMethodInspector::AdvSpinEditInspectorEditLink1SetEditText(int Item, QString& Text) {
    return Guarded([&] {
        const QString corrected = InspectorText::PumpSpeed(Text);
        // The editor's text is rewritten, so "150" typed in a speed row shows as "100".
        Text = corrected;
        if (Item == irPump1Speed)
            FStore.MthProperties.mpPump1Speed = corrected.toInt();
        else if (Item == irPump2Speed)
            FStore.MthProperties.mpPump2Speed = corrected.toInt();
        Items[Item].Text = corrected;
        SyncStoreItems();
        Changed(Item);
    });
}

bool TMethodInspector::AdvSpinEditInspectorEditLink2SetEditText(int Item, QString& Text) {
    return Guarded([&] {
        // "80" gives "64" and "0" gives "1".
        const QString corrected = InspectorText::FilterFactor(Text);
        Text = corrected;
        FStore.MthProperties.mpFilterFactor = corrected.toInt();
        Items[Item].Text = corrected;
        SyncStoreItems();
        Changed(Item);
        // The listener is told after the row change and gets the clamped value.
        if (OnFilterFactorChanged)
            OnFilterFactorChanged(FStore.MthProperties.mpFilterFactor);
    });
}

bool TMethodInspector::AEInspectorEditLink1SetEditText(int Item, QString& Text) {
    return Guarded([&] {
        const bool primary = Item == irPrimary;
        const QString corrected = primary ? InspectorText::Primary(Text) : InspectorText::Boost(Text);
        // The method takes the number parsed back from the corrected text, so mpPrimary or mpBoost
        // always equals what the row shows, for example 27.5f for "27.46".
        const float value = static_cast<float>(InspectorText::ToFloat(corrected));
        Text = corrected;
        (primary ? FStore.MthProperties.mpPrimary : FStore.MthProperties.mpBoost) = value;
        Items[Item].Text = corrected;
        SyncStoreItems();
        Changed(Item);
    });
}

bool TMethodInspector::AEInspectorEditLink2SetEditText(int Item, QString& Text) {
    return Guarded([&] {
        // No SyncStoreItems here, because the store's method texts have no flow rate. "0" becomes
        // "0.01".
        const QString corrected = InspectorText::Flowrate(Text);
        FStore.MthProperties.mpFlowrate = static_cast<float>(InspectorText::ToFloat(corrected));
        Text = corrected;
        Items[Item].Text = corrected;
        Changed(Item);
    });
}

bool TMethodInspector::AEInspectorEditLink3SetEditText(int Item, QString& Text) {
    return Guarded([&] {
        TMethodProperties& m = FStore.MthProperties;
        const bool up = Item == irUPlimit;
        // Each limit is corrected against the other's current value in the method. With mpLPlimit
        // at 300, "350" for UP gives 400.
        const QString corrected =
            up ? InspectorText::UPlimit(Text, m.mpLPlimit) : InspectorText::LPlimit(Text, m.mpUPlimit);
        (up ? m.mpUPlimit : m.mpLPlimit) = corrected.toInt();
        Text = corrected;
        // SetInteger keeps IntegerValue in step with the corrected text.
        Items[Item].SetInteger(corrected.toInt());
        Changed(Item);
    });
}

void TMethodInspector::InspectorBar1ButtonClick() {
    if (OnPumpButton)
        OnPumpButton();
}

bool TMethodInspector::SetEditText(int Item, QString& Text) {
    // Indexes outside the list and read-only rows, including the run time while a programme holds
    // it, return false with no message.
    if (Item < 0 || Item >= Items.size() || Items[Item].ReadOnly)
        return false;
    switch (Items[Item].Editor) {
    case ieSpin1:
        return AdvSpinEditInspectorEditLink1SetEditText(Item, Text);
    case ieSpin2:
        return AdvSpinEditInspectorEditLink2SetEditText(Item, Text);
    case ieEdit1:
        return AEInspectorEditLink1SetEditText(Item, Text);
    case ieEdit2:
        return AEInspectorEditLink2SetEditText(Item, Text);
    case ieEdit3:
        return AEInspectorEditLink3SetEditText(Item, Text);
    case ieInteger:
        return InspectorBar1EditUpdate(Item, Text);
    // List and button rows have no text editor. Lists go through InspectorBar1EditComboChange and
    // the button through InspectorBar1ButtonClick.
    default:
        return false;
    }
}
