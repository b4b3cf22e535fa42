/*
 * Reads and writes Config.ini in the program folder, plus chrom.ini's tuning values and the grid's
 * column widths. Each reader in the unnamed namespace passes the value already in the struct as
 * the fallback to ReadString, ReadInteger and the like, so LoadAppSettings starts from a default
 * TAppSettings and a missing key leaves that default in place. ReadSetup runs first because
 * ReadThermogram is called only when the Use_Thermogram flag it read is set. Both savers open the
 * file with iwOnUpdateFile, stage every write, and touch the disk only in UpdateFile, whose
 * failure text goes to Error. The comma-text pair at the end encodes the temperature programme
 * rows.
 */
#include "TAppSettings.h"

#include "TIniFile.h"
#include "TMethodProperties.h"
#include "TSettingsFile.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace {

const QString Setup = QStringLiteral("Setup");
const QString Thermogram = QStringLiteral("Thermogram");
const QString Chart = QStringLiteral("Chart_Properties");
const QString Filename = QStringLiteral("Filename");
const QString Off = QStringLiteral("OffOptions");

// An hour: a stored Pump_CheckTicks outside 1..3600 is ignored and the default stays, so 0 or 5000
// keep PumpCheckTicks as it was.
constexpr int MaxPumpCheckSeconds = 3600;

const QString GridColumns = QStringLiteral("GridColumnSize");

QString ColumnKey(int Column) {
    return QStringLiteral("Col%1").arg(Column);
}

// Row index 0..4 gives the one-based keys S1..S5 that match the rows' own labels; rack keys,
// below, stay zero-based as Rack0..Rack8.
QString RowKey(int Row) {
    return QStringLiteral("S%1").arg(Row + 1);
}

QString RackKey(int Rack) {
    return QStringLiteral("Rack%1").arg(Rack);
}

// The step named by the stored text, letter case ignored as the names were always matched; Default when it
// names no step.
QString ReadStep(const TIniFile& Ini, const QString& Key, const QString& Default) {
    // Trimmed first so blanks around the stored text do not stop a match; the name returned is
    // spelled as ChartStepNames spells it, so the case found in the file is not what gets written
    // back at close.
    const QString text = Ini.ReadString(Chart, Key, Default).trimmed();
    for (const QString& name : ChartStepNames())
        if (text.compare(name, Qt::CaseInsensitive) == 0)
            return name;
    return Default;
}

TColor ReadColour(const TIniFile& Ini, const QString& Key, TColor Default) {
    TColor colour = Default;
    // The fallback text is the default's own colour text, so a missing key parses back to Default;
    // when StringToColor returns false, Default is returned rather than whatever was left in
    // colour.
    return StringToColor(Ini.ReadString(Chart, Key, ColorToString(Default)), colour) ? colour : Default;
}

TTuneRec ReadTuneValues(const TIniFile& Ini, const QString& Section, const TTuneRec& Default) {
    // The section is chosen by the caller, a temperature text such as 450; each of the four keys
    // falls back to its own field of Default, so a section holding only Sp_Band changes only Band.
    return TTuneRec{Ini.ReadInteger(Section, QStringLiteral("Sp_Band"), Default.Band),
                    Ini.ReadInteger(Section, QStringLiteral("Sp_Intt"), Default.Intt),
                    Ini.ReadInteger(Section, QStringLiteral("Sp_Dert"), Default.Dert),
                    Ini.ReadInteger(Section, QStringLiteral("Sp_Cyct"), Default.Cyct)};
}

// A port number that names no port (below 0, or beyond the 16 bits a port number is kept in) means no port:
// kept as read, it would be written back at close, and a negative autosampler port would count as in use.
int ReadPort(const TIniFile& Ini, const QString& Section, const QString& Key, int Default) {
    const int port = Ini.ReadInteger(Section, Key, Default);
    // Example: 70000 or -1 read as 0, and 3 stays 3; a missing key gives Default, which passes
    // through the same check.
    return port >= 0 && port <= 0xFFFF ? port : 0;
}

