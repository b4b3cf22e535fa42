#include "TThermogram.h"

#include "LogLine.h"
#include "MyUtils.h"
#include "TAppSettings.h"
#include "TDialogs.h"
#include "TStringGrid.h"
#include "TUserLocale.h"

#include <QAbstractItemView>
#include <QDoubleValidator>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <cmath>

namespace {

enum TThermogramColumn { tcLabel, tcTemperature, tcRampTime, tcHoldTime };

const char* const ThermogramHeaders[] = {"", "Temperature", "Ramp Time (min)", "Hold Time (min)"};

const QString NotReady = QStringLiteral("Thermogram not ready or Invalid Sequence");

std::optional<double> ToTemperature(const QString& Text) {
    bool ok = false;
    const double value = UserLocale().toDouble(Text.trimmed(), &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<int> ToMinutes(const QString& Text) {
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The editors of the grid: a decimal for the temperature, a positive whole number for the times.
class TThermogramDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem&, const QModelIndex& Index) const override {
        auto* edit = new QLineEdit(Parent);
        if (Index.column() == tcTemperature) {
            auto* validator = new QDoubleValidator(edit);
            validator->setBottom(0);
            validator->setNotation(QDoubleValidator::StandardNotation);
            validator->setLocale(UserLocale());
            edit->setValidator(validator);
        } else {
            edit->setValidator(new QIntValidator(0, 99999, edit));
        }
        return edit;
    }
};

} // namespace

bool ThermogramSequenceValid(const TThermogramRows& Rows, int MaxTemp) {
    for (int r = 0; r < ThermogramSteps; ++r) {
        const TThermogramStep& step = Rows[r];
        if (step.Temperature.trimmed().isEmpty())
            return r > 0;
        const std::optional<double> temperature = ToTemperature(step.Temperature);
        const std::optional<int> ramp = ToMinutes(step.RampTime);
        const std::optional<int> hold = ToMinutes(step.HoldTime);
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
        if (step.Temperature.trimmed().isEmpty())
            break;
        const std::optional<int> ramp = ToMinutes(step.RampTime);
        const std::optional<int> hold = ToMinutes(step.HoldTime);
        if (ramp && hold)
            total += *ramp + *hold;
    }
    return total;
}

std::optional<TThermogramStepProgram> ThermogramStep(const TThermogramRows& Rows, int Row, int InitialTemp,
                                                     float MaxSetPoint) {
    if (Row < 1 || Row > ThermogramSteps)
        return std::nullopt;
    const TThermogramStep& step = Rows[Row - 1];
    const std::optional<double> temperature = ToTemperature(step.Temperature);
    const std::optional<int> ramp = ToMinutes(step.RampTime);
    const std::optional<int> hold = ToMinutes(step.HoldTime);
    if (!temperature || !ramp || !hold || *ramp == 0 || *hold < 0 || *hold > MaxHoldMinutes)
        return std::nullopt;
    double start = InitialTemp;
    if (Row > 1) {
        const std::optional<double> before = ToTemperature(Rows[Row - 2].Temperature);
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

TThermogramControl::TThermogramControl(TCal3300* Cal, QWidget* GridParent, TStringGrid* Grid, TThermogram* Record)
    : Thermogram(Record ? *Record : FOwnRecord), TuneFolder(AppFolder), FCal(Cal) {
    sgrThermogramSeq = Grid ? Grid : new TStringGrid(4, ThermogramSteps + 1, GridParent);
    sgrThermogramSeq->SetColCount(4);
    sgrThermogramSeq->SetRowCount(ThermogramSteps + 1);
    sgrThermogramSeq->setObjectName(QStringLiteral("sgrThermogramSeq"));
    sgrThermogramSeq->setItemDelegate(new TThermogramDelegate(sgrThermogramSeq));
    for (int c = 0; c < 4; ++c)
        sgrThermogramSeq->SetCells(c, 0, QString::fromLatin1(ThermogramHeaders[c]));
    for (int r = 1; r <= ThermogramSteps; ++r)
        sgrThermogramSeq->SetCells(tcLabel, r, QStringLiteral("S%1").arg(r));
    if (FCal) {
        connect(FCal, &TCal3300::OnUpdate, this, &TThermogramControl::Cal33001Update);
        connect(FCal, &TCal3300::OnStartSoakTime, this, &TThermogramControl::Cal33001StartSoakTime);
        connect(FCal, &TCal3300::OnEndSoakTime, this, &TThermogramControl::Cal33001EndSoakTime);
        connect(FCal, &TCal3300::OnEndAnalysis, this, &TThermogramControl::Cal33001EndAnalysis);
        connect(FCal, &TCal3300::OnReady, this, &TThermogramControl::Cal33001Ready);
    }
}

TThermogramRows TThermogramControl::Rows() const {
    TThermogramRows rows;
    for (int r = 1; r <= ThermogramSteps; ++r)
        rows[r - 1] = {sgrThermogramSeq->Cells(tcTemperature, r), sgrThermogramSeq->Cells(tcRampTime, r),
                       sgrThermogramSeq->Cells(tcHoldTime, r)};
    return rows;
}

void TThermogramControl::SetRows(const TThermogramRows& Rows) {
    for (int r = 1; r <= ThermogramSteps; ++r) {
        sgrThermogramSeq->SetCells(tcTemperature, r, Rows[r - 1].Temperature);
        sgrThermogramSeq->SetCells(tcRampTime, r, Rows[r - 1].RampTime);
        sgrThermogramSeq->SetCells(tcHoldTime, r, Rows[r - 1].HoldTime);
    }
}

bool TThermogramControl::ThermogramSequenceValid() const {
    return ::ThermogramSequenceValid(Rows(), Thermogram.MaxTemp);
}

int TThermogramControl::ThermogramTotalMinutes() {
    const int total = ::ThermogramTotalMinutes(Rows());
    if (total > 0 && OnRunTime)
        OnRunTime(total);
    return total;
}

bool TThermogramControl::StartThermogramStep(int Row) {
    if (!FCal)
        return false;
    QPointer<TCal3300> cal = FCal;
    const TThermogramRows rows = Rows();
    const std::optional<TThermogramStepProgram> program =
        ThermogramStep(rows, Row, Thermogram.InitialTemp, static_cast<float>(cal->MaxSP1));
    if (!program)
        return false;
    cal->SetSetPoint(program->SetPoint);
    cal->SetSoakTime(program->SoakTime);
    cal->SetRampRate(program->RampRate);
    cal->SetRampOn(cal->RampRate() != 0);
    // The section is the temperature exactly as typed: "450.0" and "450" are different sections.
    cal->Sp1TuneVals = ReadChromTuneValues(TuneFolder, rows[Row - 1].Temperature);
    Thermogram.SeqCurrentRow = Row;
    sgrThermogramSeq->setCurrentCell(Row, tcTemperature);
    cal->StartSequence();
    if (!cal)
        return false;
    Thermogram.SeqActive = true;
    return true;
}

bool TThermogramControl::StartProgramme() {
    if (!Thermogram.Ready || !ThermogramSequenceValid()) {
        ErrorBox(NotReady);
        return false;
    }
    if (!FCal)
        return false;
    FCal->IgnoreEndTemp = true;
    SetGridReadOnly(true);
    Thermogram.AbortSeq = false;
    if (!StartThermogramStep(1)) {
        SetGridReadOnly(false);
        ErrorBox(NotReady);
        return false;
    }
    return true;
}

void TThermogramControl::StopProgramme() {
    if (!Thermogram.SeqActive || !FCal)
        return;
    Thermogram.AbortSeq = true;
    FCal->Abort();
}

void TThermogramControl::SetGridReadOnly(bool ReadOnly) {
    sgrThermogramSeq->setEditTriggers(ReadOnly ? QAbstractItemView::NoEditTriggers
                                               : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                                     QAbstractItemView::AnyKeyPressed);
    sgrThermogramSeq->setSelectionBehavior(ReadOnly ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    sgrThermogramSeq->setShowGrid(!ReadOnly);
}

bool TThermogramControl::GridReadOnly() const {
    return sgrThermogramSeq->editTriggers() == QAbstractItemView::NoEditTriggers;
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
    FCal->EndOfSequence = next > ThermogramSteps || sgrThermogramSeq->Cells(tcTemperature, next).trimmed().isEmpty();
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
    } else {
        QPointer<TThermogramControl> self(this);
        MessageDlg(notice, mtInformation, mbOK);
        if (!self)
            return;
    }
    SetGridReadOnly(false);
    if (OnAnalysisEnded)
        OnAnalysisEnded();
}
