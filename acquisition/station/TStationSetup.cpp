/*
 * Translates between the station set-up as stored and the live links, and supplies the
 * autosampler's model, rack and probe-speed texts. SetupFromLinks copies the current set-up and
 * overwrites the parts the links hold, which gives the port dialog its starting choices.
 * ApplyPortSetup closes the links and then calls ApplySetupToLinks to write a chosen set-up back
 * into them. RackItems lists the rack sizes each model offers, and OfferedRacks replaces stored
 * sizes that are not on those lists with their defaults.
 */
#include "TStationSetup.h"

#include "TCal3300.h"

#include <algorithm>

namespace {

// These four types are the only ones SetupFromLinks accepts as a sampler type.
constexpr std::array<TInstrumentType, 4> Models{it73100, it73110, it73120, itCetac};

const QStringList LargeRacks{QStringLiteral("21"), QStringLiteral("24"), QStringLiteral("40"), QStringLiteral("60"),
                             QStringLiteral("90")};

struct TProbeSpeedEntry {
    TProbeSpeed Speed;
    const char* Text;
};
constexpr std::array<TProbeSpeedEntry, 4> ProbeSpeeds{{
    {psFast, "Fast"},
    {psMedium, "Medium"},
    {psSlow, "Slow"},
    {psSeptum, "Septum"},
}};

} // namespace

const std::array<TInstrumentType, 4>& SamplerModels() {
    return Models;
}

// Any type not listed, it73100 included, reads as "73100".
QString SamplerModelText(TInstrumentType Model) {
    switch (Model) {
    case it73110:
        return QStringLiteral("73110");
    case it73120:
        return QStringLiteral("73120");
    case itCetac:
        return QStringLiteral("CETAC");
    default:
        return QStringLiteral("73100");
    }
}

// The match ignores case and surrounding spaces, so " cetac " gives itCetac. A text that matches
// no model gives nullopt.
std::optional<TInstrumentType> SamplerModelFromText(const QString& Text) {
    for (TInstrumentType m : Models)
        if (Text.trimmed().compare(SamplerModelText(m), Qt::CaseInsensitive) == 0)
            return m;
    return std::nullopt;
}

// Rack 0 offers {5, 34} on a 73110, {5, 10} on a CETAC, and {6} on the others. Rack 4 offers {6}
// only on a 73100, and rack 8 always offers {6}. Every other rack offers the large sizes.
QStringList RackItems(TInstrumentType Model, int Rack) {
    switch (Rack) {
    case 0:
        if (Model == it73110)
            return {QStringLiteral("5"), QStringLiteral("34")};
        if (Model == itCetac)
            return {QStringLiteral("5"), QStringLiteral("10")};
        return {QStringLiteral("6")};
    case 4:
        return Model == it73100 ? QStringList{QStringLiteral("6")} : LargeRacks;
    case 8:
        return {QStringLiteral("6")};
    default:
        return LargeRacks;
    }
}

int RackDefault(TInstrumentType Model, int Rack) {
    // The CETAC's first rack holds its ten standards; every other list starts with its choice.
    if (Rack == 0 && Model == itCetac)
        return 10;
    // Every list is non-empty, so constFirst has an item. For example, a 73110's rack 0 gives 5.
    return RackItems(Model, Rack).constFirst().toInt();
}

// Each rack is checked against its model's list. For example, a 73100 with rack 4 stored as 24 is
// offered 6, while a 73120 keeps 24.
std::array<int, 9> OfferedRacks(TInstrumentType Model, const std::array<int, 9>& Racks) {
    std::array<int, 9> offered = Racks;
    for (int r = 0; r < 9; ++r)
        if (!RackItems(Model, r).contains(QString::number(Racks[r])))
            offered[r] = RackDefault(Model, r);
    return offered;
}

QString ProbeSpeedText(TProbeSpeed Speed) {
    // The table is indexed by the enum's value, so its order must follow the enum's. A value past
    // 3 makes at() throw std::out_of_range.
    return QString::fromLatin1(ProbeSpeeds.at(Speed).Text);
}

// For example, psSlow gives "psSlow".
QString ProbeSpeedName(TProbeSpeed Speed) {
    return QStringLiteral("ps") + ProbeSpeedText(Speed);
}

// The inverse of ProbeSpeedName, ignoring case and surrounding spaces, so "PSFAST" gives psFast.
std::optional<TProbeSpeed> ProbeSpeedFromName(const QString& Name) {
    for (const TProbeSpeedEntry& e : ProbeSpeeds)
        if (Name.trimmed().compare(ProbeSpeedName(e.Speed), Qt::CaseInsensitive) == 0)
            return e.Speed;
    return std::nullopt;
}