void ReadSetup(const TIniFile& Ini, TAppSettings& S) {
    TStationSetup& s = S.Setup;
    s.InstPort = ReadPort(Ini, Setup, QStringLiteral("Port_I"), s.InstPort);
    s.SamplerPort = ReadPort(Ini, Setup, QStringLiteral("Port_AS"), s.SamplerPort);
    // Not stored in the file: the sampler counts as in use whenever its port is not 0, so an
    // out-of-range Port_AS also turns it off.
    s.samplerInUse = s.SamplerPort != 0;
    // An unknown model text gives no value and the model held so far stays; the model must be
    // settled before the rack sizes and probe depth below, which depend on it.
    s.SamplerType =
        SamplerModelFromText(Ini.ReadString(Setup, QStringLiteral("AS_Type"), SamplerModelText(s.SamplerType)))
            .value_or(s.SamplerType);
    for (int r = 0; r < 9; ++r)
        s.Racks[r] = Ini.ReadInteger(Setup, RackKey(r), s.Racks[r]);
    // A size the model does not offer would leave the port dialog's rack list without a choice.
    s.Racks = OfferedRacks(s.SamplerType, s.Racks);
    // The fallback is the depth for the model just read, so a file without zPosition gets that
    // model's depth rather than the default model's.
    s.zPosition = Ini.ReadString(Setup, QStringLiteral("zPosition"), DefaultProbeDepth(s.SamplerType));
    s.ProbeSpeed = ProbeSpeedFromName(Ini.ReadString(Setup, QStringLiteral("ProbeSpeed"), ProbeSpeedName(s.ProbeSpeed)))
                       .value_or(s.ProbeSpeed);
    s.WashPumpInUse = Ini.ReadBool(Setup, QStringLiteral("WashPumpInUse"), s.WashPumpInUse);
    s.TurnASpumpOff = Ini.ReadBool(Setup, QStringLiteral("TurnASpumpOff"), s.TurnASpumpOff);
    s.ASpumpRPM = Ini.ReadInteger(Setup, QStringLiteral("ASpumpRPM"), s.ASpumpRPM);
    s.PumpPort = ReadPort(Ini, Setup, QStringLiteral("Port_PUMP"), s.PumpPort);
    s.pumpInUse = Ini.ReadBool(Setup, QStringLiteral("Use_PUMP"), s.pumpInUse);
    s.GradientPump = Ini.ReadBool(Setup, QStringLiteral("PUMP_Type"), s.GradientPump);
    // No interval would poll the pump without pause, and a huge one would overflow the link's tick count.
    const int checkSeconds = Ini.ReadInteger(Setup, QStringLiteral("Pump_CheckTicks"), s.PumpCheckTicks);
    if (checkSeconds >= 1 && checkSeconds <= MaxPumpCheckSeconds)
        s.PumpCheckTicks = checkSeconds;
    S.mpFlowrate = static_cast<float>(Ini.ReadFloat(Setup, QStringLiteral("Pump_FlowRate"), S.mpFlowrate));
    S.mpUPlimit = Ini.ReadInteger(Setup, QStringLiteral("Pump_UP_Limit"), S.mpUPlimit);
    S.mpLPlimit = Ini.ReadInteger(Setup, QStringLiteral("Pump_LP_Limit"), S.mpLPlimit);
    // Held here, once: the inspector then shows what a pump start sends and what the close writes back.
    HoldPumpValues(S.mpFlowrate, S.mpUPlimit, S.mpLPlimit);
    s.PcPumpPort = ReadPort(Ini, Setup, QStringLiteral("Port_PC_PUMP"), s.PcPumpPort);
    s.pc_pumpInUse = Ini.ReadBool(Setup, QStringLiteral("Use_PC_PUMP"), s.pc_pumpInUse);
    s.thermogramInUse = Ini.ReadBool(Setup, QStringLiteral("Use_Thermogram"), s.thermogramInUse);
}

