// Config.ini and chrom.ini of Quelbo+: defaults, the round trip key by key, values that name nothing, and the
// temperature programme rows.

#include "TAppSettings.h"

#include "TIniFile.h"
#include "TTestFiles.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Restores the process-wide default QLocale on scope exit, so a locale set for one loop pass
// cannot leak into later tests.
struct TLocaleGuard {
    explicit TLocaleGuard(const QLocale& Locale) { QLocale::setDefault(Locale); }
    ~TLocaleGuard() { QLocale::setDefault(Saved); }
    // The default member initialiser runs before the constructor body, so Saved captures the
    // default in force before setDefault replaces it.
    QLocale Saved = QLocale();
};

// Each test gets its own temporary folder, and Config.ini inside it starts out absent.
class TAppSettingsTest : public ::testing::Test {
protected:
    // Declared before Folder and Config because members initialise in declaration order; both
    // paths read Dir, which must already exist.
    QTemporaryDir Dir;
    QString Folder = Dir.path() + "/";
    QString Config = Dir.filePath("Config.ini");

    void WriteConfig(const QByteArray& Text) { WriteAll(Config, Text); }
    // Reads one key straight from the written file through a fresh TIniFile. "<missing>" is
    // returned for an absent key, so a test can tell a removed key from one written empty.
    QString Value(const QString& Section, const QString& Key) const {
        return TIniFile(Config).ReadString(Section, Key, "<missing>");
    }
};

// Every setting changed from its default, with a temperature programme of two rows.
TAppSettings ChangedSettings() {
    TAppSettings s;
    TStationSetup& t = s.Setup;
    t.InstPort = 3;
    t.SamplerPort = 4;
    t.samplerInUse = true;
    t.SamplerType = it73120;
    // Nine rack sizes, each position differing from the default {6, 21, 21, 21, 6, 21, 21, 21, 6},
    // so a save that dropped or swapped a position would show.
    t.Racks = {6, 24, 40, 60, 90, 24, 40, 60, 6};
    t.zPosition = "150";
    t.ProbeSpeed = psSeptum;
    t.WashPumpInUse = true;
    t.TurnASpumpOff = false;
    t.ASpumpRPM = 120;
    t.PumpPort = 5;
    t.pumpInUse = true;
    t.GradientPump = true;
    t.PcPumpPort = 6;
    t.pc_pumpInUse = true;
    t.thermogramInUse = true;
    t.Thermogram.Address1 = 12;
    t.Thermogram.ComNumber = 7;
    t.Thermogram.InitialTemp = 50;
    t.Thermogram.MaxTemp = 700;
    s.mpFlowrate = 1.25;
    s.mpUPlimit = 2000;
    s.mpLPlimit = 100;
    // Rows are id, temperature and two more cells; row 0's temperature has a decimal so the locale
    // test can check how its separator is written.
    s.ThermogramRows[0] = QStringList{"S1", "450.5", "5", "2"};
    s.ThermogramRows[1] = QStringList{"S2", "600", "3", "1"};
    TChartProperties& c = s.ChtProperties;
    c.cpDrawAll = true;
    c.cpViewWindow = "SixHours";
    c.cpStep = "FiveMinutes";
    c.cpScroll = "OneSecond";
    c.cpColour = clRed;
    c.cpBcolour = 0x00123456;
    c.cpViewSeries = 2;
    c.cpXautoMin = true;
    c.cpXautoMax = true;
    c.cpXmaxValue = 0.75;
    c.cpXminValue = 0.5;
    c.cpYautoMin = true;
    c.cpYautoMax = true;
    c.cpYmaxValue = 1500.5;
    c.cpYminValue = -20.25;
    s.MethodFile = "/opt/quelbo/Methods/Arsenic.xml";
    TOffOptions& o = s.OffOptions;
    o.ooPump1 = o.ooPump2 = o.ooAnalysisGas = o.ooDryerGas = o.ooLampCurrent = true;
    o.ooSSIsinglePump = o.ooSSIdualPump = o.ooProbeUp = o.ooWashPump = true;
    o.ooP1speed = 0;
    o.ooP2speed = 10;
    o.ooSsiIdlePumpFlow = 0.5;
    o.ooIdleTime = 30;
    return s;
}

// One expected key in Config.ini after saving ChangedSettings(); Text is compared exactly to what
// TIniFile reads back.
struct TKeyCase {
    const char* Section;
    const char* Key;
    const char* Text;       // as written in a "." locale
    const char* GermanText; // as written in a decimal-comma locale; nullptr: the same
};

