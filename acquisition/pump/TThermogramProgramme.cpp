/*
 * Holds five thermogram steps as raw text, converts them to numbers on request, and presents them
 * as a 6-by-4 table whose row 0 and column 0 are generated titles and labels. SetField, SetStep
 * and SetRows refuse changes while the programme is read-only and skip unchanged values. Otherwise
 * they emit dataChanged for views and StepsChanged for other listeners. LoadStoredRows and
 * StoredRows translate between the steps and the label-first string lists of the stored form.
 */
#include "TThermogramProgramme.h"

#include "TUserLocale.h"

#include <cmath>

namespace {

const char* const Titles[tcColumnCount] = {"", "Temperature", "Ramp Time (min)", "Hold Time (min)"};

// Step returns this for rows outside 1..5; since it is a static object, the reference it hands
// back stays valid.
const TThermogramStep NoStep;

// Parses in the C locale after trimming: " 5 " gives 5, while "", "5.5" or "5 min" give none.
std::optional<int> ToMinutes(const QString& Text) {
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool IsTextRole(int Role) {
    return Role == Qt::DisplayRole || Role == Qt::EditRole;
}

} // namespace

// --- one step -------------------------------------------------------------------------------------------------

std::optional<double> TThermogramStep::TemperatureValue() const {
    bool ok = false;
    // The user's locale decides the decimal separator, so with a comma locale "450,5" gives 450.5;
    // a non-finite result counts as not converting.
    const double value = UserLocale().toDouble(Temperature.trimmed(), &ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

std::optional<int> TThermogramStep::RampMinutes() const {
    return ToMinutes(RampTime);
}

std::optional<int> TThermogramStep::HoldMinutes() const {
    return ToMinutes(HoldTime);
}

QString TThermogramStep::Field(int Column) const {
    switch (Column) {
    case tcTemperature:
        return Temperature;
    case tcRampTime:
        return RampTime;
    case tcHoldTime:
        return HoldTime;
    default:
        return QString();
    }
}

void TThermogramStep::SetField(int Column, const QString& Value) {
    switch (Column) {
    case tcTemperature:
        Temperature = Value;
        break;
    case tcRampTime:
        RampTime = Value;
        break;
    case tcHoldTime:
        HoldTime = Value;
        break;
    default:
        break;
    }
}

// --- the programme --------------------------------------------------------------------------------------------

TThermogramProgramme::TThermogramProgramme(QObject* Parent) : QAbstractTableModel(Parent) {
    setObjectName(QStringLiteral("ThermogramProgramme"));
}

const TThermogramStep& TThermogramProgramme::Step(int Row) const {
    return Row >= 1 && Row <= ThermogramSteps ? FRows[static_cast<size_t>(Row - 1)] : NoStep;
}

QString TThermogramProgramme::Label(int Row) {
    return QStringLiteral("S%1").arg(Row);
}

QString TThermogramProgramme::Title(int Column) {
    return Column >= 0 && Column < tcColumnCount ? QString::fromLatin1(Titles[Column]) : QString();
}

bool TThermogramProgramme::SetField(int Column, int Row, const QString& Value) {
    if (FReadOnly || Row < 1 || Row > ThermogramSteps || Column < tcTemperature || Column > tcHoldTime)
        return false;
    TThermogramStep& step = FRows[static_cast<size_t>(Row - 1)];
    // Writing the same text again returns true without any signal, so repeated writes cause no
    // redraw and no StepsChanged.
    if (step.Field(Column) == Value)
        return true;
    step.SetField(Column, Value);
    emit dataChanged(index(Row, Column), index(Row, Column));
    emit StepsChanged();
    return true;
}

bool TThermogramProgramme::SetStep(int Row, const TThermogramStep& Step) {
    if (FReadOnly || Row < 1 || Row > ThermogramSteps)
        return false;
    TThermogramStep& step = FRows[static_cast<size_t>(Row - 1)];
    if (step == Step)
        return true;
    step = Step;
    emit dataChanged(index(Row, tcTemperature), index(Row, tcHoldTime));
    emit StepsChanged();
    return true;
}

bool TThermogramProgramme::SetRows(const TThermogramRows& Rows) {
    if (FReadOnly)
        return false;
    if (FRows == Rows)
        return true;
    FRows = Rows;
    // One signal covers the whole step block (rows 1..5, columns 1..3); titles and labels never
    // change.
    emit dataChanged(index(1, tcTemperature), index(ThermogramSteps, tcHoldTime));
    emit StepsChanged();
    return true;
}

bool TThermogramProgramme::LoadStoredRows(const TThermogramStoredRows& Rows) {
    // Starts from the current steps so that rows the file lacks keep their text; each stored row
    // is rebuilt from an empty step. The cell index equals the column because the list runs label,
    // temperature, ramp, hold: {"S2","300"} gives temperature "300" with empty times, and the
    // stored label is ignored.
    TThermogramRows rows = FRows;
    for (int r = 0; r < ThermogramSteps; ++r) {
        const QStringList& cells = Rows[static_cast<size_t>(r)];
        if (cells.isEmpty())
            continue;
        TThermogramStep step;
        for (int c = tcTemperature; c <= tcHoldTime && c < cells.size(); ++c)
            step.SetField(c, cells[c]);
        rows[static_cast<size_t>(r)] = step;
    }
    // Going through SetRows means a load while the programme is read-only is refused and returns
    // false.
    return SetRows(rows);
}

TThermogramStoredRows TThermogramProgramme::StoredRows() const {
    TThermogramStoredRows rows;
    for (int r = 1; r <= ThermogramSteps; ++r) {
        const TThermogramStep& step = Step(r);
        // Every step is written, empty ones too, e.g. {"S4","","",""}, so a later LoadStoredRows
        // clears that step rather than keeping an older text.
        rows[static_cast<size_t>(r - 1)] = QStringList{Label(r), step.Temperature, step.RampTime, step.HoldTime};
    }
    return rows;
}

void TThermogramProgramme::SetReadOnly(bool Value) {
    if (Value == FReadOnly)
        return;
    FReadOnly = Value;
    // Whether a cell can be edited is part of what the grid shows.
    emit dataChanged(index(1, tcTemperature), index(ThermogramSteps, tcHoldTime));
    emit ReadOnlyChanged(Value);
}

void TThermogramProgramme::SetCurrentStep(int Row) {
    // There is no range check or equality test: every call emits, and the grid ignores rows
    // outside 1..5.
    FCurrentStep = Row;
    emit CurrentStepChanged(Row);
}

// --- the table model ------------------------------------------------------------------------------------------

int TThermogramProgramme::rowCount(const QModelIndex& Parent) const {
    // A flat table with five steps plus the title row, and no children under any index.
    return Parent.isValid() ? 0 : ThermogramSteps + 1;
}

int TThermogramProgramme::columnCount(const QModelIndex& Parent) const {
    return Parent.isValid() ? 0 : tcColumnCount;
}

QVariant TThermogramProgramme::data(const QModelIndex& Index, int Role) const {
    if (!Index.isValid() || !IsTextRole(Role))
        return {};
    const int r = Index.row();
    const int c = Index.column();
    // Row 0 is tested first, so the corner cell shows the empty first title rather than a label.
    if (r == 0)
        return Title(c);
    if (c == tcLabel)
        return Label(r);
    return Step(r).Field(c);
}

bool TThermogramProgramme::setData(const QModelIndex& Index, const QVariant& Value, int Role) {
    if (!Index.isValid() || Role != Qt::EditRole)
        return false;
    // Column comes before row here, in SetField's order; the refusal rules there decide the
    // result.
    return SetField(Index.column(), Index.row(), Value.toString());
}

Qt::ItemFlags TThermogramProgramme::flags(const QModelIndex& Index) const {
    if (!Index.isValid())
        return Qt::NoItemFlags;
    // Titles and labels are fixed: shown, never selected or edited.
    if (Index.row() == 0 || Index.column() == tcLabel)
        return Qt::ItemIsEnabled;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return FReadOnly ? flags : flags | Qt::ItemIsEditable;
}