void ReadThermogram(const TIniFile& Ini, TAppSettings& S) {
    TThermogramSetup& t = S.Setup.Thermogram;
    t.Address1 = Ini.ReadInteger(Thermogram, QStringLiteral("Address"), t.Address1);
    // ReadPort keeps only 0..0xFFFF, so the cast to the 16-bit ComNumber loses nothing.
    t.ComNumber = static_cast<uint16_t>(ReadPort(Ini, Thermogram, QStringLiteral("ComNumber"), t.ComNumber));
    t.InitialTemp = Ini.ReadInteger(Thermogram, QStringLiteral("InitialTemperature"), t.InitialTemp);
    t.MaxTemp = Ini.ReadInteger(Thermogram, QStringLiteral("MaxTemperature"), t.MaxTemp);
    // The section is named by the initial temperature just read, so InitialTemp 450 reads [450] of
    // Config.ini; this line must follow the one that reads InitialTemp.
    S.Sp2TuneVals = ReadTuneValues(Ini, QString::number(t.InitialTemp), S.Sp2TuneVals);
    for (int r = 0; r < 5; ++r) {
        const QString text = Ini.ReadString(Thermogram, RowKey(r), QString());
        // A missing or empty row key leaves that row an empty list, which the saver takes as the
        // programme's end.
        if (!text.isEmpty())
            S.ThermogramRows[r] = CommaTextToList(text);
    }
}

void ReadChart(const TIniFile& Ini, TChartProperties& c) {
    c.cpDrawAll = Ini.ReadBool(Chart, QStringLiteral("DrawAll"), c.cpDrawAll);
    c.cpViewWindow = ReadStep(Ini, QStringLiteral("ViewWindow"), c.cpViewWindow);
    c.cpStep = ReadStep(Ini, QStringLiteral("Step"), c.cpStep);
    c.cpScroll = ReadStep(Ini, QStringLiteral("Scroll"), c.cpScroll);
    c.cpColour = ReadColour(Ini, QStringLiteral("Colour"), c.cpColour);
    c.cpBcolour = ReadColour(Ini, QStringLiteral("BColour"), c.cpBcolour);
    c.cpViewSeries = Ini.ReadInteger(Chart, QStringLiteral("ViewSeries"), c.cpViewSeries);
    c.cpXautoMin = Ini.ReadBool(Chart, QStringLiteral("XAxisAutoMin"), c.cpXautoMin);
    c.cpXautoMax = Ini.ReadBool(Chart, QStringLiteral("XAxisAutoMax"), c.cpXautoMax);
    c.cpYautoMin = Ini.ReadBool(Chart, QStringLiteral("YAxisAutoMin"), c.cpYautoMin);
    c.cpYautoMax = Ini.ReadBool(Chart, QStringLiteral("YAxisAutoMax"), c.cpYautoMax);
    c.cpYmaxValue = Ini.ReadFloat(Chart, QStringLiteral("YAxisMaxValue"), c.cpYmaxValue);
    c.cpYminValue = Ini.ReadFloat(Chart, QStringLiteral("YAxisMinValue"), c.cpYminValue);
}

void ReadOffOptions(const TIniFile& Ini, TOffOptions& o) {
    o.ooPump1 = Ini.ReadBool(Off, QStringLiteral("Pump1"), o.ooPump1);
    o.ooPump2 = Ini.ReadBool(Off, QStringLiteral("Pump2"), o.ooPump2);
    o.ooP1speed = Ini.ReadInteger(Off, QStringLiteral("Pump1Speed"), o.ooP1speed);
    o.ooP2speed = Ini.ReadInteger(Off, QStringLiteral("Pump2Speed"), o.ooP2speed);
    o.ooAnalysisGas = Ini.ReadBool(Off, QStringLiteral("AnalysisGas"), o.ooAnalysisGas);
    o.ooDryerGas = Ini.ReadBool(Off, QStringLiteral("DryerGas"), o.ooDryerGas);
    o.ooLampCurrent = Ini.ReadBool(Off, QStringLiteral("LampCurrent"), o.ooLampCurrent);
    o.ooSSIsinglePump = Ini.ReadBool(Off, QStringLiteral("SSIsinglePump"), o.ooSSIsinglePump);
    // Written as "SsiIdlePumpFlow": keys match without regard to case, so both spellings meet.
    o.ooSsiIdlePumpFlow = Ini.ReadFloat(Off, QStringLiteral("SSIIdlePumpFlow"), o.ooSsiIdlePumpFlow);
    o.ooSSIdualPump = Ini.ReadBool(Off, QStringLiteral("SSIdualPump"), o.ooSSIdualPump);
    // Unlike the pump interval, an out-of-range idle time is clamped rather than ignored: a value
    // above MaxIdleTime becomes MaxIdleTime.
    o.ooIdleTime = std::clamp(Ini.ReadInteger(Off, QStringLiteral("IdleTime"), o.ooIdleTime), MinIdleTime, MaxIdleTime);
    o.ooProbeUp = Ini.ReadBool(Off, QStringLiteral("ProbeUp"), o.ooProbeUp);
    o.ooWashPump = Ini.ReadBool(Off, QStringLiteral("WashPump"), o.ooWashPump);
}

} // namespace