// Covers only the keys whose value ChangedSettings() changes. The auto-axis flags and Pump1,
// AnalysisGas and the like are checked only for their order, in SectionsAndKeysInTheOrderWritten.
// PUMP_Type "1" is GradientPump = true, Use_PUMP is pumpInUse, and the Thermogram rows are written
// as comma text.
const TKeyCase ChangedKeys[] = {
    {"Setup", "Port_I", "3", nullptr},
    {"Setup", "Port_AS", "4", nullptr},
    {"Setup", "AS_Type", "73120", nullptr},
    {"Setup", "Rack0", "6", nullptr},
    {"Setup", "Rack1", "24", nullptr},
    {"Setup", "Rack4", "90", nullptr},
    {"Setup", "Rack8", "6", nullptr},
    {"Setup", "zPosition", "150", nullptr},
    {"Setup", "ProbeSpeed", "psSeptum", nullptr},
    {"Setup", "WashPumpInUse", "1", nullptr},
    {"Setup", "TurnASpumpOff", "0", nullptr},
    {"Setup", "ASpumpRPM", "120", nullptr},
    {"Setup", "Port_PUMP", "5", nullptr},
    {"Setup", "Use_PUMP", "1", nullptr},
    {"Setup", "PUMP_Type", "1", nullptr},
    {"Setup", "Pump_FlowRate", "1.25", "1,25"},
    {"Setup", "Pump_UP_Limit", "2000", nullptr},
    {"Setup", "Pump_LP_Limit", "100", nullptr},
    {"Setup", "Port_PC_PUMP", "6", nullptr},
    {"Setup", "Use_PC_PUMP", "1", nullptr},
    {"Setup", "Use_Thermogram", "1", nullptr},
    {"Chart_Properties", "DrawAll", "1", nullptr},
    {"Chart_Properties", "ViewWindow", "SixHours", nullptr},
    {"Chart_Properties", "Step", "FiveMinutes", nullptr},
    {"Chart_Properties", "Scroll", "OneSecond", nullptr},
    {"Chart_Properties", "Colour", "clRed", nullptr},
    {"Chart_Properties", "BColour", "$00123456", nullptr},
    {"Chart_Properties", "ViewSeries", "2", nullptr},
    {"Chart_Properties", "XAxisMaxValue", "0.75", "0,75"},
    {"Chart_Properties", "XAxisMinValue", "0.5", "0,5"},
    {"Chart_Properties", "YAxisMaxValue", "1500.5", "1500,5"},
    {"Chart_Properties", "YAxisMinValue", "-20.25", "-20,25"},
    {"Filename", "Method", "/opt/quelbo/Methods/Arsenic.xml", nullptr},
    {"OffOptions", "Pump1Speed", "0", nullptr},
    {"OffOptions", "Pump2Speed", "10", nullptr},
    {"OffOptions", "SsiIdlePumpFlow", "0.5", "0,5"},
    {"OffOptions", "IdleTime", "30", nullptr},
    {"OffOptions", "WashPump", "1", nullptr},
    {"Thermogram", "Address", "12", nullptr},
    {"Thermogram", "ComNumber", "7", nullptr},
    {"Thermogram", "InitialTemperature", "50", nullptr},
    {"Thermogram", "MaxTemperature", "700", nullptr},
    {"Thermogram", "S1", "S1,450.5,5,2", nullptr},
    {"Thermogram", "S2", "S2,600,3,1", nullptr},
};

