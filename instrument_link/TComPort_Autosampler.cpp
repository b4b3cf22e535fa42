// Autosampler moves and probe: the CETAC model and the own 73100, 73110 and 73120 models.
//
// Every operation writes one command line, waits for one of the model's replies and reports the outcome;
// a failure that ends an operation shows one error box. Failed moves are re-issued in a bounded loop (the
// shared counter rises once per re-issue and falls to 0 on an accepted move or when a move is given up), so
// a device that never answers costs a known number of attempts and one box.

#include "MyUtils.h"
#include "TComPort.h"
#include "TDilutor.h"

#include "TDialogs.h"

namespace {

// What the moves and the probe of one model family send, accept and wait for.
struct TModelProtocol {
    const char* Reply;   // alternatives: failure ^ success
    int ProbeTicks;      // probe-up and probe-down wait
    const char* HomeKey; // keys by which the move wait recognises the home and wash moves
    const char* WashKey;
    int Reissues; // re-issues of a failed move (CETAC: home move only)
    int MaxDepth; // deepest probe position
};

constexpr TModelProtocol CetacProtocol{"ERROR:^OK:", 72, "0-0", "0-1", 2, 140};
constexpr TModelProtocol OwnProtocol{"ERR^OK", 144, "9,55", "13,14", 20, 160};

constexpr int MoveTicks = 198;
constexpr int WashProbeTicks = 72;
constexpr int Accepted = 2;

// The arm's reset run after "reset", by model.
int ResetRunTicks(TInstrumentType Kind) {
    switch (Kind) {
    case it73110:
        return 720;
    case it73120:
        return 630;
    default:
        return 576;
    }
}

// Motion profile per probe speed: the 18 commands of each column, sent in order.
constexpr const char* ProbeSpeedTable[18][4] = {
    {"stpr_x_vi(0.3)", "stpr_x_vi(0.2)", "stpr_x_vi(0.15)", "stpr_x_vi(0.15)"},
    {"stpr_x_vf(6)", "stpr_x_vf(5.5)", "stpr_x_vf(5)", "stpr_x_vf(5)"},
    {"stpr_x_a(1.5)", "stpr_x_a(1.25)", "stpr_x_a(1)", "stpr_x_a(1)"},
    {"stpr_x_j(0.0003)", "stpr_x_j(0.00015)", "stpr_x_j(0.000125)", "stpr_x_j(0.000125)"},
    {"stpr_t_vi(0.3)", "stpr_t_vi(0.2)", "stpr_t_vi(0.15)", "stpr_t_vi(0.15)"},
    {"stpr_t_vf(5.5)", "stpr_t_vf(5)", "stpr_t_vf(4.5)", "stpr_t_vf(4.5)"},
    {"stpr_t_a(1.5)", "stpr_t_a(1.25)", "stpr_t_a(1)", "stpr_t_a(1)"},
    {"stpr_t_j(0.0003)", "stpr_t_j(0.00015)", "stpr_t_j(0.000125)", "stpr_t_j(0.000125)"},
    {"stpr_zd_vi(0.3)", "stpr_zd_vi(0.2)", "stpr_zd_vi(0.15)", "stpr_zd_vi(0.01)"},
    {"stpr_zd_vf(3)", "stpr_zd_vf(2.5)", "stpr_zd_vf(2)", "stpr_zd_vf(0.55)"},
    {"stpr_zd_a(1.5)", "stpr_zd_a(1.25)", "stpr_zd_a(1)", "stpr_zd_a(1)"},
    {"stpr_zd_j(0.0003)", "stpr_zd_j(0.00015)", "stpr_zd_j(0.000125)", "stpr_zd_j(0.000125)"},
    {"stpr_zu_vi(0.3)", "stpr_zu_vi(0.2)", "stpr_zu_vi(0.15)", "stpr_zu_vi(0.15)"},
    {"stpr_zu_vf(3)", "stpr_zu_vf(1.75)", "stpr_zu_vf(0.75)", "stpr_zu_vf(2)"},
    {"stpr_zu_a(1.5)", "stpr_zu_a(1.25)", "stpr_zu_a(1)", "stpr_zu_a(1)"},
    {"stpr_zu_j(0.0003)", "stpr_zu_j(0.00015)", "stpr_zu_j(0.000125)", "stpr_zu_j(0.000125)"},
    {"tm_time(1)", "tm_time(1)", "tm_time(1)", "tm_time(0)"},
    {"sp_mode(0)", "sp_mode(0)", "sp_mode(0)", "sp_mode(1)"},
};

} // namespace