QString AppSettingsFile(const QString& AppFolder) {
    return SettingsFileName(AppFolder);
}

TAppSettings LoadAppSettings(const QString& AppFolder) {
    TAppSettings s;
    s.Setup.zPosition = DefaultProbeDepth(s.Setup.SamplerType);
    const TIniFile ini(AppSettingsFile(AppFolder));
    ReadSetup(ini, s);
    if (s.Setup.thermogramInUse)
        ReadThermogram(ini, s);
    ReadChart(ini, s.ChtProperties);
    ReadOffOptions(ini, s.OffOptions);
    s.MethodFile = ini.ReadString(Filename, QStringLiteral("Method"), s.MethodFile);
    return s;
}

void ApplyAppSettingsToLinks(const TAppSettings& Settings, const TStationLinks& Links) {
    ApplySetupToLinks(Settings.Setup, Links);
    // Links.Controller may be null; the tuning values are copied only when there is a controller
    // and the temperature programme is in use.
    if (Links.Controller && Settings.Setup.thermogramInUse)
        Links.Controller->Sp2TuneVals = Settings.Sp2TuneVals;
}

bool SaveAppSettings(const QString& AppFolder, const TAppSettings& Settings, QString* Error) {
    // Every value is collected in memory and the file replaced once, so a failure leaves the old file whole.
    TIniFile ini(AppSettingsFile(AppFolder), iwOnUpdateFile);
    const TStationSetup& s = Settings.Setup;
    ini.WriteInteger(Setup, QStringLiteral("Port_I"), s.InstPort);
    ini.WriteInteger(Setup, QStringLiteral("Port_AS"), s.SamplerPort);
    // The model is stored as text, the form SamplerModelFromText reads back.
    ini.WriteString(Setup, QStringLiteral("AS_Type"), SamplerModelText(s.SamplerType));
    for (int r = 0; r < 9; ++r)
        ini.WriteInteger(Setup, RackKey(r), s.Racks[r]);
    ini.WriteString(Setup, QStringLiteral("zPosition"), s.zPosition);
    ini.WriteString(Setup, QStringLiteral("ProbeSpeed"), ProbeSpeedName(s.ProbeSpeed));
    ini.WriteBool(Setup, QStringLiteral("WashPumpInUse"), s.WashPumpInUse);
    ini.WriteBool(Setup, QStringLiteral("TurnASpumpOff"), s.TurnASpumpOff);
    ini.WriteInteger(Setup, QStringLiteral("ASpumpRPM"), s.ASpumpRPM);
    ini.WriteInteger(Setup, QStringLiteral("Port_PUMP"), s.PumpPort);
    ini.WriteBool(Setup, QStringLiteral("Use_PUMP"), s.pumpInUse);
    ini.WriteBool(Setup, QStringLiteral("PUMP_Type"), s.GradientPump);
    ini.WriteFloat(Setup, QStringLiteral("Pump_FlowRate"), Settings.mpFlowrate);
    ini.WriteInteger(Setup, QStringLiteral("Pump_UP_Limit"), Settings.mpUPlimit);
    ini.WriteInteger(Setup, QStringLiteral("Pump_LP_Limit"), Settings.mpLPlimit);

    const TChartProperties& c = Settings.ChtProperties;
    ini.WriteBool(Chart, QStringLiteral("DrawAll"), c.cpDrawAll);
    ini.WriteString(Chart, QStringLiteral("ViewWindow"), c.cpViewWindow);
    ini.WriteString(Chart, QStringLiteral("Step"), c.cpStep);
    ini.WriteString(Chart, QStringLiteral("Scroll"), c.cpScroll);
    ini.WriteString(Chart, QStringLiteral("Colour"), ColorToString(c.cpColour));
    ini.WriteString(Chart, QStringLiteral("BColour"), ColorToString(c.cpBcolour));
    ini.WriteInteger(Chart, QStringLiteral("ViewSeries"), c.cpViewSeries);
    ini.WriteBool(Chart, QStringLiteral("XAxisAutoMin"), c.cpXautoMin);
    ini.WriteBool(Chart, QStringLiteral("XAxisAutoMax"), c.cpXautoMax);
    ini.WriteFloat(Chart, QStringLiteral("XAxisMaxValue"), c.cpXmaxValue);
    ini.WriteFloat(Chart, QStringLiteral("XAxisMinValue"), c.cpXminValue);
    ini.WriteBool(Chart, QStringLiteral("YAxisAutoMin"), c.cpYautoMin);
    ini.WriteBool(Chart, QStringLiteral("YAxisAutoMax"), c.cpYautoMax);
    ini.WriteFloat(Chart, QStringLiteral("YAxisMaxValue"), c.cpYmaxValue);
    ini.WriteFloat(Chart, QStringLiteral("YAxisMinValue"), c.cpYminValue);

    ini.WriteString(Filename, QStringLiteral("Method"), Settings.MethodFile);

    const TOffOptions& o = Settings.OffOptions;
    ini.WriteBool(Off, QStringLiteral("Pump1"), o.ooPump1);
    ini.WriteBool(Off, QStringLiteral("Pump2"), o.ooPump2);
    ini.WriteInteger(Off, QStringLiteral("Pump1Speed"), o.ooP1speed);
    ini.WriteInteger(Off, QStringLiteral("Pump2Speed"), o.ooP2speed);
    ini.WriteBool(Off, QStringLiteral("AnalysisGas"), o.ooAnalysisGas);
    ini.WriteBool(Off, QStringLiteral("DryerGas"), o.ooDryerGas);
    ini.WriteBool(Off, QStringLiteral("LampCurrent"), o.ooLampCurrent);
    ini.WriteBool(Off, QStringLiteral("SSIsinglePump"), o.ooSSIsinglePump);
    ini.WriteFloat(Off, QStringLiteral("SsiIdlePumpFlow"), o.ooSsiIdlePumpFlow);
    ini.WriteBool(Off, QStringLiteral("SSIdualPump"), o.ooSSIdualPump);
    ini.WriteInteger(Off, QStringLiteral("IdleTime"), o.ooIdleTime);
    ini.WriteBool(Off, QStringLiteral("ProbeUp"), o.ooProbeUp);
    ini.WriteBool(Off, QStringLiteral("WashPump"), o.ooWashPump);

    ini.WriteInteger(Setup, QStringLiteral("Port_PC_PUMP"), s.PcPumpPort);
    ini.WriteBool(Setup, QStringLiteral("Use_PC_PUMP"), s.pc_pumpInUse);
    ini.WriteBool(Setup, QStringLiteral("Use_Thermogram"), s.thermogramInUse);

    // With the controller off, no [Thermogram] key is written or removed.
    if (s.thermogramInUse) {
        const TThermogramSetup& t = s.Thermogram;
        ini.WriteInteger(Thermogram, QStringLiteral("Address"), t.Address1);
        ini.WriteInteger(Thermogram, QStringLiteral("ComNumber"), t.ComNumber);
        ini.WriteInteger(Thermogram, QStringLiteral("InitialTemperature"), t.InitialTemp);
        ini.WriteInteger(Thermogram, QStringLiteral("MaxTemperature"), t.MaxTemp);
        int r = 0;
        for (; r < 5; ++r) {
            const TThermogramRow& row = Settings.ThermogramRows[r];
            // A row needs its label and a non-empty temperature (item 1), and the first row
            // lacking one ends the programme. Example: with S1 and S2 filled and S3 without a
            // temperature, S1 and S2 are written and S3 to S5 removed, even if S4 is filled.
            if (row.size() < 2 || row[1].isEmpty())
                break;
            ini.WriteString(Thermogram, RowKey(r), ListToCommaText(row));
        }
        // Rows left in the file past the programme's end would come back as steps of their own at the next start.
        for (; r < 5; ++r)
            ini.DeleteKey(Thermogram, RowKey(r));
    }

    if (ini.UpdateFile())
        return true;
    if (Error)
        *Error = ini.LastError();
    return false;
}