// Compares two settings field by field. Doubles use EXPECT_DOUBLE_EQ, so values that differ only
// in the last few units of precision still match after a text round trip. The loaded and expected
// settings are both built by the code under test, so this proves the round trip, not the defaults.
void ExpectSameSettings(const TAppSettings& a, const TAppSettings& b) {
    const TStationSetup& x = a.Setup;
    const TStationSetup& y = b.Setup;
    EXPECT_EQ(x.InstPort, y.InstPort);
    EXPECT_EQ(x.SamplerPort, y.SamplerPort);
    EXPECT_EQ(x.samplerInUse, y.samplerInUse);
    EXPECT_EQ(x.SamplerType, y.SamplerType);
    EXPECT_EQ(x.Racks, y.Racks);
    EXPECT_EQ(x.zPosition, y.zPosition);
    EXPECT_EQ(x.ProbeSpeed, y.ProbeSpeed);
    EXPECT_EQ(x.WashPumpInUse, y.WashPumpInUse);
    EXPECT_EQ(x.TurnASpumpOff, y.TurnASpumpOff);
    EXPECT_EQ(x.ASpumpRPM, y.ASpumpRPM);
    EXPECT_EQ(x.PumpPort, y.PumpPort);
    EXPECT_EQ(x.pumpInUse, y.pumpInUse);
    EXPECT_EQ(x.GradientPump, y.GradientPump);
    EXPECT_EQ(x.PumpCheckTicks, y.PumpCheckTicks);
    EXPECT_EQ(x.PcPumpPort, y.PcPumpPort);
    EXPECT_EQ(x.pc_pumpInUse, y.pc_pumpInUse);
    EXPECT_EQ(x.thermogramInUse, y.thermogramInUse);
    EXPECT_EQ(x.Thermogram.Address1, y.Thermogram.Address1);
    EXPECT_EQ(x.Thermogram.ComNumber, y.Thermogram.ComNumber);
    EXPECT_EQ(x.Thermogram.InitialTemp, y.Thermogram.InitialTemp);
    EXPECT_EQ(x.Thermogram.MaxTemp, y.Thermogram.MaxTemp);
    EXPECT_DOUBLE_EQ(a.mpFlowrate, b.mpFlowrate);
    EXPECT_EQ(a.mpUPlimit, b.mpUPlimit);
    EXPECT_EQ(a.mpLPlimit, b.mpLPlimit);
    EXPECT_EQ(a.ThermogramRows, b.ThermogramRows);
    const TChartProperties& c = a.ChtProperties;
    const TChartProperties& d = b.ChtProperties;
    EXPECT_EQ(c.cpDrawAll, d.cpDrawAll);
    EXPECT_EQ(c.cpViewWindow, d.cpViewWindow);
    EXPECT_EQ(c.cpStep, d.cpStep);
    EXPECT_EQ(c.cpScroll, d.cpScroll);
    EXPECT_EQ(c.cpColour, d.cpColour);
    EXPECT_EQ(c.cpBcolour, d.cpBcolour);
    EXPECT_EQ(c.cpViewSeries, d.cpViewSeries);
    EXPECT_EQ(c.cpXautoMin, d.cpXautoMin);
    EXPECT_EQ(c.cpXautoMax, d.cpXautoMax);
    EXPECT_EQ(c.cpYautoMin, d.cpYautoMin);
    EXPECT_EQ(c.cpYautoMax, d.cpYautoMax);
    EXPECT_DOUBLE_EQ(c.cpYmaxValue, d.cpYmaxValue);
    EXPECT_DOUBLE_EQ(c.cpYminValue, d.cpYminValue);
    EXPECT_EQ(a.MethodFile, b.MethodFile);
    const TOffOptions& o = a.OffOptions;
    const TOffOptions& p = b.OffOptions;
    EXPECT_EQ(o.ooPump1, p.ooPump1);
    EXPECT_EQ(o.ooPump2, p.ooPump2);
    EXPECT_EQ(o.ooP1speed, p.ooP1speed);
    EXPECT_EQ(o.ooP2speed, p.ooP2speed);
    EXPECT_EQ(o.ooAnalysisGas, p.ooAnalysisGas);
    EXPECT_EQ(o.ooDryerGas, p.ooDryerGas);
    EXPECT_EQ(o.ooLampCurrent, p.ooLampCurrent);
    EXPECT_EQ(o.ooSSIsinglePump, p.ooSSIsinglePump);
    EXPECT_DOUBLE_EQ(o.ooSsiIdlePumpFlow, p.ooSsiIdlePumpFlow);
    EXPECT_EQ(o.ooSSIdualPump, p.ooSSIdualPump);
    EXPECT_EQ(o.ooIdleTime, p.ooIdleTime);
    EXPECT_EQ(o.ooProbeUp, p.ooProbeUp);
    EXPECT_EQ(o.ooWashPump, p.ooWashPump);
}

} // namespace

// Loading a folder without Config.ini must give a default-constructed TAppSettings. The explicit
// checks that follow pin those default values, so a changed default fails here and not just in the
// comparison.
TEST_F(TAppSettingsTest, WithoutConfigIniEverySettingHasItsDefault) {
    const TAppSettings s = LoadAppSettings(Folder);
    // LoadAppSettings must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(Config)); // reading creates nothing
    ExpectSameSettings(s, TAppSettings());
    const TStationSetup& t = s.Setup;
    EXPECT_EQ(t.InstPort, 0);
    EXPECT_EQ(t.SamplerPort, 0);
    EXPECT_FALSE(t.samplerInUse);
    EXPECT_EQ(t.SamplerType, it73100);
    EXPECT_EQ(t.Racks, (std::array<int, 9>{6, 21, 21, 21, 6, 21, 21, 21, 6}));
    EXPECT_EQ(t.zPosition, "160");
    EXPECT_EQ(t.ProbeSpeed, psMedium);
    EXPECT_FALSE(t.WashPumpInUse);
    EXPECT_TRUE(t.TurnASpumpOff);
    EXPECT_EQ(t.ASpumpRPM, 50);
    EXPECT_FALSE(t.pumpInUse);
    EXPECT_FALSE(t.GradientPump);
    EXPECT_EQ(t.PumpCheckTicks, 4);
    EXPECT_FALSE(t.thermogramInUse);
    // EXPECT_EQ, not DOUBLE_EQ: the default is expected to be exactly the float 0.01f.
    EXPECT_EQ(s.mpFlowrate, 0.01f);
    EXPECT_EQ(s.mpUPlimit, 2500);
    EXPECT_EQ(s.mpLPlimit, 0);
    EXPECT_EQ(s.ChtProperties.cpViewWindow, "TenMinutes");
    EXPECT_EQ(s.ChtProperties.cpStep, "OneMinute");
    EXPECT_EQ(s.ChtProperties.cpScroll, "ThirtySeconds");
    EXPECT_EQ(s.ChtProperties.cpColour, clBlue);
    EXPECT_EQ(s.ChtProperties.cpBcolour, 0x00D5FEFFu);
    EXPECT_EQ(s.ChtProperties.cpViewSeries, 1);
    EXPECT_DOUBLE_EQ(s.ChtProperties.cpYmaxValue, 2000);
    EXPECT_EQ(s.OffOptions.ooIdleTime, 1);
    EXPECT_EQ(s.OffOptions.ooP1speed, -1);
    EXPECT_DOUBLE_EQ(s.OffOptions.ooSsiIdlePumpFlow, -1);
    EXPECT_TRUE(s.MethodFile.isEmpty());
    EXPECT_EQ(s.Setup.Thermogram.Address1, 37);
    // The tuning values come from chrom.ini's section for the initial temperature. With no
    // chrom.ini and no Config.ini these four are the expected result.
    EXPECT_EQ(s.Sp2TuneVals, (TTuneRec{310, 26, 11, 98}));

    // An empty file reads the same.
    WriteConfig("");
    // A present but empty Config.ini must read the same as a missing one.
    ExpectSameSettings(LoadAppSettings(Folder), TAppSettings());
}

