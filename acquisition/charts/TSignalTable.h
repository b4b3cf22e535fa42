#pragma once
// The side panel's "Data" grid: the SIGNAL rows of the open run file, time and value as the file holds them. It
// is filled once when a run file is shown and grows by one row for each value a run records; it never reads the
// table again. While no run file is open it is empty.

#include "TRunFileReader.h"

#include <QAbstractTableModel>
#include <vector>

class TSignalTable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TSignalTable(QObject* Parent = nullptr);

    // The columns in the table's own order.
    enum TColumn { stValue, stTime, stColumnCount };

    void SetRows(std::vector<TRunSignalRow> Rows);
    void AddRow(const TRunSignalRow& Row);
    void Clear();
    const std::vector<TRunSignalRow>& Rows() const { return FRows; }

    int rowCount(const QModelIndex& Parent = {}) const override;
    int columnCount(const QModelIndex& Parent = {}) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

private:
    std::vector<TRunSignalRow> FRows;
};