QList<int> LoadGridColumnWidths(const QString& AppFolder, const QList<int>& Current, double ScaleFactor) {
    // A scale of 0 or below counts as 1, so the division in SaveGridColumnWidths never divides by
    // zero and widths never flip sign.
    const double scale = ScaleFactor > 0 ? ScaleFactor : 1.0;
    const TIniFile ini(AppSettingsFile(AppFolder));
    QList<int> widths = Current;
    for (int c = 0; c < widths.size(); ++c) {
        // -1 marks a missing key; any negative stored value likewise keeps the current width.
        const int stored = ini.ReadInteger(GridColumns, ColumnKey(c), -1);
        // Example: a stored 100 at scale 1.5 gives 150 pixels; nearbyint rounds to the nearest
        // whole pixel.
        if (stored >= 0)
            widths[c] = static_cast<int>(std::nearbyint(stored * scale));
    }
    return widths;
}

bool SaveGridColumnWidths(const QString& AppFolder, const QList<int>& Widths, double ScaleFactor, QString* Error) {
    const double scale = ScaleFactor > 0 ? ScaleFactor : 1.0;
    TIniFile ini(AppSettingsFile(AppFolder), iwOnUpdateFile);
    // The reverse of loading: a 101-pixel column at scale 1.5 is stored as 67 (101 / 1.5 = 67.33).
    // Every column is written, even one left at its default width.
    for (int c = 0; c < Widths.size(); ++c)
        ini.WriteInteger(GridColumns, ColumnKey(c), static_cast<int>(std::nearbyint(Widths[c] / scale)));
    if (ini.UpdateFile())
        return true;
    if (Error)
        *Error = ini.LastError();
    return false;
}