// Saves in the C locale and then in German, where decimalPoint() is a comma. Only keys with a
// GermanText differ, so number formatting follows the current default locale.
TEST_F(TAppSettingsTest, RoundTripKeyByKeyInEachLocale) {
    for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        TLocaleGuard guard(locale);
        const bool german = locale.decimalPoint() == ",";
        // Removed each pass: saving keeps keys already in the file, so the first locale's file
        // would otherwise mix into the second's.
        QFile::remove(Config);
        TAppSettings s = ChangedSettings();
        // In the German pass the row cell is given as a user typing in that locale would enter it,
        // with a decimal comma.
        if (german)
            s.ThermogramRows[0][1] = "450,5";
        ASSERT_TRUE(SaveAppSettings(Folder, s));
        for (const TKeyCase& k : ChangedKeys) {
            SCOPED_TRACE(std::string(k.Section) + "/" + k.Key);
            // Picks the locale-specific text only where one exists; a nullptr GermanText means the
            // value has no decimal.
            QString expected = QString::fromUtf8(german && k.GermanText ? k.GermanText : k.Text);
            if (german && QString(k.Key) == "S1")
                expected = "S1,\"450,5\",5,2"; // the decimal comma stays inside its cell
            EXPECT_EQ(Value(k.Section, k.Key), expected);
        }
        // The idle flow is read as "SSIIdlePumpFlow" but written under its own spelling.
        EXPECT_TRUE(ReadAll(Config).contains("SsiIdlePumpFlow="));
        // With no existing file and the default poll interval, that key is not written at all.
        EXPECT_FALSE(ReadAll(Config).contains("Pump_CheckTicks"));
        // Reloading in the same locale must give back the settings that were saved, German decimal
        // row included.
        ExpectSameSettings(LoadAppSettings(Folder), s);
    }
}

// Checks that sections and keys appear in the file in the order the save writes them, not sorted,
// including keys the round-trip table does not list.
TEST_F(TAppSettingsTest, SectionsAndKeysInTheOrderWritten) {
    ASSERT_TRUE(SaveAppSettings(Folder, ChangedSettings()));
    const TIniFile ini(Config);
    EXPECT_EQ(ini.ReadSections(), QStringList({"Setup", "Chart_Properties", "Filename", "OffOptions", "Thermogram"}));
    EXPECT_EQ(
        ini.ReadSection("Setup"),
        QStringList({"Port_I",      "Port_AS",       "AS_Type",       "Rack0",         "Rack1",         "Rack2",
                     "Rack3",       "Rack4",         "Rack5",         "Rack6",         "Rack7",         "Rack8",
                     "zPosition",   "ProbeSpeed",    "WashPumpInUse", "TurnASpumpOff", "ASpumpRPM",     "Port_PUMP",
                     "Use_PUMP",    "PUMP_Type",     "Pump_FlowRate", "Pump_UP_Limit", "Pump_LP_Limit", "Port_PC_PUMP",
                     "Use_PC_PUMP", "Use_Thermogram"}));
    EXPECT_EQ(ini.ReadSection("Chart_Properties"),
              QStringList({"DrawAll", "ViewWindow", "Step", "Scroll", "Colour", "BColour", "ViewSeries", "XAxisAutoMin",
                           "XAxisAutoMax", "XAxisMaxValue", "XAxisMinValue", "YAxisAutoMin", "YAxisAutoMax",
                           "YAxisMaxValue", "YAxisMinValue"}));
    EXPECT_EQ(ini.ReadSection("OffOptions"),
              QStringList({"Pump1", "Pump2", "Pump1Speed", "Pump2Speed", "AnalysisGas", "DryerGas", "LampCurrent",
                           "SSIsinglePump", "SsiIdlePumpFlow", "SSIdualPump", "IdleTime", "ProbeUp", "WashPump"}));
    EXPECT_EQ(ini.ReadSection("Thermogram"),
              QStringList({"Address", "ComNumber", "InitialTemperature", "MaxTemperature", "S1", "S2"}));
}