const std::array<QString, 16> AutosamplerTexts{
    QStringLiteral("Autosampler Error: "),
    QStringLiteral("Initialising"),
    QStringLiteral("Go To Wash Position"),
    QStringLiteral("Moving To Position"),
    QStringLiteral("Lowering Probe"),
    QStringLiteral("Raising Probe"),
    QStringLiteral("Setting Datum"),
    QStringLiteral("Not present"),
    QStringLiteral("Probe Error"),
    QStringLiteral("Dilutor"),
    QStringLiteral("Priming Dilutor"),
    QStringLiteral("Shared COM port: Cannot be closed"),
    QStringLiteral("Loading dilution sequence"),
    QStringLiteral("Setting Dilution Range"),
    QStringLiteral("Relay Failure"),
    QStringLiteral("Wash Pump Failure"),
};

bool TComPort::IsOwnModel() const {
    return FInstrumentType == it73100 || FInstrumentType == it73110 || FInstrumentType == it73120;
}

bool TComPort::IsAutosampler() const {
    return FInstrumentType == itCetac || IsOwnModel();
}

void TComPort::AutosamplerBox(const QString& Step) {
    if (QuietBoxes)
        return;
    ErrorBox(QStringLiteral("#") + QString::number(Tag) + QLatin1Char(' ') + AutosamplerTexts[0] + QLatin1Char(' ') +
             Step);
}

QString TComPort::CheckedDepth(const QString& Depth) const {
    // The depth travels inside a command line: only a plain whole number in the arm's range may pass, so no
    // text can end the command early or add another.
    const int maxDepth = FInstrumentType == itCetac ? CetacProtocol.MaxDepth : OwnProtocol.MaxDepth;
    if (Depth.isEmpty() || Depth.size() > 4)
        return {};
    for (QChar c : Depth)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    const int value = Depth.toInt();
    return value <= maxDepth ? QString::number(value) : QString();
}

TComPort::TMoveOutcome TComPort::Reissue(int Limit, const std::function<TMoveOutcome()>& Attempt,
                                         const std::function<void()>& GiveUp) {
    for (;;) {
        const TMoveOutcome outcome = Attempt();
        if (outcome == moAccepted) {
            counter = 0;
            return outcome;
        }
        if (outcome == moStopped)
            return outcome;
        if (counter < Limit) {
            ++counter;
            continue;
        }
        counter = 0;
        GiveUp();
        return moFailed;
    }
}

// --- home -------------------------------------------------------------------------------------------------

TComPort::TMoveOutcome TComPort::HomeAttempt() {
    if (FInstrumentType == itCetac) {
        SendToport(QStringLiteral("HOME\r"));
        PortReply = QString::fromLatin1(CetacProtocol.Reply);
        return WaitMoveDone(QString::fromLatin1(CetacProtocol.HomeKey), MoveTicks) == Accepted ? moAccepted : moFailed;
    }
    if (!RaiseProbe(QStringLiteral("0"))) {
        DoInstrumentAction(iaGoHome, false);
        AutosamplerBox(AutosamplerTexts[1]);
        return moStopped;
    }
    if (racksInUse) {
        SendToport(QStringLiteral("move_sample(") +
                   (ASamplerPos.size() > 1 ? ASamplerPos.at(1) : QStringLiteral("0,1")) + QStringLiteral(")\r"));
        _pos = 1;
    } else {
        SendToport(QStringLiteral("move_xy(9,55)\r"));
    }
    PortReply = QString::fromLatin1(OwnProtocol.Reply);
    return WaitMoveDone(QString::fromLatin1(OwnProtocol.HomeKey), MoveTicks) == Accepted ? moAccepted : moFailed;
}