TTuneRec ReadChromTuneValues(const QString& AppFolder, const QString& Temperature) {
    // chrom.ini is read from AppFolder itself, not from Config.ini; the section is the temperature
    // text exactly as given.
    const TIniFile ini(QDir(AppFolder).filePath(QStringLiteral("chrom.ini")));
    return ReadTuneValues(ini, Temperature, TTuneRec{140, 11, 5, 43});
}

// Example: S1, 450, 5 and 10 give S1,450,5,10; the item a"b becomes "a""b" with its quote doubled;
// an empty item among others stays bare, so a followed by an empty item gives a, which
// CommaTextToList reads back as two items through its trailing-comma rule.
QString ListToCommaText(const QStringList& Items) {
    QStringList parts;
    for (const QString& item : Items) {
        // A lone empty item is quoted, or it would read back as no item at all.
        bool quote = item.isEmpty() && Items.size() == 1;
        // Any character at or below space (blanks and control characters), a comma or a quote
        // would end or split the item when read back, so such an item is quoted.
        for (QChar ch : item)
            if (ch <= QLatin1Char(' ') || ch == QLatin1Char(',') || ch == QLatin1Char('"'))
                quote = true;
        if (quote) {
            QString q = item;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            parts << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parts << item;
        }
    }
    return parts.join(QLatin1Char(','));
}

QStringList CommaTextToList(const QString& Text) {
    // Items are separated by commas or blanks; a quoted item may hold both, with "" for a quote.
    QStringList items;
    const auto blank = [](QChar ch) { return ch <= QLatin1Char(' '); };
    int i = 0;
    const int n = Text.size();
    // Blanks before the first item are skipped; an empty or all-blank Text gives an empty list,
    // which is why a lone empty item must be quoted.
    while (i < n && blank(Text[i]))
        ++i;
    while (i < n) {
        QString item;
        if (Text[i] == QLatin1Char('"')) {
            ++i;
            while (i < n) {
                if (Text[i] == QLatin1Char('"')) {
                    // Two quotes in a row inside a quoted item stand for one quote; a single quote
                    // closes the item, and an item never closed runs to the end of Text.
                    if (i + 1 < n && Text[i + 1] == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += Text[i++];
            }
        } else {
            // An unquoted item stops at the first blank or comma, so a b reads as two items though
            // no comma stands between them.
            while (i < n && !blank(Text[i]) && Text[i] != QLatin1Char(','))
                item += Text[i++];
        }
        items << item;
        while (i < n && blank(Text[i]))
            ++i;
        // At most one comma is taken as the separator; a second comma right after it starts an
        // empty item, so a,,b gives a, an empty item and b.
        if (i < n && Text[i] == QLatin1Char(',')) {
            ++i;
            // A comma at the very end adds a final empty item, since the loop would otherwise stop
            // without one: a, gives a and an empty item.
            if (i == n)
                items << QString();
            while (i < n && blank(Text[i]))
                ++i;
        }
    }
    return items;
}