// Describes a file written by hand or by another program: lower-case section and key names, the
// sampler model by name, keys the save never writes, a tuning section named by a temperature, and
// sections this code does not own.
TEST_F(TAppSettingsTest, StoredValuesAsOtherProgramsAndOlderFilesWriteThem) {
    // Lines end in CR LF; the section is spelled "[setup]" and the key "as_type", so matching has
    // to ignore case.
    WriteConfig("[setup]\r\n"
                "as_type=cetac\r\n"
                "Pump_CheckTicks=10\r\n"
                "Port_AS=2\r\n"
                "Use_Thermogram=1\r\n"
                "[Thermogram]\r\n"
                "ComNumber=3\r\n"
                "Address=12\r\n"
                "InitialTemperature=60\r\n"
                "S1=S1,450,5,2\r\n"
                "S3=S3,700,1,1\r\n"
                "[60]\r\n"
                "Sp_Band=200\r\n"
                "Sp_Cyct=50\r\n"
                "[OffOptions]\r\n"
                "SsiIdlePumpFlow=0.5\r\n"
                "[Chart_Properties]\r\n"
                "Colour=$000000FF\r\n"
                "BColour=clwhite\r\n"
                "ViewWindow=onehour\r\n"
                "[SerialPorts]\r\n"
                "COM3=/dev/ttyUSB0\r\n");
    TAppSettings s = LoadAppSettings(Folder);
    // "cetac" is matched regardless of case to the CETAC model.
    EXPECT_EQ(s.Setup.SamplerType, itCetac);
    // No Use flag is stored for the sampler: a non-zero Port_AS (2) is enough for it to count as
    // in use.
    EXPECT_TRUE(s.Setup.samplerInUse);
    // The depth and first rack size below are what the test expects for a CETAC when the file
    // stores none.
    EXPECT_EQ(s.Setup.zPosition, "140"); // the CETAC's own depth when none is stored
    EXPECT_EQ(s.Setup.Racks[0], 10);     // the default 6 is no CETAC rack
    EXPECT_EQ(s.Setup.PumpCheckTicks, 10);
    EXPECT_EQ(s.Setup.Thermogram.ComNumber, 3);
    EXPECT_EQ(s.Setup.Thermogram.Address1, 12);
    // Section [60] is picked because InitialTemperature is 60. It supplies Sp_Band 200 and Sp_Cyct
    // 50, while the two middle values keep the defaults 26 and 11 from {310, 26, 11, 98}.
    EXPECT_EQ(s.Sp2TuneVals, (TTuneRec{200, 26, 11, 50}));
    EXPECT_EQ(s.ThermogramRows[0], QStringList({"S1", "450", "5", "2"}));
    // S2 is absent, so row 1 is empty, yet S3 still loads into row 2: rows are placed by key, not
    // packed together.
    EXPECT_TRUE(s.ThermogramRows[1].isEmpty());
    EXPECT_EQ(s.ThermogramRows[2], QStringList({"S3", "700", "1", "1"}));
    EXPECT_DOUBLE_EQ(s.OffOptions.ooSsiIdlePumpFlow, 0.5);
    EXPECT_EQ(s.ChtProperties.cpColour, clRed);
    EXPECT_EQ(s.ChtProperties.cpBcolour, clWhite);
    EXPECT_EQ(s.ChtProperties.cpViewWindow, "OneHour");

    // The links get them as the main window's links would.
    TComPort inst, sampler, pump, pcPump;
    TCal3300 controller;
    // Set to another model first, so itCetac afterwards proves ApplyAppSettingsToLinks changed it.
    sampler.SetInstrumentType(it73100);
    // The links are passed in the order instrument, sampler, pump, PC pump, temperature
    // controller.
    ApplyAppSettingsToLinks(s, {&inst, &sampler, &pump, &pcPump, &controller});
    EXPECT_EQ(sampler.InstrumentType(), itCetac);
    EXPECT_EQ(sampler.ComNumber(), 2);
    EXPECT_EQ(sampler._rack0, 10);
    EXPECT_EQ(sampler.zPosition, "140");
    // No ProbeSpeed was stored, so the sampler gets the default.
    EXPECT_EQ(sampler.ProbeSpeed, psMedium);
    // The pump link is not given the stored 10 as is; the expected 180 shows the value is
    // converted on the way.
    EXPECT_EQ(pump.PumpCheckTicks, 180);
    EXPECT_EQ(controller.Address(), 12);
    EXPECT_EQ(controller.ComNumber(), 3);
    // The controller's set point 2 is the programme's initial temperature, 60.
    EXPECT_EQ(controller.setPoint2, 60.0f);
    EXPECT_EQ(controller.MaxSP1, 600);
    EXPECT_EQ(controller.Sp2TuneVals, (TTuneRec{200, 26, 11, 50}));

    // Saving: the model by its name, the poll interval and other programs' sections left as they are.
    s.ThermogramRows[2].clear();
    ASSERT_TRUE(SaveAppSettings(Folder, s));
    // The model read from lower-case "cetac" is written back under its upper-case name.
    EXPECT_EQ(Value("Setup", "AS_Type"), "CETAC");
    // A poll interval already present in the file is written back unchanged.
    EXPECT_EQ(Value("Setup", "Pump_CheckTicks"), "10");
    // [SerialPorts] and [60] belong to other code; saving must leave them alone.
    EXPECT_EQ(Value("SerialPorts", "COM3"), "/dev/ttyUSB0");
    EXPECT_EQ(Value("60", "Sp_Band"), "200");
    // The lookup spells the key differently from what is written ("SsiIdlePumpFlow"), so this
    // passes only if TIniFile matches keys regardless of case.
    EXPECT_EQ(Value("OffOptions", "SSIIdlePumpFlow"), "0.5");
}