bool TComPort::GoHome() {
    if (!IsAutosampler())
        return false;
    const int limit = FInstrumentType == itCetac ? CetacProtocol.Reissues : OwnProtocol.Reissues;
    // A home move accepted on a re-issue is a home move accepted.
    return Reissue(
               limit, [this] { return HomeAttempt(); },
               [this] {
                   DoInstrumentAction(iaGoHome, false);
                   AutosamplerBox(AutosamplerTexts[1]);
               }) == moAccepted;
}

bool TComPort::Initialise() {
    if (!IsOwnModel())
        return false;
    const QString reply = QString::fromLatin1(OwnProtocol.Reply);
    SendToport(QStringLiteral("reset\r"));
    PortReply = reply;
    WaitReply(PortReply, 72);
    // The arm's reset run; whether it ends in time decides nothing, the position check does.
    WaitReply(PortReply, ResetRunTicks(FInstrumentType));
    SendToport(QStringLiteral("position_read\r"));
    PortReply = reply;
    if (WaitReply(PortReply, 36) == Accepted)
        return GoHome();
    DoInstrumentAction(iaInitialise, false);
    AutosamplerBox(AutosamplerTexts[1]);
    Line()->Close();
    return false;
}

// --- wash -------------------------------------------------------------------------------------------------

TComPort::TMoveOutcome TComPort::WashAttempt() {
    if (FInstrumentType == itCetac) {
        SendToport(QStringLiteral("RINSE\r"));
        PortReply = QString::fromLatin1(CetacProtocol.Reply);
        return WaitMoveDone(QString::fromLatin1(CetacProtocol.WashKey), MoveTicks) == Accepted ? moAccepted : moFailed;
    }
    if (!RaiseProbe(QStringLiteral("0")))
        return moStopped;
    // The probe goes down into the wash station as soon as the arm gets there: both commands at once, then
    // one reply for the arm and one for the probe.
    SendToport(racksInUse ? QStringLiteral("move_sample(0,0)\r") : QStringLiteral("move_xy(13,14)\r"));
    SendToport(QStringLiteral("move_z(155)\r"));
    PortReply = QString::fromLatin1(OwnProtocol.Reply);
    const QString key = QString::fromLatin1(OwnProtocol.WashKey);
    const bool arm = WaitMoveDone(key, MoveTicks) == Accepted;
    const bool probe = WaitMoveDone(key, WashProbeTicks) == Accepted;
    return arm && probe ? moAccepted : moFailed;
}

void TComPort::GoToWash() {
    if (!IsAutosampler())
        return;
    auto giveUp = [this] {
        DoInstrumentAction(iaGoToWash, false);
        AutosamplerBox(AutosamplerTexts[2]);
    };
    if (FInstrumentType == itCetac) {
        Reissue(
            0, [this] { return WashAttempt(); }, giveUp);
        return;
    }
    bool firstAttempt = true;
    bool probeRefused = false;
    Reissue(
        OwnProtocol.Reissues,
        [&] {
            const TMoveOutcome outcome = WashAttempt();
            probeRefused = firstAttempt && outcome == moStopped;
            firstAttempt = false;
            return outcome;
        },
        giveUp);
    if (probeRefused)
        return;
    // The wash pump runs while the probe sits in the wash station, whatever the arm answered.
    if (washPumpInUse && !PumpActive) {
        Relay_Write('a', 1);
        PumpActive = true;
    }
}

// --- probe ------------------------------------------------------------------------------------------------

bool TComPort::RaiseProbe(const QString& Position) {
    Q_UNUSED(Position);
    if (!IsAutosampler())
        return false;
    if (FInstrumentType == itCetac) {
        SendToport(QStringLiteral("UP\r"));
        PortReply = QString::fromLatin1(CetacProtocol.Reply);
    } else {
        if (washPumpInUse && PumpActive && TurnASpumpOff) {
            Relay_Write('a', 0);
            PumpActive = false;
        }
        SendToport(QStringLiteral("move_z(0)\r"));
        PortReply = QString::fromLatin1(OwnProtocol.Reply);
    }
    return WaitProbeDone(QString(), QLatin1Char('U')) == Accepted;
}

