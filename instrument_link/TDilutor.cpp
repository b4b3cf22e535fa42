// Dilutor behind an autosampler: settings in syringe steps, the syringe commands (models 1 to 3 on the
// autosampler's own port, model 4 on a second port of its own), the presence check and priming after a home
// move, the CETAC stored dilution programme, one dilution run with its abort, and the dilution pot ranges.

#include "TDilutor.h"

#include "MyUtils.h"
#include "TDialogs.h"
#include "TSerialLine.h"

#include <array>
#include <cmath>

namespace {

// Syringe size text, steps per volume unit, and the size the models 1 to 3 are told.
struct TSyringe {
    // Display text of the size, matched exactly by SyringeOf.
    const char16_t* Text;
    // Each size times its StepsPerUnit is 10000 (50 µl × 200, 2.5 ml × 4000), so a full syringe is
    // always StrokeSteps in the size's own unit.
    int StepsPerUnit;
    // Only the autosampler-port models receive this, through SendSyringeSize.
    const char* Size;
};

constexpr std::array<TSyringe, 10> Syringes{{
    {u"50 \u00b5l", 200, "50"},
    {u"100 \u00b5l", 100, "100"},
    {u"250 \u00b5l", 40, "250"},
    {u"500 \u00b5l", 20, "500"},
    {u"1 ml", 10000, "1000"},
    {u"2.5 ml", 4000, "2500"},
    {u"5 ml", 2000, "5000"},
    {u"10 ml", 1000, "10000"},
    {u"25 ml", 400, "25000"},
    {u"50 ml", 200, "50000"},
}};

// An exact, case-sensitive match on the display text; any other text gives nullptr, which callers
// treat as an unknown size.
const TSyringe* SyringeOf(const QString& Text) {
    for (const TSyringe& s : Syringes)
        if (Text == QString::fromUtf16(s.Text))
            return &s;
    return nullptr;
}

// Model 4 status replies: "/0" then the status character.
constexpr char AuxBusy = '@';
// DilutorPresent accepts either state character after "/0", while WaitSyringeIdle waits only for
// this one.
constexpr char AuxIdle = '`';

// Largest volume one syringe stroke takes, in steps.
constexpr qint64 StrokeSteps = 10000;
// The CETAC programme memory holds only so many diluent blocks of 3000 steps.
constexpr int MaxProgrammeBlocks = 100;

// CETAC dilution programme: the lines before and after the diluent blocks ("\\" stands for two backslashes).
const char* const ProgrammeHead[] = {"LOAD-1",  "RINSE",   "UP",   "PMP ON",  "\\SETZ=1", "PRBB",
                                     "\\RINSE", "PAUSE=2", "\\UP", "PMP OFF", "RET",      "\\DOWN=140"};
const char* const ProgrammeTail[] = {"\\UP",        "\\\\/1IA2700R", "PAUSE=6",  "\\DOWN=140",
                                     "\\\\/1IA0R",  "PAUSE=6",       "\\SETZ-1", "\\UP",
                                     "\\\\/1IA40R", "PRBA",          "RESTR",    "\\SETZ-1"};

// CETAC priming: command and wait in ticks for "OK:".
struct TTimedCommand {
    const char* Command;
    int Ticks;
};
// Run in order after the STD= command; each one must answer "OK:" within its own ticks, and the
// first that does not stops the rest.
const TTimedCommand CetacPriming[] = {{"PRBB", 18}, {"\\DOWN=140", 18}, {"\\PRIME", 666}, {"\\UP", 18}, {"PARK", 72}};

// Dilution settings that are not whole numbers fall back to these.
constexpr int CetacDilutorRack = 4;
constexpr int OwnDilutorRack = 3;
constexpr int PotsPerTray = 60;
constexpr int DefaultDiluentRack = 4;

// Accepts a sign and surrounding blanks, unlike IsWholeNumber, and gives Fallback for anything
// toInt rejects.
int WholeNumber(const QString& Text, int Fallback) {
    bool ok = false;
    const int v = Text.trimmed().toInt(&ok);
    return ok ? v : Fallback;
}

bool IsWholeNumber(const QString& Text) {
    // Nine digits at most, so the value always fits an int (999999999 is below 2^31).
    if (Text.isEmpty() || Text.size() > 9)
        return false;
    for (QChar c : Text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

QString NoDecimals(double Value) {
    // Rounds to whole-number text, so a step count of 340.4 is sent as "340".
    return QString::number(Value, 'f', 0);
}

} // namespace

TDilutor::TDilutor(TComPort& Link) : FLink(Link) {}

TDilutor::~TDilutor() = default;

// --- settings ---------------------------------------------------------------------------------------------

void TDilutor::SetSampleVolume(float Value) {
    FSampleVolume = Value;
    // Ratio in syringe steps, taken with SyringeValue as it stands at the call: 0.5 with a 1 ml
    // syringe (10000) gives "5000". SetSyringeSize does not redo this text.
    DilutionSampleRatio = NoDecimals(static_cast<double>(static_cast<float>(SyringeValue) * Value));
}

void TDilutor::SetDiluentVolume(int Value) {
    FDiluentVolume = Value;
    // Uses the stored sample volume, so SetSampleVolume must come first: sample 0.2 and diluent 10
    // give nearbyint(9.8) = 10 units, and with a 1 ml syringe "100000".
    const qint64 units = static_cast<qint64>(std::nearbyint(static_cast<double>(Value) - FSampleVolume));
    DilutionDiluentRatio = QString::number(units * SyringeValue);
}

void TDilutor::SetExtraVolume(int Value) {
    FExtraVolume = Value;
    DilutionDiluentExtraVol = QString::number(static_cast<qint64>(Value) * SyringeValue);
}

void TDilutor::SetSyringeSize(const QString& Value) {
    FSyringeSize = Value;
    // An unknown size text leaves SyringeValue unchanged.
    if (const TSyringe* s = SyringeOf(Value))
        SyringeValue = s->StepsPerUnit;
}

void TDilutor::SetAuxComNumber(int Value) {
    // Only a dilutor in use on a separate line has a second port; a repeated number does nothing.
    if (!UseDilutor || DilutorType != dtSeparateLine || Value == FAuxComNumber)
        return;
    FAuxComNumber = Value;
    if (!FAuxComPort) {
        // Created once with fixed settings; later calls only change its port number.
        FAuxComPort = std::make_unique<TSerialLine>();
        FAuxComPort->SetSettings(TPortSettings{9600, 8, paNone, 1});
    }
    FAuxComPort->SetComNumber(Value);
}

// --- second port ------------------------------------------------------------------------------------------

bool TDilutor::AuxSend(const QString& Command) {
    // Without a second port a model 4 dilutor cannot be reached: its operations fail.
    if (!FAuxComPort)
        return false;
    // The port is opened on its first use.
    if (!FAuxComPort->IsOpen())
        FAuxComPort->Open();
    // Pending input is cleared before each write, so the wait that follows reads only what answers
    // this command.
    FAuxComPort->ClearInput();
    FAuxComPort->Write(Command.toLatin1());
    return true;
}

int TDilutor::AuxWaitReply(const QString& Alternatives, int Ticks) {
    if (!FAuxComPort)
        return 0;
    // Gives 0 without a port; callers test the result against the position of the alternative they
    // want, such as 2 for the second.
    return FAuxComPort->WaitFor(SplitAlternatives(Alternatives), Ticks, Qt::CaseSensitive);
}

bool TDilutor::AuxWaitString(int Ticks, const QString& Text) {
    if (!FAuxComPort)
        return false;
    // Unlike AuxWaitReply, the match ignores case.
    return FAuxComPort->WaitFor({Text.toLatin1()}, Ticks, Qt::CaseInsensitive) == 1;
}

// --- syringe ----------------------------------------------------------------------------------------------

int TDilutor::SyringeMoveTicks(int Steps, int Speed) const {
    // Unknown syringe or no speed: the stroke time cannot be told.
    if (SyringeValue <= 0 || Speed <= 0)
        return -1;
    // Strokes of 1 or more take 1170 ticks per unit and shorter ones 1800, so the time jumps at x
    // = 1: 10000 steps at 10000 steps per unit and speed 50 give x = 0.02, so 36 ticks.
    const float x = static_cast<float>(Steps) / static_cast<float>(SyringeValue) / static_cast<float>(Speed);
    const float ticks = x >= 1.0f ? x * 65.0f * 18.0f : x * 100.0f * 18.0f;
    return static_cast<int>(std::nearbyint(ticks));
}

bool TDilutor::WaitSyringeIdle(int Ticks) {
    // At least one status query, however short the stroke.
    const int n = Ticks <= 0 ? 15 : qMax(1, Ticks / 18);
    bool idle = false;
    if (DilutorType == dtSeparateLine) {
        const QString query = QStringLiteral("/1QR\r");
        // The first query only checks that the dilutor answers at all; the loop then repeats it
        // until the idle reply comes or the queries run out.
        if (!AuxSend(query) || !AuxWaitString(36, QStringLiteral("/0")))
            return false;
        for (int q = 0; q < n && !idle; ++q) {
            AuxSend(query);
            idle = AuxWaitString(36, QStringLiteral("/0") + QLatin1Char(AuxIdle));
        }
    } else {
        FLink.SendToport(QStringLiteral("syringe_wait\r"));
        // Here the first wait is for the echo of the command, and the loop then waits for "OK"
        // after each repeat.
        if (!FLink.WaitString(90, QStringLiteral("syringe_wait")))
            return false;
        for (int q = 0; q < n && !idle; ++q) {
            FLink.SendToport(QStringLiteral("syringe_wait\r"));
            idle = FLink.WaitString(90, QStringLiteral("OK"));
        }
    }
    // A stroke that had a time gets an extra pause after it ends.
    if (Ticks > 0)
        Delay(1, 0);
    return idle;
}

bool TDilutor::SendSyringeSize(const QString& Size) {
    // A separate-line dilutor is not told its size, so this always succeeds for it.
    if (DilutorType == dtSeparateLine)
        return true;
    const TSyringe* s = SyringeOf(Size);
    // An unknown size text sends empty parentheses.
    FLink.SendToport(QStringLiteral("syringe_size(") + (s ? QString::fromLatin1(s->Size) : QString()) +
                     QStringLiteral(")\r"));
    return WaitSyringeIdle(0);
}

bool TDilutor::ProbeTo(const QString& Depth) {
    // An empty result from CheckedDepth means the depth was refused, and nothing is sent.
    const QString depth = FLink.CheckedDepth(Depth);
    if (depth.isEmpty())
        return false;
    FLink.SendToport(QStringLiteral("move_z(") + depth + QStringLiteral(")\r"));
    FLink.PortReply = QStringLiteral("ERR^OK");
    // Succeeds only when "OK", the second alternative, comes within 72 ticks; "ERR" or silence
    // fail.
    return FLink.WaitReply(FLink.PortReply, 72) == 2;
}

bool TDilutor::ResetSyringe() {
    if (!FLink.IsOwnModel())
        return false;
    // Position "0" means the wash; any other value must be a plain position number, at which the
    // probe is then lowered to 150.
    if (PrimingPos == QLatin1String("0")) {
        FLink.GoToWash();
    } else {
        if (!IsWholeNumber(PrimingPos))
            return false;
        FLink.MoveOnly(PrimingPos.toInt());
        if (!ProbeTo(QStringLiteral("150")))
            return false;
    }
    if (DilutorType == dtSeparateLine)
        return AuxSend(QStringLiteral("/1ZR\r")) && AuxWaitString(378, QStringLiteral("/0")) && WaitSyringeIdle(0);
    FLink.SendToport(QStringLiteral("syringe_reset\r"));
    return FLink.WaitString(72, QStringLiteral("syringe_reset")) && FLink.WaitString(378, QStringLiteral("OK")) &&
           WaitSyringeIdle(0);
}

bool TDilutor::SetSyringe_Valve(QChar position) {
    if (!FLink.IsOwnModel())
        return false;
    // The separate line takes the position letter as "/1<letter>R".
    if (DilutorType == dtSeparateLine)
        return AuxSend(QStringLiteral("/1") + position + QStringLiteral("R\r")) &&
               AuxWaitString(72, QStringLiteral("/0")) && WaitSyringeIdle(0);
    const QString command = QStringLiteral("syringe_valve(") + position + QLatin1Char(')');
    FLink.SendToport(command + QLatin1Char('\r'));
    // The echo is matched without its carriage return, and only then is "OK" awaited.
    return FLink.WaitString(72, command) && FLink.WaitString(72, QStringLiteral("OK")) && WaitSyringeIdle(0);
}

// Only the dtMultiPortValve paths call this; it always goes through the autosampler's port, with
// no separate-line form.
bool TDilutor::SetSyringe_Valve(QChar position, QChar port) {
    if (!FLink.IsOwnModel())
        return false;
    const QString command = QStringLiteral("syringe_valve(") + position + QLatin1Char(',') + port + QLatin1Char(')');
    FLink.SendToport(command + QLatin1Char('\r'));
    return FLink.WaitString(72, command) && FLink.WaitString(72, QStringLiteral("OK")) && WaitSyringeIdle(0);
}

bool TDilutor::SyringeStroke(bool Aspirating, const QString& Vol, const QString& Speed) {
    // Volumes and speeds travel inside the command: whole numbers only.
    if (!FLink.IsOwnModel() || !IsWholeNumber(Vol) || !IsWholeNumber(Speed))
        return false;
    const int steps = Vol.toInt();
    const int speed = Speed.toInt();
    int t = SyringeMoveTicks(steps, speed);
    if (t < 0)
        return false;
    if (DilutorType == dtSeparateLine) {
        // Short strokes still get 72 ticks for the reply.
        if (t <= 54)
            t = 72;
        // The separate line takes six times the speed and 0.6 times the steps: 5000 steps at speed
        // 50 aspirated become "/1V300A3000R".
        const QString command =
            QStringLiteral("/1V") + QString::number(qint64(speed) * 6) + QLatin1Char(Aspirating ? 'A' : 'D') +
            QString::number(static_cast<qint64>(std::nearbyint(steps * 0.6))) + QStringLiteral("R\r");
        return AuxSend(command) && AuxWaitString(t, QStringLiteral("/0")) && WaitSyringeIdle(t);
    }
    const QString command = (Aspirating ? QStringLiteral("syringe_aspirate(") : QStringLiteral("syringe_dispense(")) +
                            QString::number(steps) + QLatin1Char(',') + QString::number(speed) + QLatin1Char(')');
    FLink.SendToport(command + QLatin1Char('\r'));
    // The same estimated time bounds the echo, the "OK" and the idle queries.
    return FLink.WaitString(t, command) && FLink.WaitString(t, QStringLiteral("OK")) && WaitSyringeIdle(t);
}

bool TDilutor::Aspirate(const QString& Vol, const QString& Speed) {
    return SyringeStroke(true, Vol, Speed);
}

bool TDilutor::Dispense(const QString& Vol) {
    // Dispensing always uses SyringeSpeedD.
    return SyringeStroke(false, Vol, SyringeSpeedD);
}

bool TDilutor::ValveTowardsDiluent() {
    switch (DilutorType) {
    // With dtProbeDiluent, diluent is drawn through the probe from a diluent pot, so both
    // directions use the same valve letter.
    case dtProbeDiluent:
        return SetSyringe_Valve(QLatin1Char('O'));
    case dtMultiPortValve:
        return SetSyringe_Valve(QLatin1Char('O'), QLatin1Char('1'));
    case dtThreeWayValve:
        return SetSyringe_Valve(QLatin1Char('O'));
    case dtSeparateLine:
        return SetSyringe_Valve(QLatin1Char('E'));
    }
    // A DilutorType outside the four cases is refused.
    return false;
}

bool TDilutor::ValveTowardsProbe() {
    switch (DilutorType) {
    case dtProbeDiluent:
        return SetSyringe_Valve(QLatin1Char('O'));
    case dtMultiPortValve:
        return SetSyringe_Valve(QLatin1Char('O'), QLatin1Char('4'));
    case dtThreeWayValve:
    case dtSeparateLine:
        return SetSyringe_Valve(QLatin1Char('I'));
    }
    return false;
}

bool TDilutor::ValveToRest() {
    if (DilutorType == dtMultiPortValve)
        return SetSyringe_Valve(QLatin1Char('O'), QLatin1Char('3'));
    return SetSyringe_Valve(QLatin1Char('B'));
}

// Only the separate-line dilutor has a terminate command.
bool TDilutor::TerminateDilCmd() {
    if (DilutorType != dtSeparateLine || !FLink.IsOwnModel())
        return false;
    return AuxSend(QStringLiteral("/1T\r")) && AuxWaitString(72, QStringLiteral("/0")) && WaitSyringeIdle(0);
}

// --- presence, priming, programme -------------------------------------------------------------------------

bool TDilutor::DilutorPresent() {
    // Reports the missing dilutor and shows the box. The paths below that return false before it,
    // because a first echo failed, do neither.
    auto absent = [this] {
        FLink.DoInstrumentAction(iaDilutorCheck, false);
        FLink.AutosamplerBox(AutosamplerTexts[9] + QLatin1Char(' ') + AutosamplerTexts[7]);
        return false;
    };
    if (FLink.InstrumentType() == itCetac) {
        FLink.SendToport(QStringLiteral("\\VER\r"));
        FLink.PortReply = QStringLiteral("Error:^Cetac");
        // Present only when "Cetac", the second alternative, answers the version query.
        return FLink.WaitReply(FLink.PortReply, 72) == 2 ? true : absent();
    }
    if (!FLink.IsOwnModel())
        return false;
    if (DilutorType == dtSeparateLine) {
        if (!AuxSend(QStringLiteral("/1QR\r")) || !AuxWaitString(36, QStringLiteral("/0")))
            return false;
        const QString states = QString(QLatin1Char(AuxBusy)) + QLatin1Char('^') + QLatin1Char(AuxIdle);
        // Present only when the idle state comes (the second alternative); a busy dilutor counts
        // as absent.
        return AuxWaitReply(states, 36) == 2 && SendSyringeSize(FSyringeSize) ? true : absent();
    }
    FLink.SendToport(QStringLiteral("syringe_wait\r"));
    if (!FLink.WaitString(36, QStringLiteral("syringe_wait")))
        return false;
    FLink.PortReply = QStringLiteral("ERR^OK");
    // A present dilutor is also told its syringe size, and that must succeed as well.
    return FLink.WaitReply(FLink.PortReply, 36) == 2 && SendSyringeSize(FSyringeSize) ? true : absent();
}

bool TDilutor::PrimeDilutor(const QString& StdPos) {
    bool ok = false;
    if (FLink.InstrumentType() == itCetac) {
        // The position is sent inside a command: a standard position number only.
        ok = IsWholeNumber(StdPos);
        if (ok) {
            Delay(1, 0);
            // The position travels as its number again, so leading zeros are dropped.
            FLink.SendToport(QStringLiteral("STD=") + QString::number(StdPos.toInt()) + QLatin1Char('\r'));
            ok = FLink.WaitString(72, QStringLiteral("OK:"));
            for (const TTimedCommand& c : CetacPriming) {
                if (!ok)
                    break;
                FLink.SendToport(QString::fromLatin1(c.Command) + QLatin1Char('\r'));
                ok = FLink.WaitString(c.Ticks, QStringLiteral("OK:"));
            }
        }
    } else if (FLink.IsOwnModel()) {
        Delay(1, 0);
        // The syringe is reset and the probe raised to 0 before anything is drawn.
        ok = ResetSyringe() && ProbeTo(QStringLiteral("0"));
        if (ok && DilutorType == dtProbeDiluent)
            ok =
                SetSyringe_Valve(QLatin1Char('O')) && FLink.MoveOnly(_nextDiluentPot) && ProbeTo(QStringLiteral("150"));
        else if (ok)
            ok = ValveTowardsDiluent();
        // One full stroke of 10000 steps at speed 50 fills the syringe for priming.
        ok = ok && Aspirate(QStringLiteral("10000"), QStringLiteral("50")) && ProbeTo(QStringLiteral("150"));
        if (ok) {
            // Each type then empties the syringe along its probe path and returns the valve to
            // rest.
            switch (DilutorType) {
            case dtProbeDiluent:
                ok = Dispense(QStringLiteral("10000")) && SetSyringe_Valve(QLatin1Char('B'));
                break;
            case dtMultiPortValve:
                ok = SetSyringe_Valve(QLatin1Char('O'), QLatin1Char('4')) && Dispense(QStringLiteral("10000")) &&
                     SetSyringe_Valve(QLatin1Char('O'), QLatin1Char('3'));
                break;
            case dtThreeWayValve:
            case dtSeparateLine:
                ok = SetSyringe_Valve(QLatin1Char('I')) && Dispense(QStringLiteral("10000")) &&
                     SetSyringe_Valve(QLatin1Char('B'));
                break;
            }
        }
    }
    // A priming that failed is tried again after the next home move.
    Primed = ok;
    FLink.DoInstrumentAction(iaPrimingDilutor, ok);
    if (!ok)
        FLink.AutosamplerBox(AutosamplerTexts[10]);
    return ok;
}

bool TDilutor::LoadDilutionSequence() {
    if (FLink.InstrumentType() != itCetac)
        return false;
    // The sample is scaled to this programme's steps: 0.5 gives 500, then 300 + 40 = 340, with
    // 3000 at most.
    float s = FSampleVolume * 1000.0f;
    s = 3000.0f * s / 5000.0f + 40.0f;
    if (s > 3000.0f)
        s = 3000.0f;
    // With diluent 10 and sample 0.5, d is 9500 × 0.6 = 5700.
    float d = (static_cast<float>(FDiluentVolume) - FSampleVolume) * 1000.0f;
    d = 3000.0f * d / 5000.0f;
    // These overwrite the ratio texts that SetSampleVolume and SetDiluentVolume set, now on this
    // programme's scale.
    DilutionSampleRatio = NoDecimals(s);
    DilutionDiluentRatio = NoDecimals(d);

    auto failed = [this] {
        FLink.AutosamplerBox(AutosamplerTexts[12]);
        return false;
    };
    // Each block takes 3000 steps: a volume that needs more blocks than the programme holds is refused whole.
    if (!std::isfinite(d) || d / 3000.0f > MaxProgrammeBlocks)
        return failed();
    const int tray = [this] {
        bool ok = false;
        const int t = DilutorTray.trimmed().toInt(&ok);
        // A tray that is not a number is taken as 60.
        return ok ? t : 60;
    }();

    QStringList lines;
    for (const char* l : ProgrammeHead)
        lines << QString::fromLatin1(l);
    lines << QStringLiteral("\\\\/1S20IA") + DilutionSampleRatio + QLatin1Char('R') << QStringLiteral("PAUSE=12")
          << QStringLiteral("\\UP") << QStringLiteral("TRAY=") + QString::number(tray) << QStringLiteral("NEXT")
          << QStringLiteral("\\DOWN=130") << QStringLiteral("\\\\/1A0R") << QStringLiteral("PAUSE=10")
          << QStringLiteral("\\\\/1S10R");
    // Blocks of at most 3000: 5700 gives "3000" and then "2700", after which d is -300 and the
    // loop ends. The do-while always writes at least one block, even when d starts at or below
    // zero.
    do {
        if (d > 3000.0f)
            DilutionDiluentRatio = QStringLiteral("3000");
        lines << QStringLiteral("\\\\/1OA") + DilutionDiluentRatio + QLatin1Char('R') << QStringLiteral("PAUSE=6")
              << QStringLiteral("\\\\/1IA0R") << QStringLiteral("PAUSE=6");
        d -= 3000.0f;
        DilutionDiluentRatio = NoDecimals(d);
    } while (d > 0.0f);
    for (const char* l : ProgrammeTail)
        lines << QString::fromLatin1(l);

    for (const QString& line : lines) {
        FLink.SendToport(line + QLatin1Char('\r'));
        // Each line must be answered by the ">" prompt within 18 ticks, or the whole load fails.
        if (!FLink.WaitString(18, QStringLiteral(">")))
            return failed();
    }
    FLink.SendToport(QStringLiteral("END\r"));
    // END closes the programme and must be confirmed with "OK:".
    if (!FLink.WaitString(18, QStringLiteral("OK:")))
        return failed();
    return true;
}

void TDilutor::HomeFollowUp() {
    // A dilutor that is not found is switched off, and nothing more is tried.
    if (!DilutorPresent()) {
        UseDilutor = false;
        return;
    }
    // Priming runs again when the last one failed or the priming position changed; tmpPrimingPos
    // follows only a success.
    if ((!Primed || PrimingPos != tmpPrimingPos) && PrimeDilutor(PrimingPos))
        tmpPrimingPos = PrimingPos;
    if (FLink.InstrumentType() != itCetac)
        return;
    Delay(1, 0);
    // The programme is loaded again when it was never loaded or the tray, sample or diluent volume
    // differ from the remembered ones.
    if ((!DilSequenceLoaded || DilutorTray != tmpDilutorTray || FSampleVolume != static_cast<float>(tmpSampleVolume) ||
         tmpDiluentVolume != FDiluentVolume) &&
        LoadDilutionSequence())
        DilSequenceLoaded = true;
    Delay(1, 0);
    // The tmp values are updated only after the range was set, so a failed attempt is tried again
    // on the next home move.
    if ((!DilTubeRangeSet || DilutorRack != tmpDilutorRack || DilutorTray != tmpDilutorTray) && SetDilTubeRange()) {
        DilTubeRangeSet = true;
        tmpDilutorRack = DilutorRack;
        tmpDilutorTray = DilutorTray;
    }
}

// --- dilution run -----------------------------------------------------------------------------------------

void TDilutor::RunBox() {
    // The number shown is the link's Tag.
    ErrorBox(QStringLiteral("#") + QString::number(FLink.Tag) + QLatin1Char(' ') + AutosamplerTexts[0] +
             QStringLiteral(" Dilution Run"));
}

void TDilutor::AbortDil() {
    // An abort that already succeeded is not repeated until RunDil clears Aborted.
    if (Aborted)
        return;
    if (ResetSyringe()) {
        Delay(1, 0);
        if (ValveToRest()) {
            if (PrimingPos != QLatin1String("0"))
                FLink.GoToWash();
            // Aborted is set only when the reset and the valve move both worked, so a failed abort
            // is tried again on the next call.
            Aborted = true;
        }
    }
    // The run box appears whenever the run is still marked Running, even if the abort failed.
    if (Running)
        RunBox();
}

void TDilutor::RunDil(float SampleVol, int DiluentVol, int& EmptyPot, QChar DilType) {
    // Nothing happens unless a run is in progress.
    if (!Running)
        return;
    Aborted = false;
    if (FLink.InstrumentType() == itCetac) {
        // The stored programme runs the dilution; its reply, awaited for up to 1980 ticks, is not
        // checked.
        FLink.SendToport(QStringLiteral("RUN-1\r"));
        FLink.WaitString(1980, QStringLiteral("OK"));
        // The pot advances only while it is below _lastEmptyPot + 11.
        if (EmptyPot < _lastEmptyPot + 11)
            ++EmptyPot;
        return;
    }
    // Models other than itCetac and its own, and own-model runs that fail, show the run box if the
    // run is still marked Running.
    if (!(FLink.IsOwnModel() && DiluteOwnModel(SampleVol, DiluentVol, EmptyPot, DilType)) && Running)
        RunBox();
}

bool TDilutor::DiluteOwnModel(float SampleVol, int DiluentVol, int& EmptyPot, QChar DilType) {
    // False: a step failed (the caller shows the run box). A run stopped by clearing Running ends with True
    // after the abort, which shows its own box.
    const qint64 sampleSteps = static_cast<qint64>(std::nearbyint(static_cast<double>(SyringeValue) * SampleVol));
    const qint64 diluentSteps =
        static_cast<qint64>(std::nearbyint(static_cast<double>(DiluentVol) - SampleVol)) * SyringeValue;
    const qint64 extraSteps = static_cast<qint64>(FExtraVolume) * SyringeValue;
    // The first ASamplerPos entry gives the sampling depth, or 160 when there is none.
    const QString depth = FLink.ASamplerPos.isEmpty() ? QStringLiteral("160") : FLink.ASamplerPos.at(0);
    const bool probeDiluent = DilutorType == dtProbeDiluent;
    auto steps = [](qint64 v) { return QString::number(v); };
    auto second = [] { Delay(1, 0); };
    bool stopped = false;
    // Aborts at most once per run: after that, stopped stays true and every later check reports
    // the run as ended.
    auto stillRunning = [&] {
        if (!Running) {
            AbortDil();
            stopped = true;
        }
        return !stopped;
    };

    bool extraMode = true;
    if (SampleVol > 0) {
        if (!ProbeTo(depth))
            return false;
        // The wait at the sample depth is held to 0 to 3599.
        Delay(static_cast<quint16>(qBound(0, dilDelay, 3599)), 0);
        if (!Running)
            return true;
        if (!(probeDiluent ? SetSyringe_Valve(QLatin1Char('O')) : ValveTowardsProbe()))
            return false;
        if (!Aspirate(steps(sampleSteps), SyringeSpeedA))
            return false;
        second();
        if (!stillRunning())
            return true;
        // The sample goes into EmptyPot with the probe at 100 and is then lifted clear.
        if (!FLink.MoveOnly(EmptyPot) || !ProbeTo(QStringLiteral("100")) || !Dispense(steps(sampleSteps)))
            return false;
        second();
        if (!ProbeTo(QStringLiteral("0")))
            return false;
        // After a sample, the first stroke is a flush of 5000 steps at the wash or priming
        // position, and it does not count against q.
        extraMode = false;
    }

    // Every stroke takes the extra volume on top; a stroke must still move diluent, or the run would never end.
    if (extraSteps < 0 || extraSteps >= StrokeSteps)
        return false;
    qint64 q = diluentSteps;
    // Room for every stroke that moves StrokeSteps - extraSteps of diluent, plus the flush and one
    // more: 25000 steps with 1000 extra give 25000 / 9000 + 2 = 4.
    const qint64 maxStrokes = qMax<qint64>(q, 0) / (StrokeSteps - extraSteps) + 2;
    for (qint64 stroke = 0;; ++stroke) {
        if (stroke >= maxStrokes)
            return false;
        qint64 chunk = 0;
        if (extraMode) {
            q += extraSteps;
            // With 25000 diluent steps and 1000 extra, the strokes take 10000, 10000 and 8000,
            // putting 9000, 9000 and 7000 into the pot.
            chunk = qMin(q, StrokeSteps);
        }
        const bool towardsDiluent =
            probeDiluent ? FLink.MoveOnly(_nextDiluentPot) && ProbeTo(depth) : ValveTowardsDiluent();
        if (!towardsDiluent || !Aspirate(extraMode ? steps(chunk) : QStringLiteral("5000"), QStringLiteral("50")))
            return false;
        second();
        if (!(probeDiluent ? FLink.MoveOnly(EmptyPot) : ValveTowardsProbe()))
            return false;
        if (!stillRunning())
            return true;
        // The extra volume and the flush are emptied at the wash for position "0", or else at the
        // priming position with the probe at 100.
        if (PrimingPos == QLatin1String("0")) {
            FLink.GoToWash();
        } else if (!IsWholeNumber(PrimingPos) || !FLink.MoveOnly(PrimingPos.toInt()) ||
                   !ProbeTo(QStringLiteral("100"))) {
            return false;
        }
        if (!stillRunning())
            return true;
        if (!extraMode) {
            if (!Dispense(QStringLiteral("5000")))
                return false;
            second();
            if (!ProbeTo(QStringLiteral("0")))
                return false;
            extraMode = true;
            if (!stillRunning())
                return true;
        } else {
            if (!Dispense(steps(extraSteps)))
                return false;
            second();
            if (!stillRunning())
                return true;
            // What stays in the syringe after the extra volume goes into EmptyPot.
            if (!FLink.MoveOnly(EmptyPot) || !ProbeTo(QStringLiteral("100")) || !Dispense(steps(chunk - extraSteps)))
                return false;
            second();
            if (!ProbeTo(QStringLiteral("0")))
                return false;
            // q counts down by a full stroke even when chunk was smaller; a q at or below zero
            // ends the loop.
            q -= StrokeSteps;
            if (!stillRunning())
                return true;
        }
        if (q <= 0)
            break;
    }

    if (SampleVol > 0) {
        // With a sample, 4000 steps are drawn and then dispensed again at the sampling depth; for
        // DilType 'P' the probe is raised afterwards.
        if (!Aspirate(QStringLiteral("4000"), QStringLiteral("50")))
            return false;
        second();
        if (!stillRunning())
            return true;
        if (!ProbeTo(depth) || !Dispense(QStringLiteral("4000")))
            return false;
        second();
        if (DilType == QLatin1Char('P') && !ProbeTo(QStringLiteral("0")))
            return false;
    }

    if (!ValveToRest())
        return false;
    // Only DilType 'O' moves on to the next empty pot, and never past _lastEmptyPot.
    if (DilType == QLatin1Char('O') && EmptyPot < _lastEmptyPot)
        ++EmptyPot;
    if (probeDiluent)
        _nextDiluentPot = _nextDiluentPot < _lastDiluentPot ? _nextDiluentPot + 1 : _firstDiluentPot;
    return true;
}

// --- pot ranges -------------------------------------------------------------------------------------------

void TDilutor::RefreshDilTubeRange() {
    // Unlike the check in HomeFollowUp, this one also notices a changed diluent rack.
    if ((!DilTubeRangeSet || DilutorRack != tmpDilutorRack || DilutorTray != tmpDilutorTray ||
         DiluentRack != tmpDiluentRack) &&
        SetDilTubeRange()) {
        DilTubeRangeSet = true;
        tmpDilutorRack = DilutorRack;
        tmpDilutorTray = DilutorTray;
        tmpDiluentRack = DiluentRack;
    }
}

bool TDilutor::SetDilTubeRange() {
    if (FLink.InstrumentType() == itCetac) {
        const int r = WholeNumber(DilutorRack, CetacDilutorRack);
        const int t = WholeNumber(DilutorTray, PotsPerTray);
        // Rack 4 with 60 pots per tray gives last 239, first 180 and next 191.
        _lastEmptyPot = r * t - 1;
        _firstEmptyPot = _lastEmptyPot - (t - 1);
        _nextEmptyPot = _firstEmptyPot + 11;
        // Each command must answer "OK:" within 72 ticks; the first that does not stops the rest
        // and shows the box.
        const QStringList commands{QStringLiteral("TRAY=") + QString::number(t), QStringLiteral("STORE"),
                                   QStringLiteral("FROM-") + QString::number(_firstEmptyPot),
                                   QStringLiteral("TO-") + QString::number(_lastEmptyPot)};
        for (const QString& command : commands) {
            FLink.SendToport(command + QStringLiteral("\r"));
            if (!FLink.WaitString(72, QStringLiteral("OK:"))) {
                FLink.AutosamplerBox(AutosamplerTexts[13]);
                return false;
            }
        }
        return true;
    }
    if (!FLink.IsOwnModel()) {
        FLink.AutosamplerBox(AutosamplerTexts[13]);
        return false;
    }
    const int r = WholeNumber(DilutorRack, OwnDilutorRack);
    const int t = WholeNumber(DilutorTray, PotsPerTray);
    const int d = WholeNumber(DiluentRack, DefaultDiluentRack);
    const std::array<int, 5> racks{FLink._rack0, FLink._rack1, FLink._rack2, FLink._rack3, FLink._rack4};
    // Rack sizes are added up through the chosen rack, so the last empty pot is the last pot of
    // that rack; a rack outside 1 to 3 keeps the previous last pot.
    if (r >= 1 && r <= 3) {
        _lastEmptyPot = 0;
        for (int k = 0; k <= r; ++k)
            _lastEmptyPot += racks[k];
    }
    // A diluent rack outside 1 to 4 keeps the last diluent pot; its range is then taken as that pot alone.
    int s = 1;
    if (d >= 1 && d <= 4) {
        _lastDiluentPot = 0;
        for (int k = 0; k <= d; ++k)
            _lastDiluentPot += racks[k];
        // The diluent range covers the whole diluent rack: with 60 pots there, the first diluent
        // pot is the last one minus 59.
        s = racks[d];
    }
    // Both ranges start again from their first pot.
    _firstEmptyPot = _nextEmptyPot = _lastEmptyPot - (t - 1);
    _firstDiluentPot = _nextDiluentPot = _lastDiluentPot - (s - 1);
    return true;
}