// Each value names no model, speed, rack size, port, colour, range or count, or is out of range,
// so the field keeps its default and loading goes on with the rest of the file.
TEST_F(TAppSettingsTest, ValuesThatNameNothingKeepTheirDefaults) {
    struct TCase {
        const char* Line;
        std::function<bool(const TAppSettings&)> HasDefault;
    };
    const TCase cases[] = {
        {"[Setup]\nAS_Type=AA", [](const TAppSettings& s) { return s.Setup.SamplerType == it73100; }},
        {"[Setup]\nAS_Type=73130", [](const TAppSettings& s) { return s.Setup.SamplerType == it73100; }},
        {"[Setup]\nProbeSpeed=psTurbo", [](const TAppSettings& s) { return s.Setup.ProbeSpeed == psMedium; }},
        {"[Setup]\nProbeSpeed=Slow", [](const TAppSettings& s) { return s.Setup.ProbeSpeed == psMedium; }},
        {"[Setup]\nRack1=33", [](const TAppSettings& s) { return s.Setup.Racks[1] == 21; }},
        {"[Setup]\nRack8=21", [](const TAppSettings& s) { return s.Setup.Racks[8] == 6; }},
        {"[Setup]\nAS_Type=73110\nRack0=6\nRack4=6",
         [](const TAppSettings& s) { return s.Setup.Racks[0] == 5 && s.Setup.Racks[4] == 21; }},
        {"[Setup]\nPort_I=COM3", [](const TAppSettings& s) { return s.Setup.InstPort == 0; }},
        {"[Setup]\nPump_FlowRate=fast", [](const TAppSettings& s) { return s.mpFlowrate == 0.01f; }},
        {"[Chart_Properties]\nViewWindow=TwoDays",
         [](const TAppSettings& s) { return s.ChtProperties.cpViewWindow == "TenMinutes"; }},
        {"[Chart_Properties]\nStep=", [](const TAppSettings& s) { return s.ChtProperties.cpStep == "OneMinute"; }},
        {"[Chart_Properties]\nScroll=dtOneHour",
         [](const TAppSettings& s) { return s.ChtProperties.cpScroll == "ThirtySeconds"; }},
        {"[Chart_Properties]\nColour=clBluish",
         [](const TAppSettings& s) { return s.ChtProperties.cpColour == clBlue; }},
        {"[Chart_Properties]\nBColour=$00GG0000",
         [](const TAppSettings& s) { return s.ChtProperties.cpBcolour == 0x00D5FEFF; }},
        {"[Chart_Properties]\nYAxisMaxValue=1e999",
         [](const TAppSettings& s) { return s.ChtProperties.cpYmaxValue == 2000; }},
        {"[Setup]\nPump_CheckTicks=0", [](const TAppSettings& s) { return s.Setup.PumpCheckTicks == 4; }},
        {"[Setup]\nPump_CheckTicks=200000000", [](const TAppSettings& s) { return s.Setup.PumpCheckTicks == 4; }},
        {"[OffOptions]\nIdleTime=ten", [](const TAppSettings& s) { return s.OffOptions.ooIdleTime == 1; }},
    };
    // Each case overwrites the whole file, so no earlier case's keys remain.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        // The bad value comes first in its section: loading goes on past it.
        WriteConfig(QByteArray(c.Line) + "\nWashPumpInUse=1\nDrawAll=1\nProbeUp=1\n");
        const TAppSettings s = LoadAppSettings(Folder);
        EXPECT_TRUE(c.HasDefault(s));
        EXPECT_TRUE(s.Setup.WashPumpInUse || s.ChtProperties.cpDrawAll || s.OffOptions.ooProbeUp);
    }
}