void TComPort::LowerProbe(const QString& Position) {
    if (!IsAutosampler())
        return;
    const QString depth = CheckedDepth(Position);
    if (depth.isEmpty()) {
        DoInstrumentAction(iaLowerProbe, false);
        AutosamplerBox(AutosamplerTexts[8]);
        return;
    }
    if (FInstrumentType == itCetac) {
        SendToport(QStringLiteral("DOWN=") + depth + QStringLiteral("\r"));
        PortReply = QString::fromLatin1(CetacProtocol.Reply);
    } else {
        SendToport(QStringLiteral("move_z(") + depth + QStringLiteral(")\r"));
        PortReply = QString::fromLatin1(OwnProtocol.Reply);
    }
    WaitProbeDone(QString(), QLatin1Char('D'));
}

int TComPort::WaitProbeDone(const QString& Key, QChar Direction) {
    Q_UNUSED(Key);
    const int ticks = FInstrumentType == itCetac ? CetacProtocol.ProbeTicks : OwnProtocol.ProbeTicks;
    const TIActions action = Direction == QLatin1Char('U') ? iaRaiseProbe : iaLowerProbe;
    if (WaitReply(PortReply, ticks) == Accepted) {
        DoInstrumentAction(action, true);
        return Accepted;
    }
    DoInstrumentAction(action, false);
    AutosamplerBox(AutosamplerTexts[8]);
    return 0;
}

// --- position moves ---------------------------------------------------------------------------------------

int TComPort::WaitMoveDone(const QString& Key, int Ticks) {
    if (WaitReply(PortReply, Ticks) != Accepted)
        return 0;
    const bool cetac = FInstrumentType == itCetac;
    const TModelProtocol& protocol = cetac ? CetacProtocol : OwnProtocol;
    if (Key == QLatin1String(protocol.HomeKey)) {
        if (racksInUse) {
            if (FInstrumentType == it73120)
                SetRacks(_rack0, _rack1, _rack2, _rack3, _rack4, _rack5, _rack6, _rack7, _rack8);
            else
                SetRacks(_rack0, _rack1, _rack2, _rack3, _rack4);
        }
        if (FDilutor && FDilutor->UseDilutor)
            FDilutor->HomeFollowUp();
        DoInstrumentAction(iaGoHome, true);
    } else if (Key == QLatin1String(protocol.WashKey)) {
        DoInstrumentAction(iaGoToWash, true);
    } else if (cetac && !Key.contains(QLatin1String("STD"))) {
        DoInstrumentAction(iaMove_n_LowerProbe, true);
    } else {
        DoInstrumentAction(iaMoveToPosition, true);
    }
    return Accepted;
}

bool TComPort::WaitMoveOnly(const QString& Key, int Ticks) {
    Q_UNUSED(Key);
    if (WaitReply(PortReply, Ticks) == Accepted) {
        DoInstrumentAction(iaMoveToPosition, true);
        return true;
    }
    AutosamplerBox(AutosamplerTexts[3]);
    return false;
}

TComPort::TMoveOutcome TComPort::PositionAttempt() {
    // A re-issue goes to the position of the last position move.
    if (_pos < 0 || _pos >= ASamplerPos.size())
        return moStopped;
    if (!RaiseProbe(QStringLiteral("0")))
        return moStopped;
    const QString entry = ASamplerPos.at(_pos);
    SendToport((racksInUse ? QStringLiteral("move_sample(") : QStringLiteral("move_xy(")) + entry +
               QStringLiteral(")\r"));
    PortReply = QString::fromLatin1(OwnProtocol.Reply);
    return WaitMoveDone(entry, MoveTicks) == Accepted ? moAccepted : moFailed;
}

