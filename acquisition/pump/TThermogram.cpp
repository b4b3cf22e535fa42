#include "TThermogram.h"

#include "LogLine.h"
#include "MyUtils.h"
#include "TAppSettings.h"
#include "TDialogs.h"

#include <cmath>

namespace {

const QString NotReady = QStringLiteral("Thermogram not ready or Invalid Sequence");

} // namespace

bool ThermogramSequenceValid(const TThermogramRows& Rows, int MaxTemp) {
    for (int r = 0; r < ThermogramSteps; ++r) {
        const TThermogramStep& step = Rows[static_cast<size_t>(r)];
        if (step.Empty())
            return r > 0;
        const std::optional<double> temperature = step.TemperatureValue();
        const std::optional<int> ramp = step.RampMinutes();
        const std::optional<int> hold = step.HoldMinutes();
        if (!temperature || !ramp || !hold)
            return false;
        // A ramp of 0 minutes would divide by zero when the step is programmed, and a step that cannot be
        // programmed would be skipped in the middle of a run.
        if (*ramp < 1 || *hold < 0 || *hold > MaxHoldMinutes || *temperature < 0 || *temperature > MaxTemp)
            return false;
    }
    return true;
}

int ThermogramTotalMinutes(const TThermogramRows& Rows) {
    int total = 0;
    for (const TThermogramStep& step : Rows) {
        if (step.Empty())
            break;
        const std::optional<int> ramp = step.RampMinutes();
        const std::optional<int> hold = step.HoldMinutes();
        if (ramp && hold)
            total += *ramp + *hold;
    }
    return total;
}

std::optional<TThermogramStepProgram> ThermogramStep(const TThermogramRows& Rows, int Row, int InitialTemp,
                                                     float MaxSetPoint) {
    if (Row < 1 || Row > ThermogramSteps)
        return std::nullopt;
    const TThermogramStep& step = Rows[static_cast<size_t>(Row - 1)];
    const std::optional<double> temperature = step.TemperatureValue();
    const std::optional<int> ramp = step.RampMinutes();
    const std::optional<int> hold = step.HoldMinutes();
    if (!temperature || !ramp || !hold || *ramp == 0 || *hold < 0 || *hold > MaxHoldMinutes)
        return std::nullopt;
    double start = InitialTemp;
    if (Row > 1) {
        const std::optional<double> before = Rows[static_cast<size_t>(Row - 2)].TemperatureValue();
        if (!before)
            return std::nullopt;
        start = *before;
    }
    TThermogramStepProgram program;
    program.SetPoint = qBound(0.0f, static_cast<float>(*temperature), MaxSetPoint);
    // Degrees per hour, halves to even. A colder step gives a negative rate, which the controller takes as a large
    // unsigned one and caps at its highest rate: it cools as fast as it can.
    const double rate = std::nearbyint((static_cast<double>(program.SetPoint) - start) * 60.0 / *ramp);
    program.RampRate = static_cast<quint16>(static_cast<int>(rate));
    program.SoakTime = static_cast<quint16>(*hold * 60);
    return program;
}

TThermogramControl::TThermogramControl(TCal3300* Cal, TThermogram* Record)
    : Thermogram(Record ? *Record : FOwnRecord), TuneFolder(AppFolder), FCal(Cal) {
    if (FCal) {
        connect(FCal, &TCal3300::OnUpdate, this, &TThermogramControl::Cal33001Update);
        connect(FCal, &TCal3300::OnStartSoakTime, this, &TThermogramControl::Cal33001StartSoakTime);
        connect(FCal, &TCal3300::OnEndSoakTime, this, &TThermogramControl::Cal33001EndSoakTime);
        connect(FCal, &TCal3300::OnEndAnalysis, this, &TThermogramControl::Cal33001EndAnalysis);
        connect(FCal, &TCal3300::OnReady, this, &TThermogramControl::Cal33001Ready);
    }
}

bool TThermogramControl::ThermogramSequenceValid() const {
    return ::ThermogramSequenceValid(Programme.Rows(), Thermogram.MaxTemp);
}

int TThermogramControl::ThermogramTotalMinutes() {
    const int total = ::ThermogramTotalMinutes(Programme.Rows());
    if (total > 0 && OnRunTime)
        OnRunTime(total);
    return total;
}