// The pump's values are held to what the inspector's editors take when they are read, so that the rows, what a
// pump start sends and what the close writes back are one value; a port number that names no port is no port.
TEST_F(TAppSettingsTest, PumpValuesAreHeldToTheEditorsRangeAndPortsThatNameNothingAreNone) {
    // The expected result of each set of pump lines after loading: flow, upper limit and lower
    // limit.
    const struct {
        const char* Lines;
        float Flow;
        int UP, LP;
    } pumps[] = {
        {"Pump_UP_Limit=3000\n", 0.01f, 2500, 0},
        {"Pump_UP_Limit=50\n", 0.01f, 100, 0},
        {"Pump_LP_Limit=-20\n", 0.01f, 2500, 0},
        {"Pump_LP_Limit=2450\n", 0.01f, 2500, 2400},
        {"Pump_UP_Limit=300\nPump_LP_Limit=500\n", 0.01f, 600, 500},
        {"Pump_UP_Limit=9000\nPump_LP_Limit=9000\n", 0.01f, 2500, 2400},
        {"Pump_FlowRate=12.5\n", 9.99f, 2500, 0},
        {"Pump_FlowRate=0\n", 0.01f, 2500, 0},
        {"Pump_FlowRate=-1\n", 0.01f, 2500, 0},
        {"Pump_FlowRate=1.234\n", 1.23f, 2500, 0},
        {"Pump_FlowRate=1.5\nPump_UP_Limit=2000\nPump_LP_Limit=100\n", 1.5f, 2000, 100},
    };
    // The observed limits: the upper limit is held to 100..2500 and the lower limit to 0..upper
    // minus 100. When the lower limit is above the upper, the upper is raised to lower + 100 (300
    // and 500 give 600 and 500). When both are 9000, they give 2500 and 2400. Flow is held to
    // 0.01..9.99 and cut to two decimals, so 1.234 gives 1.23.
    for (const auto& c : pumps) {
        SCOPED_TRACE(c.Lines);
        WriteConfig(QByteArray("[Setup]\n") + c.Lines);
        const TAppSettings s = LoadAppSettings(Folder);
        EXPECT_EQ(s.mpFlowrate, c.Flow);
        EXPECT_EQ(s.mpUPlimit, c.UP);
        EXPECT_EQ(s.mpLPlimit, c.LP);
    }

    // Negative and too-large port numbers, and a controller port of -2, must all load as port 0.
    WriteConfig("[Setup]\nPort_I=-3\nPort_AS=-1\nPort_PUMP=-70000\nPort_PC_PUMP=70000\nUse_Thermogram=1\n"
                "[Thermogram]\nComNumber=-2\n");
    const TAppSettings s = LoadAppSettings(Folder);
    EXPECT_EQ(s.Setup.InstPort, 0);
    EXPECT_EQ(s.Setup.SamplerPort, 0);
    // Port_AS loaded as 0, so the sampler is not in use either.
    EXPECT_FALSE(s.Setup.samplerInUse);
    EXPECT_EQ(s.Setup.PumpPort, 0);
    EXPECT_EQ(s.Setup.PcPumpPort, 0);
    EXPECT_EQ(s.Setup.Thermogram.ComNumber, 0);
    // Saving writes the corrected 0s, not the bad values that were read.
    ASSERT_TRUE(SaveAppSettings(Folder, s));
    for (const char* key : {"Port_I", "Port_AS", "Port_PUMP", "Port_PC_PUMP"})
        EXPECT_EQ(Value("Setup", key), "0") << key;
    EXPECT_EQ(Value("Thermogram", "ComNumber"), "0");
}

// Five programme rows loaded, then row 2's temperature emptied: saving keeps the rows before it
// and drops every row from that one on from the file.
TEST_F(TAppSettingsTest, ProgrammeRowsStopAtTheFirstWithoutTemperatureAndLaterRowsLeaveTheFile) {
    WriteConfig("[Setup]\nUse_Thermogram=1\n"
                "[Thermogram]\nS1=S1,300,1,1\nS2=S2,400,1,1\nS3=S3,500,1,1\nS4=S4,600,1,1\nS5=S5,700,1,1\n");
    TAppSettings s = LoadAppSettings(Folder);
    // The thermogram section is read only because Use_Thermogram=1 is set.
    ASSERT_EQ(s.ThermogramRows[4], QStringList({"S5", "700", "1", "1"}));

    // The user empties S3's temperature: S4 and S5 are no longer part of the programme.
    s.ThermogramRows[0] = {"S1", "450", "5", "2"};
    // An empty temperature cell ends the programme, even though rows 3 and 4 are still filled in
    // memory.
    s.ThermogramRows[2] = {"S3", "", "1", "1"};
    ASSERT_TRUE(SaveAppSettings(Folder, s));
    EXPECT_EQ(Value("Thermogram", "S1"), "S1,450,5,2");
    EXPECT_EQ(Value("Thermogram", "S2"), "S2,400,1,1");
    // The keys for those rows are removed from the file, not just left with their old values.
    for (const char* key : {"S3", "S4", "S5"})
        EXPECT_EQ(Value("Thermogram", key), "<missing>") << key;

    const TAppSettings again = LoadAppSettings(Folder);
    EXPECT_EQ(again.ThermogramRows[1], QStringList({"S2", "400", "1", "1"}));
    for (int r = 2; r < 5; ++r)
        EXPECT_TRUE(again.ThermogramRows[r].isEmpty()) << r;

    // Without the controller in use the section is neither read nor written.
    s.Setup.thermogramInUse = false;
    s.ThermogramRows[1] = {};
    ASSERT_TRUE(SaveAppSettings(Folder, s));
    EXPECT_EQ(Value("Thermogram", "S2"), "S2,400,1,1");
    // With the controller off, loading also skips the section, so S1 in the file does not reach
    // row 0.
    EXPECT_TRUE(LoadAppSettings(Folder).ThermogramRows[0].isEmpty());
}

