#pragma once
// TDilutor: the syringe dilutor behind an autosampler, a part of the autosampler's link. Only a link of an
// autosampler kind makes one (TComPort::Dilutor); it lives as long as its link and speaks through it: models 1
// to 3 and the CETAC's dilutor on the autosampler's own port, model 4 on a second port of its own.
//
// Its settings in syringe steps, the syringe commands, the presence check and priming after a home move, the
// CETAC's stored dilution programme, one dilution run with its abort, and the dilution pot ranges. Nothing in the
// programs switches the dilutor on (UseDilutor) or starts a run (Running): this is the link's interface for it.
//
// Waits are in ticks of 1/18 s and run a nested event loop, as every wait of the link.

#include "TComPort.h"

#include <QString>
#include <memory>

class TSerialLine;

class TDilutor {
public:
    ~TDilutor();
    TDilutor(const TDilutor&) = delete;
    TDilutor& operator=(const TDilutor&) = delete;

    // A dilutor is fitted; cleared when the presence check after a home move fails.
    bool UseDilutor = false;
    bool Primed = false;
    // A dilution may proceed; tested between the steps of a run.
    bool Running = false;
    // Table position used for priming and as the waste station; "0": the wash station.
    QString PrimingPos = QStringLiteral("10");
    // Rack and tray of the dilution tubes, rack of the diluent pots.
    QString DilutorRack = QStringLiteral("4");
    QString DilutorTray = QStringLiteral("60");
    QString DiluentRack = QStringLiteral("4");
    // Syringe aspirate and dispense speeds.
    QString SyringeSpeedA = QStringLiteral("50");
    QString SyringeSpeedD = QStringLiteral("50");
    int _nextEmptyPot = 0;
    // Seconds the probe stands in the sample before it aspirates.
    int dilDelay = 20;
    TDilutorTypes DilutorType = dtMultiPortValve;

    // The syringe commands. Each returns false on a missing echo, "OK", "/0" or idle status.
    bool DilutorPresent();
    bool ResetSyringe();
    bool SetSyringe_Valve(QChar position);
    bool SetSyringe_Valve(QChar position, QChar port);
    // Vol and Speed: whole numbers, syringe steps and speed.
    bool Aspirate(const QString& Vol, const QString& Speed);
    bool Dispense(const QString& Vol);
    // Model 4 only.
    bool TerminateDilCmd();

    // Priming and the CETAC's stored programme; each shows its box when a step fails.
    bool PrimeDilutor(const QString& StdPos);
    bool LoadDilutionSequence();

    // One dilution of SampleVol into DiluentVol (volume units); EmptyPot advances to the next empty pot.
    void RunDil(float SampleVol, int DiluentVol, int& EmptyPot, QChar DilType);
    void AbortDil();

    // The ranges of empty pots that receive dilutions and of diluent pots, from the dilution settings and the
    // link's racks; on a CETAC they are also stored in the autosampler.
    bool SetDilTubeRange();

    // Settings; each step text follows the volume it is set from, so the syringe size is set first.
    float SampleVolume() const { return FSampleVolume; }
    void SetSampleVolume(float Value);
    int DiluentVolume() const { return FDiluentVolume; }
    void SetDiluentVolume(int Value);
    int ExtraVolume() const { return FExtraVolume; }
    void SetExtraVolume(int Value);
    QString SyringeSize() const { return FSyringeSize; }
    void SetSyringeSize(const QString& Value);
    // The second port of model 4, made the first time a number is set while the dilutor is in use.
    int AuxComNumber() const { return FAuxComNumber; }
    void SetAuxComNumber(int Value);

private:
    // The link makes its dilutor when it becomes an autosampler link, runs the home follow-up after an accepted
    // home move and refreshes the pot ranges after it rebuilt its racks.
    friend class TComPort;
    // The tests read and set the state below.
    friend class TDilutorProbe;

    explicit TDilutor(TComPort& Link);

    // After an accepted home move: presence check, priming, and on a CETAC the programme and the pot ranges.
    void HomeFollowUp();
    // After the own models' racks were rebuilt: the pot ranges again when the dilution settings changed since.
    void RefreshDilTubeRange();

    bool SendSyringeSize(const QString& Size);
    bool WaitSyringeIdle(int Ticks);
    // Ticks a stroke of Steps at Speed takes; -1 when that cannot be told (no known syringe, no speed).
    int SyringeMoveTicks(int Steps, int Speed) const;
    bool AuxSend(const QString& Command);
    int AuxWaitReply(const QString& Alternatives, int Ticks);
    bool AuxWaitString(int Ticks, const QString& Text);
    bool ProbeTo(const QString& Depth);
    bool SyringeStroke(bool Aspirating, const QString& Vol, const QString& Speed);
    bool ValveTowardsDiluent();
    bool ValveTowardsProbe();
    bool ValveToRest();
    bool DiluteOwnModel(float SampleVol, int DiluentVol, int& EmptyPot, QChar DilType);
    // The box a dilution run shows when it ends on a failed step.
    void RunBox();

    TComPort& FLink;

    // The loaded dilution programme and the set-up last sent.
    int tmpSampleVolume = 0;
    int tmpDiluentVolume = 0;
    QString tmpPrimingPos = QStringLiteral("10");
    QString tmpDilutorRack = QStringLiteral("4");
    QString tmpDilutorTray = QStringLiteral("60");
    QString tmpDiluentRack = QStringLiteral("4");
    // Properties SampleVolume, SyringeSize, ExtraVolume, DiluentVolume, AuxComNumber.
    float FSampleVolume = 0;
    QString FSyringeSize;
    int FExtraVolume = 2;
    int FDiluentVolume = 0;
    int FAuxComNumber = 0;
    // Syringe steps of the sample share, of the diluent share and of the extra diluent; steps per volume unit.
    QString DilutionSampleRatio;
    QString DilutionDiluentRatio;
    QString DilutionDiluentExtraVol;
    int SyringeValue = 0;
    bool DilTubeRangeSet = false;
    bool DilSequenceLoaded = false;
    // Dilution pot ranges and the next diluent pot.
    int _lastEmptyPot = 0;
    int _firstEmptyPot = 0;
    int _lastDiluentPot = 0;
    int _firstDiluentPot = 0;
    int _nextDiluentPot = 0;
    // Second port of a dilutor on its own line.
    std::unique_ptr<TSerialLine> FAuxComPort;
    bool Aborted = false;
};