void TComPort::MoveToPosition(int Position) {
    if (!IsAutosampler() || Position < 0 || Position >= ASamplerPos.size())
        return;
    const QString entry = ASamplerPos.at(Position);
    if (IsOwnModel()) {
        _pos = Position;
        const TMoveOutcome outcome = Reissue(
            OwnProtocol.Reissues, [this] { return PositionAttempt(); },
            [this] {
                DoInstrumentAction(iaMoveToPosition, false);
                AutosamplerBox(AutosamplerTexts[3]);
            });
        if (outcome == moAccepted && !ASamplerPos.isEmpty())
            LowerProbe(ASamplerPos.at(0));
        return;
    }

    PortReply = QString::fromLatin1(CetacProtocol.Reply);
    _pos = Position;
    QString key = entry;
    bool standard = false;
    if (!racksInUse) {
        SendToport(QStringLiteral("ABS=") + entry + QStringLiteral("\r"));
    } else if (Position >= 1 && Position <= StdHoles && Position <= 255) {
        standard = true;
        SendToport(QStringLiteral("STD=") + QString::number(Position) + QStringLiteral("\r"));
    } else {
        // A tube entry names its tray before the first comma.
        QString rest = entry, tray;
        NextToken(rest, tray, QLatin1Char(','));
        if (tray != lastTray) {
            lastTray = tray;
            SetRack(tray, QStringLiteral("0"));
        }
        PortReply = QString::fromLatin1(CetacProtocol.Reply);
        SendToport(QStringLiteral("TUBE=") + rest + QStringLiteral("\r"));
        key = rest;
    }
    const bool accepted = WaitMoveDone(key, MoveTicks) == Accepted;
    if (!accepted) {
        DoInstrumentAction(iaMoveToPosition, false);
        AutosamplerBox(AutosamplerTexts[3]);
    } else if (standard) {
        // A tube text carries its depth; a standard position is entered by lowering the probe.
        LowerProbe(ASamplerPos.at(0));
    }
}

bool TComPort::MoveOnly(int Position) {
    if (!IsAutosampler() || Position < 0 || Position >= ASamplerPos.size())
        return false;
    const QString entry = ASamplerPos.at(Position);
    QString key;
    if (FInstrumentType == itCetac) {
        if (!racksInUse) {
            SendToport(QStringLiteral("ABS=") + entry + QStringLiteral("\r"));
            key = entry;
        } else if (Position >= 1 && Position <= StdHoles && Position <= 255) {
            SendToport(QStringLiteral("STD=") + QString::number(Position) + QStringLiteral("\r"));
        } else {
            QString rest = entry, tray;
            NextToken(rest, tray, QLatin1Char(','));
            // The tube text ends with its depth: the probe stays up at depth 0.
            const qsizetype dash = rest.lastIndexOf(QLatin1Char('-'));
            if (dash >= 0 && rest.size() - dash - 1 <= 4)
                rest.truncate(dash + 1);
            rest += QLatin1Char('0');
            if (tray != lastTray) {
                lastTray = tray;
                SetRack(tray, QStringLiteral("0"));
            }
            SendToport(QStringLiteral("TUBE=") + rest + QStringLiteral("\r"));
            key = rest;
        }
        PortReply = QString::fromLatin1(CetacProtocol.Reply);
        _pos = Position;
    } else {
        if (!RaiseProbe(QStringLiteral("0")))
            return false;
        SendToport((racksInUse ? QStringLiteral("move_sample(") : QStringLiteral("move_xy(")) + entry +
                   QStringLiteral(")\r"));
        PortReply = QString::fromLatin1(OwnProtocol.Reply);
        _pos = Position;
        key = entry;
    }
    return WaitMoveOnly(key, MoveTicks);
}

// --- settings ---------------------------------------------------------------------------------------------

void TComPort::SetProbeSpeed(TProbeSpeed Speed) {
    if (!IsOwnModel())
        return;
    ProbeSpeed = Speed;
    for (const auto& row : ProbeSpeedTable)
        SendToport(QString::fromLatin1(row[Speed]) + QStringLiteral("\r"));
}

void TComPort::ChangeDeviceDescription() {}