// A failed save returns false and fills the error text.
TEST_F(TAppSettingsTest, AFailedWriteIsReportedAndTheOldFileStaysWhole) {
    // A folder that cannot hold the file: the write fails as a whole.
    const QString missing = Dir.filePath("gone/");
    QString error;
    EXPECT_FALSE(SaveAppSettings(missing, ChangedSettings(), &error));
    EXPECT_FALSE(error.isEmpty());

    // A file that cannot be read is never written over.
    WriteConfig("[Setup]\nPort_I=3\n");
    // Only the owner's write permission is left, so an existing file cannot be read and its
    // unknown keys cannot be kept.
    ASSERT_TRUE(QFile::setPermissions(Config, QFileDevice::WriteOwner));
    // When the process can still open the file, as root can, the check cannot be made and is
    // skipped.
    if (!QFile(Config).open(QIODevice::ReadOnly)) { // root reads anything
        error.clear();
        EXPECT_FALSE(SaveAppSettings(Folder, ChangedSettings(), &error));
        EXPECT_FALSE(error.isEmpty());
        // Read permission is given back so ReadAll can check the bytes, and the temporary folder
        // can be removed afterwards.
        QFile::setPermissions(Config, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(ReadAll(Config), "[Setup]\nPort_I=3\n");
    }
}

// Widths are stored divided by the screen scale and multiplied back when read.
TEST_F(TAppSettingsTest, GridColumnWidthsKeepTheirSizeAcrossScreenScales) {
    WriteConfig("[Setup]\nPort_I=3\n[GridColumnSize]\nCol1=abc\n");
    // At scale 1.5, 30 is stored as 20 and 101 (67.33) as 67. Col1's "abc" is replaced and [Setup]
    // is left untouched.
    ASSERT_TRUE(SaveGridColumnWidths(Folder, {30, 101, 64}, 1.5));
    EXPECT_EQ(Value("GridColumnSize", "Col0"), "20");
    EXPECT_EQ(Value("GridColumnSize", "Col1"), "67");
    EXPECT_EQ(Value("Setup", "Port_I"), "3");
    // Read back at 1.5, 67 gives 100 rather than 101, so a width can lose a pixel. The fourth
    // column has no stored key and keeps the given default 4.
    EXPECT_EQ(LoadGridColumnWidths(Folder, {1, 2, 3, 4}, 1.5), QList<int>({30, 100, 64, 4}));
    // Only as many columns as defaults are read: 20 and 67 at scale 2.0 give 40 and 134.
    EXPECT_EQ(LoadGridColumnWidths(Folder, {1, 2}, 2.0), QList<int>({40, 134}));
    WriteConfig("[GridColumnSize]\nCol0=wide\n");
    // A stored width that is not a number falls back to that column's default.
    EXPECT_EQ(LoadGridColumnWidths(Folder, {25}, 1.0), QList<int>({25}));
}

// Tuning values are looked up in chrom.ini under a section named exactly by the temperature text.
TEST(ChromIni, TuningValuesByTemperatureText) {
    QTemporaryDir dir;
    // With no chrom.ini the result is the defaults {140, 11, 5, 43}.
    EXPECT_EQ(ReadChromTuneValues(dir.path(), "450"), (TTuneRec{140, 11, 5, 43}));
    WriteAll(dir.filePath("chrom.ini"), "[450]\nSp_Band=150\nSp_Intt=12\nSp_Dert=6\nSp_Cyct=44\n"
                                        "[450,5]\nSp_Band=151\n");
    EXPECT_EQ(ReadChromTuneValues(dir.path(), "450"), (TTuneRec{150, 12, 6, 44}));
    // "450,5" is its own section, separate from [450]. It stores only Sp_Band, so the other three
    // keep the defaults. The folder may also be passed with a trailing slash.
    EXPECT_EQ(ReadChromTuneValues(dir.path() + "/", "450,5"), (TTuneRec{151, 11, 5, 43}));
    // A temperature with no section of its own also gives the defaults.
    EXPECT_EQ(ReadChromTuneValues(dir.path(), "500"), (TTuneRec{140, 11, 5, 43}));
}

// Each case must convert both ways: list to text and back to the same list.
TEST(CommaText, ItemsWithSeparatorsAreQuoted) {
    struct TCase {
        QStringList Items;
        const char* Text;
    };
    // Cells holding a comma, blank or quote are quoted, with any quote inside doubled. A lone
    // empty item is written as a pair of quotes, so it cannot be confused with the empty list in
    // the last check.
    const TCase cases[] = {
        {{"S1", "450", "5", "2"}, "S1,450,5,2"},
        {{"S1", "450,5", "5", "2"}, "S1,\"450,5\",5,2"},
        {{"S1", "", "5", ""}, "S1,,5,"},
        {{""}, "\"\""},
        {{"a b", "say \"hi\""}, "\"a b\",\"say \"\"hi\"\"\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ListToCommaText(c.Items), c.Text);
        EXPECT_EQ(CommaTextToList(c.Text), c.Items);
    }
    // Hand-edited files: blanks separate unquoted items, as they always did.
    EXPECT_EQ(CommaTextToList(" S1, 450 ,5"), QStringList({"S1", "450", "5"}));
    EXPECT_EQ(CommaTextToList(""), QStringList());
}
