#pragma once
// The temperature programme as data: five steps S1 to S5, each a temperature with its ramp and hold minutes, kept
// as typed (the temperature in the user's locale), because the tuning file names its sections by the text as it
// stands and a text that does not convert makes the programme invalid rather than shorter. The programme grid
// (TThermogramGrid) shows and edits it; the thermogram reads it step by step during a run; Config.ini is read into
// it and written from it. While a programme runs it is read-only: no step changes until the controller reports
// the end of the analysis.
//
// As a table model it has the grid's shape: row 0 holds the column titles and column 0 the step labels (both
// fixed), columns 1 to 3 the step's texts.

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

enum TThermogramColumn { tcLabel, tcTemperature, tcRampTime, tcHoldTime, tcColumnCount };

constexpr int ThermogramSteps = 5;

// One step as typed: temperature (user's locale), ramp and hold minutes.
struct TThermogramStep {
    QString Temperature;
    QString RampTime;
    QString HoldTime;

    // The programme ends at the first step without a temperature.
    bool Empty() const { return Temperature.trimmed().isEmpty(); }
    // The values, or none when a text does not convert.
    std::optional<double> TemperatureValue() const;
    std::optional<int> RampMinutes() const;
    std::optional<int> HoldMinutes() const;
    // The text of column Column (1 to 3); empty for any other.
    QString Field(int Column) const;
    void SetField(int Column, const QString& Value);
    bool operator==(const TThermogramStep&) const = default;
};
using TThermogramRows = std::array<TThermogramStep, ThermogramSteps>;

// A programme row as Config.ini keeps it: the label, temperature, ramp and hold ("S1,450,5,2"); an empty list for a
// row the file does not hold.
using TThermogramStoredRows = std::array<QStringList, ThermogramSteps>;

class TThermogramProgramme : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TThermogramProgramme(QObject* Parent = nullptr);

    // --- the steps ----------------------------------------------------------------------------------------------
    // Step Row (1 to 5); an empty step for any other number.
    const TThermogramStep& Step(int Row) const;
    const TThermogramRows& Rows() const { return FRows; }
    // "S1" .. "S5".
    static QString Label(int Row);
    static QString Title(int Column);

    // Changes, each refused (false) while the programme is read-only.
    bool SetField(int Column, int Row, const QString& Value);
    bool SetStep(int Row, const TThermogramStep& Step);
    bool SetRows(const TThermogramRows& Rows);

    // Config.ini's rows: each stored row replaces its step (the label stays the step's own; missing cells are
    // empty); a row the file does not hold leaves its step as it is.
    bool LoadStoredRows(const TThermogramStoredRows& Rows);
    TThermogramStoredRows StoredRows() const;

    // --- the running programme ----------------------------------------------------------------------------------
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    // The step the controller runs now (1 to 5; 0 before the first).
    int CurrentStep() const { return FCurrentStep; }
    void SetCurrentStep(int Row);

    // --- the table model ----------------------------------------------------------------------------------------
    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;

signals:
    // A step's text changed (by the user or the program).
    void StepsChanged();
    void ReadOnlyChanged(bool ReadOnly);
    void CurrentStepChanged(int Row);

private:
    TThermogramRows FRows;
    bool FReadOnly = false;
    int FCurrentStep = 0;
};