bool TThermogramControl::StartThermogramStep(int Row) {
    if (!FCal)
        return false;
    QPointer<TCal3300> cal = FCal;
    const TThermogramRows rows = Programme.Rows();
    const std::optional<TThermogramStepProgram> program =
        ThermogramStep(rows, Row, Thermogram.InitialTemp, static_cast<float>(cal->MaxSP1));
    if (!program)
        return false;
    cal->SetSetPoint(program->SetPoint);
    cal->SetSoakTime(program->SoakTime);
    cal->SetRampRate(program->RampRate);
    cal->SetRampOn(cal->RampRate() != 0);
    // The section is the temperature exactly as typed: "450.0" and "450" are different sections.
    cal->Sp1TuneVals = ReadChromTuneValues(TuneFolder, rows[static_cast<size_t>(Row - 1)].Temperature);
    Thermogram.SeqCurrentRow = Row;
    Programme.SetCurrentStep(Row);
    // The programme runs from the moment its step starts to be written: the controller heats once the write has
    // gone through, so a stop during the write must still abort it.
    Thermogram.SeqActive = true;
    QPointer<TThermogramControl> self(this);
    cal->StartSequence();
    if (!self)
        return false;
    if (!cal) {
        // The programme went with its controller, and so did a stop asked for it meanwhile: nothing is left to
        // abort, and no programme after it may take that stop for its own.
        Thermogram.SeqActive = false;
        Thermogram.AbortSeq = false;
        return false;
    }
    // A stop during the write only marked the programme aborting; the abort follows once no locked write is under
    // way, so that it is sent once, after the step's set point and never inside its lock.
    if (Thermogram.AbortSeq && !cal->Writing())
        cal->Abort();
    return true;
}

bool TThermogramControl::StartProgramme() {
    if (!Thermogram.Ready || !ThermogramSequenceValid()) {
        OpenErrorBox(NotReady);
        return false;
    }
    if (!FCal)
        return false;
    FCal->IgnoreEndTemp = true;
    Programme.SetReadOnly(true);
    Thermogram.AbortSeq = false;
    if (!StartThermogramStep(1)) {
        Programme.SetReadOnly(false);
        OpenErrorBox(NotReady);
        return false;
    }
    return true;
}

void TThermogramControl::StopProgramme() {
    if (!Thermogram.SeqActive || Thermogram.AbortSeq || !FCal)
        return;
    Thermogram.AbortSeq = true;
    // Inside a locked write the abort waits for its end, where the step's start that wrote it sends it; the only
    // other write a running programme makes is its cooling at the end, which the abort would only repeat.
    if (!FCal->Writing())
        FCal->Abort();
}

void TThermogramControl::Log(const QString& Text) {
    if (OnLog)
        OnLog(LogLine(Text));
}

void TThermogramControl::Cal33001Update(QObject*, const QByteArray& Frame, const QString& FrameType) {
    Log(FrameType + TCal3300::DisplayAsHex(Frame));
}

void TThermogramControl::Cal33001StartSoakTime(QObject*) {
    Log(QStringLiteral("Cal3300StartSoakTime Event"));
    if (!FCal)
        return;
    const int next = Thermogram.SeqCurrentRow + 1;
    FCal->EndOfSequence = Programme.Step(next).Empty();
}

void TThermogramControl::Cal33001EndSoakTime(QObject*) {
    Log(QStringLiteral("Cal3300EndSoakTime Event"));
    if (!Thermogram.AbortSeq)
        StartThermogramStep(Thermogram.SeqCurrentRow + 1);
}

void TThermogramControl::Cal33001Ready(QObject*) {
    Log(QStringLiteral("Cal3300Ready Event"));
    Thermogram.Ready = true;
    Thermogram.SeqActive = false;
    Thermogram.AbortSeq = false;
}

void TThermogramControl::Cal33001EndAnalysis(QObject*) {
    Log(QStringLiteral("Cal3300EndAnalysis Event"));
    Thermogram.SeqActive = false;
    Thermogram.AbortSeq = false;
    const QString notice = QStringLiteral("Turn off cracker to reduce cooling period");
    if (RunActive && RunActive()) {
        Log(notice);
        return AnalysisEnded();
    }
    // The box comes from inside the controller's poll, which goes on while it is open; and it holds no window: a
    // close the user asks as it opens would never reach a window it blocked, so the close waits for the answer.
    ++FNoticesOpen;
    QPointer<TThermogramControl> self(this);
    TMessageRequest request{QString(), notice, mtInformation, mbOK, mbOK};
    request.Modeless = true;
    Dialogs().OpenMessage(request, [self](TMsgDlgBtn) {
        if (!self)
            return;
        --self->FNoticesOpen;
        // A programme started meanwhile keeps its steps locked.
        if (!self->Thermogram.SeqActive)
            self->AnalysisEnded();
        emit self->NoticeAnswered();
    });
}

void TThermogramControl::AnalysisEnded() {
    Programme.SetReadOnly(false);
    if (OnAnalysisEnded)
        OnAnalysisEnded();
}
