#pragma once
// The side panel's "Data" grid: the SIGNAL rows of the open run file, time and value as the file holds them. It
// is filled once when a run file is shown and grows by one row for each value a run records; it never reads the
// table again. While no run file is open it is empty.
//
// A recorded row is kept at once (Rows) and shown to the views together with the rows that came soon after it
// (TFrameTimer): a grid of numbers is read, not watched.

#include "TRunFileReader.h"

#include <QAbstractTableModel>
#include <vector>

class TFrameTimer;

class TSignalTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TSignalTable(QObject* Parent = nullptr);

    // The columns in the table's own order.
    enum TColumn { stValue, stTime, stColumnCount };

    void SetRows(std::vector<TRunSignalRow> Rows);
    void AddRow(const TRunSignalRow& Row);
    void Clear();
    // Every row, those not yet shown included.
    const std::vector<TRunSignalRow>& Rows() const { return FRows; }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    void ShowNewRows();

    std::vector<TRunSignalRow> FRows;
    int FShown = 0; // the rows the views know of: the first FShown of FRows
    TFrameTimer* FNewRows;
};