QString DefaultProbeDepth(TInstrumentType Model) {
    // The link knows each model's depth; it starts as a 73100, as the main window creates it, so a model
    // without a depth of its own keeps the 73100's.
    TComPort link;
    link.SetInstrumentType(it73100);
    link.SetInstrumentType(Model);
    return link.zPosition;
}

void ApplySetupToLinks(const TStationSetup& Setup, const TStationLinks& Links) {
    if (Links.Inst)
        Links.Inst->SetComNumber(Setup.InstPort);
    if (TComPort* as = Links.Sampler) {
        as->SetComNumber(Setup.SamplerPort);
        // The model sets the line and the rack defaults first; the stored racks then overwrite them.
        as->SetInstrumentType(Setup.SamplerType);
        // The pointer table lets one loop copy Racks[0..8] into the nine separate fields in order.
        int* racks[9] = {&as->_rack0, &as->_rack1, &as->_rack2, &as->_rack3, &as->_rack4,
                         &as->_rack5, &as->_rack6, &as->_rack7, &as->_rack8};
        for (int r = 0; r < 9; ++r)
            *racks[r] = Setup.Racks[r];
        as->zPosition = Setup.zPosition;
        as->ProbeSpeed = Setup.ProbeSpeed;
        as->washPumpInUse = Setup.WashPumpInUse;
        as->TurnASpumpOff = Setup.TurnASpumpOff;
        as->ASpumpRPM = Setup.ASpumpRPM;
    }
    if (TComPort* pump = Links.Pump) {
        pump->SetComNumber(Setup.PumpPort);
        pump->SetGradientPump(Setup.GradientPump);
        // The stored value is multiplied by 18, so 5 becomes 90.
        pump->PumpCheckTicks = Setup.PumpCheckTicks * 18;
    }
    if (Links.PcPump)
        Links.PcPump->SetComNumber(Setup.PcPumpPort);
    // The controller is written only while the thermogram is in use. Otherwise it keeps its
    // earlier address, port and temperatures.
    if (TCal3300* c = Links.Controller; c && Setup.thermogramInUse) {
        c->SetAddress(Setup.Thermogram.Address1);
        c->SetComNumber(Setup.Thermogram.ComNumber);
        c->setPoint2 = static_cast<float>(Setup.Thermogram.InitialTemp);
        c->MaxSP1 = Setup.Thermogram.MaxTemp;
    }
}

TStationSetup SetupFromLinks(const TStationSetup& Current, const TStationLinks& Links) {
    // Starting from Current carries over whatever the links do not hold, such as the devices in
    // use and the thermogram settings.
    TStationSetup s = Current;
    if (Links.Inst)
        s.InstPort = Links.Inst->ComNumber();
    if (const TComPort* as = Links.Sampler) {
        s.SamplerPort = as->ComNumber();
        // A link type outside the four models leaves Current's SamplerType unchanged.
        if (std::find(Models.begin(), Models.end(), as->InstrumentType()) != Models.end())
            s.SamplerType = as->InstrumentType();
        s.Racks = {as->_rack0, as->_rack1, as->_rack2, as->_rack3, as->_rack4,
                   as->_rack5, as->_rack6, as->_rack7, as->_rack8};
        s.zPosition = as->zPosition;
        s.ProbeSpeed = as->ProbeSpeed;
        s.WashPumpInUse = as->washPumpInUse;
        s.TurnASpumpOff = as->TurnASpumpOff;
        s.ASpumpRPM = as->ASpumpRPM;
    }
    if (const TComPort* pump = Links.Pump) {
        s.PumpPort = pump->ComNumber();
        s.GradientPump = pump->GradientPump();
    }
    if (Links.PcPump)
        s.PcPumpPort = Links.PcPump->ComNumber();
    return s;
}

void ApplyPortSetup(const TStationSetup& New, const TStationLinks& Links) {
    // Closed links are opened, reset and identified again on their new ports by the next connection.
    for (TComPort* link : {Links.Inst, Links.Sampler, Links.Pump})
        if (link)
            link->SetOpen(false);
    // A controller left on its old port would go on polling a device that is no longer part of the station.
    if (TCal3300* c = Links.Controller;
        c && c->Connected() && (!New.thermogramInUse || New.Thermogram.ComNumber != c->ComNumber()))
        c->CloseComPort();
    // The new settings are written after the links are closed, so the next connection opens them
    // on their new ports.
    ApplySetupToLinks(New, Links);
}
